// A listening editor's view attached in a frame with a run loop, and the
// host calls that change its instance's values: setParamNormalized, and
// blocks of automation through process.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "host/parameter_changes.h"
#include "host/plug_frame.h"
#include "host/run_loop.h"
#include "stereo_block.h"
#include "view_fixture.h"
#include "vst3/component_interfaces.h"
#include "vst3/constants.h"

namespace zarnek::editortest {

using Changes = std::vector<Change>;

// The listening class's view, attached; processing starts on request.
class PushTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    instance_.emplace(Classes().listening);
    controller_ = instance_->controller;
    view_.p = instance_->CreateView();
    ASSERT_NE(view_.p, nullptr);
    // The frame goes in before attached, because the delivery timer is registered with the frame's
    // run loop during attached; tests find exactly one timer as soon as SetUp ends.
    view_.SetFrame(frame_->Get());
    ASSERT_EQ(view_.Attached(kParent), vst3::kResultOk);
  }
  void TearDown() override {
    // Set only by StartProcessing, so tests that never process skip this. The calls undo the start
    // in reverse order, and release gives back the reference queryInterface handed out. A test
    // that shuts down by itself must null processor_ and view_.p, or they would be released twice
    // here.
    if (processor_ != nullptr) {
      processor_->lpVtbl->setProcessing(processor_, 0);
      instance_->component->lpVtbl->setActive(instance_->component, 0);
      processor_->lpVtbl->release(processor_);
    }
    if (view_.p != nullptr) view_.Release();
    instance_.reset();
    ViewTest::TearDown();
  }

  vst3::tresult Set(std::uint32_t id, double value) {
    return controller_->lpVtbl->setParamNormalized(controller_, id, value);
  }
  double Get(std::uint32_t id) { return controller_->lpVtbl->getParamNormalized(controller_, id); }
  // Empties the log as it reads it, so each expectation sees only the changes since the previous
  // call.
  Changes Taken() { return std::exchange(probeLog.changes, {}); }

  // Call at most once per test: processor_ holds one reference, and a second call would overwrite
  // it. The setup names 256 frames, the size Process and block_ use.
  void StartProcessing() {
    vst3::IComponent* component = instance_->component;
    ASSERT_EQ(component->lpVtbl->initialize(component, nullptr), vst3::kResultOk);
    void* obtained = nullptr;
    component->lpVtbl->queryInterface(component, vst3::AsChar8(vst3::IID_IAudioProcessor),
                                      &obtained);
    processor_ = static_cast<vst3::IAudioProcessor*>(obtained);
    ASSERT_NE(processor_, nullptr);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 256, 48000};
    ASSERT_EQ(processor_->lpVtbl->setupProcessing(processor_, &setup), vst3::kResultOk);
    ASSERT_EQ(component->lpVtbl->setActive(component, 1), vst3::kResultOk);
    ASSERT_EQ(processor_->lpVtbl->setProcessing(processor_, 1), vst3::kResultOk);
  }
  // One block of 256 frames with the given automation points (id, offset,
  // value); the test itself allocates nothing here.
  void Process(std::initializer_list<std::tuple<std::uint32_t, std::int32_t, double>> points) {
    // An empty list still runs a block, which is how a program chosen with Set gets applied while
    // processing.
    changes_->Clear();
    for (const auto& [id, offset, value] : points) changes_->Append(id, offset, value);
    ASSERT_EQ(processor_->lpVtbl->process(processor_, block_.Prepare(256, changes_->Get())),
              vst3::kResultOk);
  }

  host::Ref<host::RunLoop> runLoop_;
  // Built from runLoop_, so it must stay declared after it.
  host::Ref<host::PlugFrame> frame_{&*runLoop_};
  std::optional<HostInstance> instance_;
  // Borrowed from instance_ and never released here; unusable once instance_ is reset.
  vst3::IEditController* controller_ = nullptr;
  vst3::IAudioProcessor* processor_ = nullptr;
  View view_{nullptr};
  testhost::StereoBlock block_{256};
  host::Ref<host::ParameterChanges> changes_{4, 8};
};

}  // namespace zarnek::editortest
