// Where the process path, the processing switch and the controller hand over
// to the factory-program state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "core_fixture.h"

namespace zarnek::coretest {
namespace {

constexpr std::uint32_t kProgram = 9;

// Logs each hand-over into the recording processor's trace, so that it
// interleaves with the processor's own calls.
class LoggingPrograms : public bridge::programState {
 public:
  explicit LoggingPrograms(RecordingProcessor& proc) : trace_(proc.trace) {}
  const plugin::FactoryProgramList& list() const override { return list_; }
  std::uint32_t parameterID() const override { return kProgram; }
  void applyPending(std::span<const process::ParameterChange> changes,
                    bridge::programChangeSink&) override {
    std::string line = "pending";
    for (const process::ParameterChange& c : changes) {
      line += " " + std::to_string(c.ParamID) + "@" + std::to_string(c.SampleOffset);
    }
    trace_.push_back(line);
  }
  void applyFromHost(double normalized, bridge::programChangeSink&) override {
    trace_.push_back("program " + base::FormatFloat(normalized));
  }
  void markProcessing(bool processing) override {
    trace_.push_back(processing ? "mark 1" : "mark 0");
  }
  // A selection of 1.0 changes the gain, others change nothing.
  base::Error selectFromController(double normalized, bridge::programChangeSink& changed) override {
    trace_.push_back("select " + base::FormatFloat(normalized));
    if (normalized == 1.0) changed.parameterChanged(kGain, 0.0);
    return {};
  }
  void discardPending() override { trace_.push_back("discard"); }
  void reportLater(std::span<const std::uint32_t> ids) override {
    std::string line = "later";
    for (std::uint32_t id : ids) line += " " + std::to_string(id);
    trace_.push_back(line);
  }
  void reportDue(bridge::programChangeSink&) override {}

 private:
  std::vector<std::string>& trace_;
  plugin::FactoryProgramList list_;
};

using Trace = std::vector<std::string>;

class ProgramHooksTest : public testing::Test {
 protected:
  void SetUp() override {
    c.core->setPrograms(std::make_unique<LoggingPrograms>(*c.proc));
    c.start(256);
  }
  Core c;
};

TEST_F(ProgramHooksTest, TheBlockStartsWithThePendingCheckInCollectionOrder) {
  HostBlock block(256);
  addQueue(*block.changes, kGain, {{200, 0.1}});
  addQueue(*block.changes, kProgram, {{10, 0.5}});
  ASSERT_TRUE(c.process(block).ok());
  EXPECT_EQ(c.proc->trace.front(), "pending 1@200 9@10");
}

TEST_F(ProgramHooksTest, ProgramChangesApplyFirstInTheirGroupAndSkipTheGenericPath) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  HostBlock block(256);
  addQueue(*block.changes, kGain, {{64, 0.25}});
  addQueue(*block.changes, kProgram, {{64, 0.5}, {128, nan}});
  ASSERT_TRUE(c.process(block).ok());
  EXPECT_EQ(c.proc->trace, (Trace{"pending 1@64 9@64 9@128", "audio 64", "program 0.5",
                                  "automation 1 0.25", "audio 64", "audio 128"}));
}

TEST_F(ProgramHooksTest, TheProcessingSwitchMarksTheProgramState) {
  HostBlock block(16);
  ASSERT_TRUE(c.core->SetProcessing(false).ok());
  ASSERT_TRUE(c.process(block).ok());
  ASSERT_TRUE(c.core->SetProcessing(true).ok());
  ASSERT_TRUE(c.process(block).ok());
  EXPECT_EQ(c.proc->trace, (Trace{"setProcessing 0", "mark 0", "setProcessing 1", "mark 1",
                                  "pending", "audio 16"}));
}

TEST_F(ProgramHooksTest, TheControllerSelectsThroughTheProgramState) {
  ASSERT_TRUE(c.core->SetParamNormalized(kProgram, 0.75).ok());
  ASSERT_TRUE(c.core->SetParamNormalized(kGain, 0.75).ok());
  EXPECT_EQ(c.proc->trace, Trace{"select 0.75"});
  EXPECT_EQ(c.proc->controllerChanges.size(), 1u);
}

TEST_F(ProgramHooksTest, WhatASelectionChangedIsLeftForTheNextBlockToReport) {
  ASSERT_TRUE(c.core->SetParamNormalized(kProgram, 0.5).ok());
  ASSERT_TRUE(c.core->SetParamNormalized(kProgram, 1.0).ok());
  EXPECT_EQ(c.proc->trace, (Trace{"select 0.5", "select 1", "later 1"}));
}

}  // namespace
}  // namespace zarnek::coretest
