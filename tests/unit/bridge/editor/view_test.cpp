// The editor view as a host drives it: creation, attachment, sizes, input and
// scaling, each answered with the host-visible result code.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/plug_frame.h"
#include "host/run_loop.h"
#include "view_fixture.h"
#include "vst3/base_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/view_interfaces.h"

namespace zarnek::editortest {
namespace {

using vst3::ViewRect;

TEST_F(ViewTest, CreateViewAnswersOnlyTheExactNameOfAnEditor) {
  HostInstance instance(Classes().probe);
  for (const char* name : {"Editor", "editor ", "editorial", "", "EDITOR"}) {
    EXPECT_EQ(instance.CreateView(name), nullptr) << name;
  }
  EXPECT_EQ(instance.CreateView(nullptr), nullptr);
  EXPECT_EQ(probeLog.context.has_value(), false) << "no editor was asked for";

  vst3::IPlugView* view = instance.CreateView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(View{view}.Release(), 0u);

  HostInstance plain(Classes().plain);
  EXPECT_EQ(plain.CreateView(), nullptr);
}

struct InitialSizeCase {
  EditorSize size;
  bool viewMade;
};

class InitialSize : public ViewTest, public ::testing::WithParamInterface<InitialSizeCase> {};

TEST_P(InitialSize, BelowOneByOneGivesNoView) {
  probeScript.initial = GetParam().size;
  HostInstance instance(Classes().probe);
  vst3::IPlugView* view = instance.CreateView();
  ASSERT_EQ(view != nullptr, GetParam().viewMade);
  EXPECT_EQ(probeLog.editorsDestroyed, GetParam().viewMade ? 0 : 1) << "a refused editor is freed";
  if (view == nullptr) return;
  ViewRect rect{-1, -1, -1, -1};
  EXPECT_EQ(View{view}.GetSize(&rect), vst3::kResultOk);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, GetParam().size.width);
  EXPECT_EQ(rect.bottom, GetParam().size.height);
  View{view}.Release();
}

INSTANTIATE_TEST_SUITE_P(Sizes, InitialSize,
                         ::testing::Values(InitialSizeCase{{0, 100}, false},
                                           InitialSizeCase{{100, 0}, false},
                                           InitialSizeCase{{-5, 100}, false},
                                           InitialSizeCase{{1, 1}, true},
                                           InitialSizeCase{{2147483647, 2147483647}, true}));

TEST_F(ViewTest, NoEditorFromTheProcessorGivesNoView) {
  probeScript.noEditor = true;
  HostInstance instance(Classes().probe);
  EXPECT_EQ(instance.CreateView(), nullptr);
}

TEST_F(ViewTest, AttachmentFollowsItsStates) {
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  EXPECT_EQ(view.p->lpVtbl->isPlatformTypeSupported(view.p, kX11), vst3::kResultTrue);
  EXPECT_EQ(view.p->lpVtbl->isPlatformTypeSupported(view.p, "HWND"), vst3::kResultFalse);
  EXPECT_EQ(view.p->lpVtbl->isPlatformTypeSupported(view.p, nullptr), vst3::kResultFalse);

  EXPECT_EQ(view.Removed(), vst3::kResultFalse) << "removed without attached";
  EXPECT_EQ(view.Attached(nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(view.Attached(kParent, nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(view.Attached(kParent, "NSView"), vst3::kResultFalse);
  EXPECT_EQ(probeLog.attaches, 0);

  EXPECT_EQ(view.Attached(kParent), vst3::kResultOk);
  EXPECT_EQ(probeLog.platform, kX11);
  EXPECT_EQ(probeLog.parent, reinterpret_cast<std::uintptr_t>(kParent));
  EXPECT_EQ(view.Attached(kParent), vst3::kResultFalse) << "attached twice";
  EXPECT_EQ(probeLog.attaches, 1);

  EXPECT_EQ(view.Removed(), vst3::kResultOk);
  EXPECT_EQ(probeLog.removes, 1);
  EXPECT_EQ(view.Removed(), vst3::kResultFalse);
  EXPECT_EQ(view.Attached(kParent), vst3::kResultOk) << "attachable again after removed";
  view.Release();
  EXPECT_EQ(probeLog.removes, 2) << "the final release removes an attached editor";
}

TEST_F(ViewTest, AFailedAttachLeavesTheViewDetached) {
  probeScript.attachFails = true;
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  EXPECT_EQ(view.Attached(kParent), vst3::kResultFalse);
  EXPECT_EQ(view.Removed(), vst3::kResultFalse);
  probeScript.attachFails = false;
  EXPECT_EQ(view.Attached(kParent), vst3::kResultOk);
  view.Release();
}

struct SizeCase {
  const char* name;
  ViewRect rect;
  vst3::tresult answer;
};

class OnSize : public ViewTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(OnSize, ChecksTheRectangleBeforeTheEditorSeesIt) {
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  ViewRect rect = GetParam().rect;
  EXPECT_EQ(view.OnSize(&rect), GetParam().answer);
  ViewRect now{};
  view.GetSize(&now);
  if (GetParam().answer == vst3::kResultOk) {
    ASSERT_EQ(probeLog.resizes.size(), 1u);
    EXPECT_EQ(probeLog.resizes[0].width, std::int64_t{rect.right} - rect.left);
    EXPECT_EQ(probeLog.resizes[0].height, std::int64_t{rect.bottom} - rect.top);
    EXPECT_EQ(now.left, rect.left);
    EXPECT_EQ(now.top, rect.top);
    EXPECT_EQ(now.right, rect.right);
    EXPECT_EQ(now.bottom, rect.bottom);
  } else {
    EXPECT_TRUE(probeLog.resizes.empty()) << "Resize is not called";
    EXPECT_EQ(now.right, 200);
    EXPECT_EQ(now.bottom, 100);
  }
  view.Release();
}

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Rects, OnSize,
    ::testing::Values(SizeCase{"plain", {10, 20, 410, 320}, vst3::kResultOk},
                      SizeCase{"zero_width", {0, 0, 0, 100}, vst3::kInvalidArgument},
                      SizeCase{"zero_height", {5, 5, 100, 5}, vst3::kInvalidArgument},
                      SizeCase{"negative", {100, 0, 50, 100}, vst3::kInvalidArgument},
                      SizeCase{"width_overflows", {kMin, 0, kMax, 100}, vst3::kInvalidArgument},
                      SizeCase{"height_overflows", {0, -10, 100, kMax}, vst3::kInvalidArgument},
                      SizeCase{"widest", {-1, 0, kMax - 1, 1}, vst3::kResultOk},
                      SizeCase{
                          "negative_origin", {kMin, kMin, kMin + 3, kMin + 4}, vst3::kResultOk}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTest, OnSizeWithoutAttachmentAndWithARefusingEditor) {
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  EXPECT_EQ(view.OnSize(nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(view.GetSize(nullptr), vst3::kInvalidArgument);
  probeScript.resizeFails = true;
  ViewRect rect{0, 0, 640, 480};
  EXPECT_EQ(view.OnSize(&rect), vst3::kResultFalse);
  ViewRect now{};
  view.GetSize(&now);
  EXPECT_EQ(now.right, 200) << "a refused size is not stored";
  view.Release();
}

struct ConstrainCase {
  const char* name;
  ViewRect rect;
  std::optional<EditorSize> wanted;
  vst3::tresult answer;
  ViewRect after;
};

class CheckSizeConstraint : public ViewTest, public ::testing::WithParamInterface<ConstrainCase> {};

TEST_P(CheckSizeConstraint, TakesTheEditorsSizeOnlyWhenItFits) {
  probeScript.constrainTo = GetParam().wanted;
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  EXPECT_EQ(view.p->lpVtbl->canResize(view.p), vst3::kResultTrue);
  ViewRect rect = GetParam().rect;
  EXPECT_EQ(view.Check(&rect), GetParam().answer);
  EXPECT_EQ(rect.left, GetParam().after.left);
  EXPECT_EQ(rect.top, GetParam().after.top);
  EXPECT_EQ(rect.right, GetParam().after.right);
  EXPECT_EQ(rect.bottom, GetParam().after.bottom);
  view.Release();
}

INSTANTIATE_TEST_SUITE_P(Rects, CheckSizeConstraint,
                         ::testing::Values(ConstrainCase{"as_proposed",
                                                         {10, 10, 110, 60},
                                                         std::nullopt,
                                                         vst3::kResultTrue,
                                                         {10, 10, 110, 60}},
                                           ConstrainCase{"editor_size",
                                                         {10, 10, 110, 60},
                                                         EditorSize{300, 200},
                                                         vst3::kResultTrue,
                                                         {10, 10, 310, 210}},
                                           ConstrainCase{"right_edge_overflows",
                                                         {2147483000, 0, 2147483100, 100},
                                                         EditorSize{1000, 100},
                                                         vst3::kResultFalse,
                                                         {2147483000, 0, 2147483100, 100}},
                                           ConstrainCase{"bottom_edge_overflows",
                                                         {0, kMax - 5, 100, kMax},
                                                         EditorSize{100, 6},
                                                         vst3::kResultFalse,
                                                         {0, kMax - 5, 100, kMax}},
                                           ConstrainCase{"up_to_the_edge",
                                                         {0, kMax - 6, 100, kMax},
                                                         EditorSize{100, 6},
                                                         vst3::kResultTrue,
                                                         {0, kMax - 6, 100, kMax}},
                                           ConstrainCase{"editor_wants_nothing",
                                                         {0, 0, 100, 100},
                                                         EditorSize{0, 10},
                                                         vst3::kResultFalse,
                                                         {0, 0, 100, 100}},
                                           ConstrainCase{"host_width_overflows",
                                                         {kMin, 0, kMax, 100},
                                                         std::nullopt,
                                                         vst3::kInvalidArgument,
                                                         {kMin, 0, kMax, 100}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTest, AnEditorWithoutOptionsCannotResizeScaleOrTakeInput) {
  probeScript.full = false;
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  ASSERT_EQ(view.Attached(kParent), vst3::kResultOk);
  EXPECT_EQ(view.p->lpVtbl->canResize(view.p), vst3::kResultFalse);
  ViewRect rect{0, 0, 10, 10};
  EXPECT_EQ(view.Check(&rect), vst3::kResultFalse);
  EXPECT_EQ(view.Check(nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(view.KeyDown('a'), vst3::kResultFalse);
  EXPECT_EQ(view.p->lpVtbl->onWheel(view.p, 1), vst3::kResultFalse);
  EXPECT_EQ(view.p->lpVtbl->onFocus(view.p, 1), vst3::kResultFalse);
  void* scale = &rect;
  EXPECT_EQ(view.p->lpVtbl->queryInterface(
                view.p, vst3::AsChar8(vst3::IID_IPlugViewContentScaleSupport), &scale),
            vst3::kNoInterface);
  EXPECT_EQ(scale, nullptr);
  EXPECT_EQ(view.AddRef(), 2u) << "a refused query adds no reference";
  view.Release();
  view.Release();
}

TEST_F(ViewTest, InputReachesTheEditorOnlyWhileAttached) {
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  EXPECT_EQ(view.KeyDown('a'), vst3::kResultFalse);
  EXPECT_EQ(view.p->lpVtbl->onFocus(view.p, 1), vst3::kResultFalse);
  EXPECT_TRUE(probeLog.keys.empty());

  ASSERT_EQ(view.Attached(kParent), vst3::kResultOk);
  EXPECT_EQ(view.p->lpVtbl->onKeyDown(view.p, u'a', 65, 4), vst3::kResultTrue);
  EXPECT_EQ(view.p->lpVtbl->onKeyUp(view.p, u'b', -3, 1), vst3::kResultFalse) << "not handled";
  ASSERT_EQ(probeLog.keys.size(), 2u);
  EXPECT_EQ(probeLog.keys[0].first.character, u'a');
  EXPECT_EQ(probeLog.keys[0].first.code, 65);
  EXPECT_EQ(probeLog.keys[0].first.modifiers, 4);
  EXPECT_TRUE(probeLog.keys[0].second);
  EXPECT_EQ(probeLog.keys[1].first.code, -3);
  EXPECT_FALSE(probeLog.keys[1].second);
  EXPECT_EQ(view.p->lpVtbl->onWheel(view.p, 2.5f), vst3::kResultTrue);
  EXPECT_EQ(view.p->lpVtbl->onWheel(view.p, -1), vst3::kResultFalse);
  EXPECT_EQ(view.p->lpVtbl->onFocus(view.p, 7), vst3::kResultOk);
  EXPECT_EQ(view.p->lpVtbl->onFocus(view.p, 0), vst3::kResultOk);
  EXPECT_EQ(probeLog.focus, (std::vector<bool>{true, false}));

  view.Removed();
  EXPECT_EQ(view.KeyDown('a'), vst3::kResultFalse);
  view.Release();
}

TEST_F(ViewTest, ScaleFacetSharesTheCountAndChecksTheFactor) {
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  void* obtained = nullptr;
  ASSERT_EQ(view.p->lpVtbl->queryInterface(
                view.p, vst3::AsChar8(vst3::IID_IPlugViewContentScaleSupport), &obtained),
            vst3::kResultOk);
  auto* scale = static_cast<vst3::IPlugViewContentScaleSupport*>(obtained);
  EXPECT_NE(obtained, view.p);

  void* primary = nullptr;
  EXPECT_EQ(scale->lpVtbl->queryInterface(scale, vst3::AsChar8(vst3::IID_FUnknown), &primary),
            vst3::kResultOk);
  EXPECT_EQ(primary, view.p);
  EXPECT_EQ(scale->lpVtbl->queryInterface(scale, vst3::AsChar8(vst3::IID_IPlugView), &primary),
            vst3::kResultOk);
  EXPECT_EQ(primary, view.p);
  EXPECT_EQ(
      scale->lpVtbl->queryInterface(scale, vst3::AsChar8(vst3::IID_IEditController), &primary),
      vst3::kNoInterface);
  EXPECT_EQ(scale->lpVtbl->queryInterface(scale, nullptr, &primary), vst3::kInvalidArgument);
  EXPECT_EQ(scale->lpVtbl->queryInterface(scale, vst3::AsChar8(vst3::IID_FUnknown), nullptr),
            vst3::kInvalidArgument);
  EXPECT_EQ(scale->lpVtbl->addRef(scale), 5u);

  for (float bad : {0.0f, -1.0f, std::nanf(""), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(scale->lpVtbl->setContentScaleFactor(scale, bad), vst3::kInvalidArgument) << bad;
  }
  EXPECT_TRUE(probeLog.scales.empty());
  EXPECT_EQ(scale->lpVtbl->setContentScaleFactor(scale, 1.5f), vst3::kResultOk);
  EXPECT_EQ(probeLog.scales, std::vector<float>{1.5f});

  for (int i = 0; i < 4; ++i) scale->lpVtbl->release(scale);
  EXPECT_EQ(probeLog.editorsDestroyed, 0);
  EXPECT_EQ(view.Release(), 0u);
  EXPECT_EQ(probeLog.editorsDestroyed, 1);
}

TEST_F(ViewTest, SetFrameHoldsOneReferenceToTheCurrentFrame) {
  host::Ref<host::PlugFrame> first;
  host::Ref<host::PlugFrame> second;
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  EXPECT_EQ(view.SetFrame(first->Get()), vst3::kResultOk);
  EXPECT_EQ(view.SetFrame(first->Get()), vst3::kResultOk);
  EXPECT_EQ(first->RefCount(), 2u);
  EXPECT_EQ(view.SetFrame(second->Get()), vst3::kResultOk);
  EXPECT_EQ(first->RefCount(), 1u);
  EXPECT_EQ(second->RefCount(), 2u);
  view.Release();
  EXPECT_EQ(second->RefCount(), 1u) << "the final release drops the frame";
}

}  // namespace
}  // namespace zarnek::editortest
