// Where the process path, the processing switch and the controller hand over
// to the factory-program state.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "core_fixture.h"

namespace zarnek::coretest {
namespace {

// Compares one ordered list of what reached the processor and what reached the program state. The
// fixture gives the core a program state that logs its calls, then starts the core. Each test
// drives blocks, the processing switch or the controller and checks the entries. IDs, offsets and
// values are part of the strings, so a wrong order or argument shows as a mismatch.
constexpr std::uint32_t kProgram = 9;

// Logs each hand-over into the recording processor's trace, so that it
// interleaves with the processor's own calls.
class LoggingPrograms : public bridge::ProgramState {
 public:
  explicit LoggingPrograms(RecordingProcessor& proc) : trace_(proc.trace) {}
  const plugin::FactoryProgramList& List() const override { return list_; }
  std::uint32_t ParameterID() const override { return kProgram; }
  // Writes ID@offset for each change in the order received; a block without changes leaves the
  // bare word pending.
  void ApplyPending(std::span<const process::ParameterChange> changes,
                    bridge::ProgramChangeSink&) override {
    std::string line = "pending";
    for (const process::ParameterChange& c : changes) {
      line += " " + std::to_string(c.paramID) + "@" + std::to_string(c.sampleOffset);
    }
    trace_.push_back(line);
  }
  void ApplyFromHost(double normalized, bridge::ProgramChangeSink&) override {
    trace_.push_back("program " + base::FormatFloat(normalized));
  }
  void MarkProcessing(bool processing, bridge::ProgramChangeSink&) override {
    trace_.push_back(processing ? "mark 1" : "mark 0");
  }
  // A selection of 1.0 changes the gain, others change nothing.
  base::Error SelectFromController(double normalized, bridge::ProgramChangeSink& changed) override {
    trace_.push_back("select " + base::FormatFloat(normalized));
    if (normalized == 1.0) changed.ParameterChanged(kGain, 0.0);
    return {};
  }
  // Logs before running the load, so anything the load logs comes after, and returns the load's
  // error unchanged.
  base::Error LoadState(const std::function<base::Error()>& load,
                        bridge::ProgramChangeSink&) override {
    trace_.push_back("load");
    return load();
  }
  void ReportLater(std::span<const std::uint32_t> ids) override {
    std::string line = "later";
    for (std::uint32_t id : ids) line += " " + std::to_string(id);
    trace_.push_back(line);
  }
  // Writes nothing, so a call to it does not show in the compared traces.
  void ReportDue(bridge::ProgramChangeSink&) override {}

 private:
  std::vector<std::string>& trace_;
  plugin::FactoryProgramList list_;
};

using Trace = std::vector<std::string>;

class ProgramHooksTest : public testing::Test {
 protected:
  // The program state goes in before Start, and the expected traces contain no entry from starting
  // up.
  void SetUp() override {
    c_.core->SetPrograms(std::make_unique<LoggingPrograms>(*c_.proc));
    c_.Start(256);
  }
  Core c_;
};

TEST_F(ProgramHooksTest, TheBlockStartsWithThePendingCheckInCollectionOrder) {
  HostBlock block(256);
  // The gain queue is added first although its point lies later: 1@200 ahead of 9@10 means the
  // changes are not sorted by offset.
  AddQueue(*block.changes, kGain, {{200, 0.1}});
  AddQueue(*block.changes, kProgram, {{10, 0.5}});
  ASSERT_TRUE(c_.Process(block).Ok());
  EXPECT_EQ(c_.proc->trace.front(), "pending 1@200 9@10");
}

TEST_F(ProgramHooksTest, ProgramChangesApplyFirstInTheirGroupAndSkipTheGenericPath) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  HostBlock block(256);
  AddQueue(*block.changes, kGain, {{64, 0.25}});
  // The points cut 256 samples into 64, 64 and 128. At 64 the program goes ahead of the gain
  // although its queue came second. The NaN still cuts the block at 128 but gives no program
  // entry.
  AddQueue(*block.changes, kProgram, {{64, 0.5}, {128, nan}});
  ASSERT_TRUE(c_.Process(block).Ok());
  EXPECT_EQ(c_.proc->trace, (Trace{"pending 1@64 9@64 9@128", "audio 64", "program 0.5",
                                   "automation 1 0.25", "audio 64", "audio 128"}));
}

TEST_F(ProgramHooksTest, TheProcessingSwitchMarksTheProgramState) {
  HostBlock block(16);
  ASSERT_TRUE(c_.core->SetProcessing(false).Ok());
  // With processing off the block succeeds but adds nothing to the trace, not even a pending
  // entry.
  ASSERT_TRUE(c_.Process(block).Ok());
  ASSERT_TRUE(c_.core->SetProcessing(true).Ok());
  ASSERT_TRUE(c_.Process(block).Ok());
  EXPECT_EQ(c_.proc->trace, (Trace{"setProcessing 0", "mark 0", "setProcessing 1", "mark 1",
                                   "pending", "audio 16"}));
}

TEST_F(ProgramHooksTest, TheControllerSelectsThroughTheProgramState) {
  ASSERT_TRUE(c_.core->SetParamNormalized(kProgram, 0.75).Ok());
  ASSERT_TRUE(c_.core->SetParamNormalized(kGain, 0.75).Ok());
  // The one controller change recorded is the gain's; the program's value went to the program
  // state instead.
  EXPECT_EQ(c_.proc->trace, Trace{"select 0.75"});
  EXPECT_EQ(c_.proc->controllerChanges.size(), 1u);
}

TEST_F(ProgramHooksTest, WhatASelectionChangedIsLeftForTheNextBlockToReport) {
  ASSERT_TRUE(c_.core->SetParamNormalized(kProgram, 0.5).Ok());
  // Only 1.0 makes the logger report the gain, so there is one later entry and it carries ID 1.
  ASSERT_TRUE(c_.core->SetParamNormalized(kProgram, 1.0).Ok());
  EXPECT_EQ(c_.proc->trace, (Trace{"select 0.5", "select 1", "later 1"}));
}

}  // namespace
}  // namespace zarnek::coretest
