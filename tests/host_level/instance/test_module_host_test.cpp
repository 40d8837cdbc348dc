// The test module driven as a host drives it: creation, reference counting,
// contained failures, the floating-point environment, host-call tracing and
// the component handler, all through the binary interface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "host/component_handler.h"
#include "module_host.h"
#include "stereo_block.h"
#include "vst3/base_interfaces.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/factory_interfaces.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace zarnek::testhost {
namespace {

// Looks up classes of a test module by name, drives them through the raw interface tables and
// compares result codes, reference counts, log text and samples. SetUp fetches the module and
// stops the test if it has no factory; Cid and Factory then feed createInstance or a HostInstance.
// Where log text matters, the calls under test must sit between CaptureStderr and
// GetCapturedStderr. Object pointers and some output buffers start with marker values, so that the
// nulls and zeros expected later must have been written by the module.
class TestModule : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = &SharedModule::Load(ZARNEK_TEST_MODULE_PATH);
    ASSERT_NE(module_->Factory(), nullptr) << module_->Error();
  }
  // A missing name is recorded as a failure and an empty id is returned, because a fatal assertion
  // cannot be used in a function that returns a value.
  vst3::TUID Cid(const char* name) {
    auto id = module_->ClassId(name);
    EXPECT_TRUE(id.has_value()) << name;
    return id.value_or(vst3::TUID{});
  }
  vst3::IPluginFactory* Factory() { return module_->Factory(); }
  const SharedModule* module_ = nullptr;
};

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search resumes one character after each match, so overlapping matches would count too; the
  // log lines searched for here end in a newline and cannot overlap.
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

TEST_F(TestModule, CreateInstanceAnswersOnlyTheInterfacesTheObjectHas) {
  vst3::TUID idle = Cid("Idle");
  struct {
    vst3::TUID iid;
    vst3::tresult result;
  } cases[] = {
      {vst3::IID_IComponent, vst3::kResultOk},        {vst3::IID_IAudioProcessor, vst3::kResultOk},
      {vst3::IID_IEditController, vst3::kResultOk},   {vst3::IID_FUnknown, vst3::kResultOk},
      {vst3::IID_IPluginFactory, vst3::kNoInterface}, {vst3::IID_IUnitInfo, vst3::kNoInterface},
  };
  for (const auto& c : cases) {
    // A non-null marker, never dereferenced: on refusal the factory has to overwrite it with null.
    void* obj = reinterpret_cast<void*>(0x1);
    vst3::tresult r = Factory()->lpVtbl->createInstance(Factory(), vst3::AsChar8(idle),
                                                        vst3::AsChar8(c.iid), &obj);
    EXPECT_EQ(r, c.result);
    if (r == vst3::kResultOk) {
      auto* unknown = static_cast<vst3::FUnknown*>(obj);
      // A return of 0 shows that creation left no extra reference behind, and it also destroys the
      // object before the next case.
      EXPECT_EQ(unknown->lpVtbl->release(unknown), 0u) << "the host holds the only reference";
    } else {
      EXPECT_EQ(obj, nullptr);
    }
  }
}

TEST_F(TestModule, AClassWithoutAProcessorCreatesNothing) {
  void* obj = reinterpret_cast<void*>(0x1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Factory()->lpVtbl->createInstance(Factory(), vst3::AsChar8(Cid("No Processor")),
                                              vst3::AsChar8(vst3::IID_IComponent), &obj),
            vst3::kNoInterface);
  // An empty log shows that this is an ordinary refusal and not a contained panic, which would
  // have been printed.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(obj, nullptr);
}

TEST_F(TestModule, ClassIdOneByteOffCreatesNothing) {
  vst3::TUID idle = Cid("Idle");
  // Flips one bit in the last of the 16 bytes, so a comparison that stopped early would still find
  // the class.
  idle.bytes[15] ^= 0x01;
  void* obj = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(Factory()->lpVtbl->createInstance(Factory(), vst3::AsChar8(idle),
                                              vst3::AsChar8(vst3::IID_IComponent), &obj),
            vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
}

TEST_F(TestModule, FacetsShareOneReferenceCount) {
  HostInstance h(Factory(), Cid("Idle"));
  ASSERT_TRUE(h);
  // Three host references: component, processor, controller.
  void* again = nullptr;
  // Takes the shared count from 3 to 4. The release below goes through another facet and must
  // return 3.
  ASSERT_EQ(h.processor->lpVtbl->queryInterface(h.processor,
                                                vst3::AsChar8(vst3::IID_IEditController), &again),
            vst3::kResultOk);
  // Asking one facet for another must give the same pointer the host already holds, not a second
  // object.
  EXPECT_EQ(again, h.controller);
  EXPECT_EQ(h.controller->lpVtbl->release(h.controller), 3u);
  void* self = nullptr;
  h.controller->lpVtbl->queryInterface(h.controller, vst3::AsChar8(vst3::IID_IComponent), &self);
  EXPECT_EQ(self, h.component);
  // The query for the component made it 4, so this gives 5. The two releases after it bring back
  // the 3 references that HostInstance still holds.
  EXPECT_EQ(h.processor->lpVtbl->addRef(h.processor), 5u);
  EXPECT_EQ(h.component->lpVtbl->release(h.component), 4u);
  EXPECT_EQ(h.controller->lpVtbl->release(h.controller), 3u);
}

TEST_F(TestModule, SetBusArrangementsThroughTheCore) {
  HostInstance h(Factory(), Cid("Idle"));
  ASSERT_TRUE(h);
  ASSERT_EQ(h.component->lpVtbl->initialize(h.component, nullptr), vst3::kResultOk);
  vst3::SpeakerArrangement stereo[1] = {0x3};
  vst3::SpeakerArrangement mono[1] = {0x80000};
  auto set = [&](vst3::SpeakerArrangement* in, vst3::int32 nIn, vst3::SpeakerArrangement* out,
                 vst3::int32 nOut) {
    return h.processor->lpVtbl->setBusArrangements(h.processor, in, nIn, out, nOut);
  };
  EXPECT_EQ(set(stereo, 1, stereo, 1), vst3::kResultOk);
  EXPECT_EQ(set(stereo, 1, nullptr, 0), vst3::kResultFalse);
  EXPECT_EQ(set(mono, 1, stereo, 1), vst3::kResultFalse);
  // A null array with a count of 2 has to be refused without being read; the next call does the
  // same for a negative count.
  EXPECT_EQ(set(nullptr, 2, stereo, 1), vst3::kResultFalse);
  EXPECT_EQ(set(stereo, -1, stereo, 1), vst3::kResultFalse);
}

TEST_F(TestModule, AFaultInProcessIsContainedSilencedAndTheInstanceGoesOn) {
  HostInstance h(Factory(), Cid("Faulty Process"));
  ASSERT_TRUE(h);
  ASSERT_TRUE(h.Start(48000, 64));
  StereoBlock block(64);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 64; ++i) block.in[c][static_cast<std::size_t>(i)] = 0.01f * float(i + c);
    // Fills the outputs with a non-zero value, so the silence expected below cannot be left over
    // from a fresh buffer.
    std::fill(block.out[c].begin(), block.out[c].end(), 0.5f);
  }
  // Parameter 0 at 1.0 arms the fault in this class, and setting it to 0.0 further down disarms
  // it.
  ASSERT_EQ(h.controller->lpVtbl->setParamNormalized(h.controller, 0, 1.0), vst3::kResultOk);
  ::testing::internal::CaptureStderr();
  vst3::tresult r = h.processor->lpVtbl->process(h.processor, block.Prepare(64));
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, vst3::kResultFalse);
  // Searching backwards from position 0 can match only at the start, so this line must come first
  // in the log, whatever follows it.
  EXPECT_EQ(log.rfind("zarnek: panic in BridgeAudioProcess: fault injected in ProcessAudio\n", 0),
            0u)
      << log;
  for (int c = 0; c < 2; ++c) {
    for (float s : block.out[c]) ASSERT_EQ(s, 0.0f) << "no half-rendered audio reaches the host";
  }

  ASSERT_EQ(h.controller->lpVtbl->setParamNormalized(h.controller, 0, 0.0), vst3::kResultOk);
  EXPECT_EQ(h.processor->lpVtbl->process(h.processor, block.Prepare(64)), vst3::kResultOk);
  // The outputs were zero after the fault, so matching the input proves that this call rendered.
  EXPECT_EQ(block.out[0], block.in[0]);
  EXPECT_EQ(block.out[1], block.in[1]);
  h.Stop();
}

TEST_F(TestModule, TwoInstancesAreIndependent) {
  HostInstance a(Factory(), Cid("Faulty Process"));
  HostInstance b(Factory(), Cid("Faulty Process"));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.component, b.component);
  // Both instances are of the same class, so a value kept per class instead of per instance would
  // show up in b.
  a.controller->lpVtbl->setParamNormalized(a.controller, 0, 1.0);
  EXPECT_EQ(a.controller->lpVtbl->getParamNormalized(a.controller, 0), 1.0);
  EXPECT_EQ(b.controller->lpVtbl->getParamNormalized(b.controller, 0), 0.0);
}

TEST_F(TestModule, AFailureAfterTheIdIsIssuedTearsTheInstanceDownOnce) {
  void* obj = reinterpret_cast<void*>(0x1);
  ::testing::internal::CaptureStderr();
  vst3::tresult r = Factory()->lpVtbl->createInstance(
      Factory(), vst3::AsChar8(Cid("Latency Fault")), vst3::AsChar8(vst3::IID_IComponent), &obj);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  // A count of exactly 1 catches both a missing and a repeated step in the clean-up.
  EXPECT_EQ(count(log, "zarnek: panic in BridgeCreateInstance: notifier refused\n"), 1u) << log;
  EXPECT_EQ(count(log, "latency-fault: terminated\n"), 1u) << log;
  EXPECT_EQ(count(log, "latency-fault: destroyed\n"), 1u) << log;
  // Both lines were counted above, so neither position is npos and the comparison really tests
  // that termination comes before destruction.
  EXPECT_LT(log.find("latency-fault: terminated"), log.find("latency-fault: destroyed"));
}

TEST_F(TestModule, SetComponentHandlerIsTracedAndLatencyChangesReachTheHost) {
  host::Ref<host::ComponentHandler> handler;
  {
    HostInstance h(Factory(), Cid("Call Observer"));
    ASSERT_TRUE(h);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(h.controller->lpVtbl->setComponentHandler(h.controller, handler->Get()),
              vst3::kResultOk);
    // Setting the same handler again must not gather a second reference: the count below is 2, one
    // for the test and one for the controller.
    EXPECT_EQ(h.controller->lpVtbl->setComponentHandler(h.controller, handler->Get()),
              vst3::kResultOk);
    EXPECT_EQ(handler->RefCount(), 2u);
    ASSERT_EQ(h.component->lpVtbl->initialize(h.component, nullptr), vst3::kResultOk);
    ASSERT_EQ(h.component->lpVtbl->setActive(h.component, 1), vst3::kResultOk);
    // Passing null makes the controller drop its reference, and the trace shows 0 instead of 1 for
    // it.
    EXPECT_EQ(h.controller->lpVtbl->setComponentHandler(h.controller, nullptr), vst3::kResultOk);
    EXPECT_EQ(handler->RefCount(), 1u);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(log, "observe IEditController.setComponentHandler 1\n"), 2u) << log;
    EXPECT_EQ(count(log, "observe IEditController.setComponentHandler 0\n"), 1u) << log;
    EXPECT_EQ(handler->Calls(), std::vector<std::string>{"restartComponent 8"});
    // The handler is set once more so that destroying the instance has a reference to drop, which
    // the check after the scope needs.
    h.controller->lpVtbl->setComponentHandler(h.controller, handler->Get());
  }
  EXPECT_EQ(handler->RefCount(), 1u) << "the final release drops the handler";
}

#if defined(__x86_64__) || defined(__i386__)
TEST_F(TestModule, ProcessRunsInTheDefaultEnvironmentWhateverTheHostSet) {
  HostInstance h(Factory(), Cid("Rounding Probe"));
  ASSERT_TRUE(h);
  ASSERT_TRUE(h.Start(48000, 16));
  StereoBlock block(16);
  // 1000 times the smallest subnormal; even multiplied by 15 it stays far below the smallest
  // normal float.
  const float denormal = std::numeric_limits<float>::denorm_min() * 1000.0f;
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 16; ++i) {
      // Even frames are subnormal and would vanish if denormals were treated as zero; odd frames
      // are ordinary values whose division by 3 is sensitive to the rounding mode.
      block.in[c][static_cast<std::size_t>(i)] =
          (i % 2 == 0) ? denormal * float(i + 1) : 1.0f + float(i * 7 + c) / 3.0f;
    }
  }
  // The expectation, computed here in the default environment.
  float expected[2][16];
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 16; ++i) {
      // Computed before the mode is changed. Frame 4 holds 5000 subnormal units, and a third of
      // that is 1666.67: it rounds to 1667 here but would be 1666 when rounding down.
      expected[c][i] = static_cast<float>(double(block.in[c][static_cast<std::size_t>(i)]) / 3.0);
    }
  }
  std::uint32_t saved = _mm_getcsr();
  const std::uint32_t host = 0x1F80 | 0x8000 | 0x0040 | 0x2000;  // FTZ, DAZ, round down
  _mm_setcsr(host);
  vst3::tresult r = h.processor->lpVtbl->process(h.processor, block.Prepare(16));
  // Read straight after the call and before the saved mode returns, so it shows what process left
  // behind.
  std::uint32_t after = _mm_getcsr();
  _mm_setcsr(saved);
  EXPECT_EQ(r, vst3::kResultOk);
  EXPECT_EQ(after, host) << "the host's environment is restored";
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 16; ++i) {
      float got = block.out[c][static_cast<std::size_t>(i)];
      // Compares the bits, so a zero of the wrong sign fails as well.
      EXPECT_EQ(std::memcmp(&got, &expected[c][i], sizeof got), 0) << c << ":" << i;
    }
  }
  h.Stop();
}
#endif

}  // namespace
}  // namespace zarnek::testhost
