// A core around a recording processor, and the host calls that start it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "bridge/core/component.h"
#include "host_block.h"
#include "recording_processor.h"
#include "vst3/records.h"

namespace zarnek::coretest {

inline vst3::ProcessSetup setupRecord(std::int32_t maxBlock, double rate) {
  vst3::ProcessSetup s{};
  s.processMode = 0;
  s.symbolicSampleSize = 0;
  s.maxSamplesPerBlock = maxBlock;
  s.sampleRate = rate;
  return s;
}

struct Core {
  explicit Core(std::optional<bus::Configuration> buses = std::nullopt) {
    auto p = std::make_unique<RecordingProcessor>(std::move(buses));
    proc = p.get();
    core = bridge::newComponent(std::move(p));
  }

  // initialize, setupProcessing, setActive(true), setProcessing(true); logs cleared.
  void start(std::int32_t maxBlock = 512, double rate = 48000) {
    EXPECT_TRUE(core->Initialize(nullptr).ok());
    vst3::ProcessSetup s = setupRecord(maxBlock, rate);
    EXPECT_TRUE(core->SetupProcessing(&s).ok());
    EXPECT_TRUE(core->SetActive(true).ok());
    EXPECT_TRUE(core->SetProcessing(true).ok());
    proc->trace.clear();
    proc->calls.clear();
  }

  base::Error process(HostBlock& block) { return core->Process(&block.data); }

  RecordingProcessor* proc = nullptr;
  std::unique_ptr<bridge::componentImpl> core;
};

}  // namespace zarnek::coretest
