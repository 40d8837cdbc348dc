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
    instance.emplace(Classes().listening);
    controller = instance->controller;
    view.p = instance->createView();
    ASSERT_NE(view.p, nullptr);
    view.setFrame(frame->Get());
    ASSERT_EQ(view.attached(kParent), vst3::kResultOk);
  }
  void TearDown() override {
    if (processor != nullptr) {
      processor->lpVtbl->setProcessing(processor, 0);
      instance->component->lpVtbl->setActive(instance->component, 0);
      processor->lpVtbl->release(processor);
    }
    if (view.p != nullptr) view.release();
    instance.reset();
    ViewTest::TearDown();
  }

  vst3::tresult set(std::uint32_t id, double value) {
    return controller->lpVtbl->setParamNormalized(controller, id, value);
  }
  double get(std::uint32_t id) { return controller->lpVtbl->getParamNormalized(controller, id); }
  Changes taken() { return std::exchange(probeLog.changes, {}); }

  void startProcessing() {
    vst3::IComponent* component = instance->component;
    ASSERT_EQ(component->lpVtbl->initialize(component, nullptr), vst3::kResultOk);
    void* obtained = nullptr;
    component->lpVtbl->queryInterface(component, vst3::AsChar8(vst3::IID_IAudioProcessor),
                                      &obtained);
    processor = static_cast<vst3::IAudioProcessor*>(obtained);
    ASSERT_NE(processor, nullptr);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 256, 48000};
    ASSERT_EQ(processor->lpVtbl->setupProcessing(processor, &setup), vst3::kResultOk);
    ASSERT_EQ(component->lpVtbl->setActive(component, 1), vst3::kResultOk);
    ASSERT_EQ(processor->lpVtbl->setProcessing(processor, 1), vst3::kResultOk);
  }
  // One block of 256 frames with the given automation points (id, offset,
  // value); the test itself allocates nothing here.
  void process(std::initializer_list<std::tuple<std::uint32_t, std::int32_t, double>> points) {
    changes->Clear();
    for (const auto& [id, offset, value] : points) changes->Append(id, offset, value);
    ASSERT_EQ(processor->lpVtbl->process(processor, block.prepare(256, changes->Get())),
              vst3::kResultOk);
  }

  host::Ref<host::RunLoop> runLoop;
  host::Ref<host::PlugFrame> frame{&*runLoop};
  std::optional<HostInstance> instance;
  vst3::IEditController* controller = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
  View view{nullptr};
  testhost::StereoBlock block{256};
  host::Ref<host::ParameterChanges> changes{4, 8};
};

}  // namespace zarnek::editortest
