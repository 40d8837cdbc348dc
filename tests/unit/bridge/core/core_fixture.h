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

// Value-initialisation zeroes the record before the named fields are set, so a test can take this
// one and change a single field, as the sample-size test does with symbolicSampleSize.
inline vst3::ProcessSetup SetupRecord(std::int32_t maxBlock, double rate) {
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
    // Taken before the move below empties p; the processor keeps its address when its ownership
    // passes on.
    proc = p.get();
    core = bridge::NewComponent(std::move(p));
  }

  // initialize, setupProcessing, setActive(true), setProcessing(true); logs cleared.
  void Start(std::int32_t maxBlock = 512, double rate = 48000) {
    EXPECT_TRUE(core->Initialize(nullptr).Ok());
    vst3::ProcessSetup s = SetupRecord(maxBlock, rate);
    EXPECT_TRUE(core->SetupProcessing(&s).Ok());
    EXPECT_TRUE(core->SetActive(true).Ok());
    EXPECT_TRUE(core->SetProcessing(true).Ok());
    // Drops what the four start-up calls recorded, so a test's first entry stems from its own
    // actions.
    proc->trace.clear();
    proc->calls.clear();
  }

  base::Error Process(HostBlock& block) { return core->Process(&block.data); }

  // Not owned: usable only while core keeps the processor alive.
  RecordingProcessor* proc = nullptr;
  std::unique_ptr<bridge::ComponentImpl> core;
};

}  // namespace zarnek::coretest
