// Classes with factory programs. "Programs ABC" and "Single Program" record
// every ApplyFactoryProgram call in read-only parameters (how many, which one
// last, how many began while another was still inside) and add the current
// program's number to their audio, so a host test sees where a program took
// effect. The "Invalid Programs" classes offer lists that instance creation
// must refuse.
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"
#include "framework/process/context.h"
#include "test_classes.h"

namespace zarnek::testmodule {
namespace {

constexpr std::uint32_t kApplications = 0;
constexpr std::uint32_t kLastProgram = 1;
constexpr std::uint32_t kOverlaps = 2;
constexpr std::int32_t kMaxCount = 1000000;

struct ProgramClass {
  const char* id;
  const char* name;
  plugin::FactoryProgramList list;
};

// Built on first use: the module's start-up may run before this file's own
// initialisation.
const ProgramClass& programClass(std::size_t index) {
  static const ProgramClass classes[] = {
      {"programs-abc", "Programs ABC", {7, "ABC Programs", 9, {"A", "B", "C"}, 1}},
      {"single-program", "Single Program", {0, "Single", 9, {"Only"}, 0}},
      {"invalid-default", "Invalid Programs: default", {0, "Bad", 9, {"A", "B", "C"}, 3}},
      {"invalid-list-name", "Invalid Programs: list name", {0, "", 9, {"A", "B", "C"}, 0}},
      {"invalid-list-id", "Invalid Programs: list ID", {-1, "Bad", 9, {"A", "B", "C"}, 0}},
      {"invalid-program-name", "Invalid Programs: program name", {0, "Bad", 9, {"A", "B", ""}, 0}},
      {"invalid-parameter-id", "Invalid Programs: parameter ID", {0, "Bad", kOverlaps, {"A"}, 0}},
  };
  return classes[index];
}

class ProgramProbeProcessor final : public plugin::BaseProcessor,
                                    public plugin::FactoryProgramProvider {
 public:
  explicit ProgramProbeProcessor(plugin::FactoryProgramList list) : list_(std::move(list)) {
    applications_ = counter(kApplications, "Applications", kMaxCount);
    lastProgram_ = counter(kLastProgram, "Last Program", 16);
    overlaps_ = counter(kOverlaps, "Overlaps", kMaxCount);
    if (base::Error err = Parameters().Add({applications_, lastProgram_, overlaps_})) {
      throw std::logic_error(err.Message());
    }
  }

  plugin::FactoryProgramList FactoryPrograms() override { return list_; }

  // The plain counter is left unsynchronised on purpose: two threads inside at
  // once are a data race that ThreadSanitizer reports.
  void ApplyFactoryProgram(std::int32_t programIndex) override {
    if (inside_.exchange(true, std::memory_order_acq_rel)) overlaps_->SetPlain(++overlapCount_);
    applications_->SetPlain(static_cast<double>(++applicationCount_));
    lastProgram_->SetPlain(programIndex + 1.0);
    inside_.store(false, std::memory_order_release);
  }

  // Output = input + (index + 1) of the last program applied (0 before any).
  void ProcessAudio(process::Context& ctx) override {
    const auto mark = static_cast<float>(lastProgram_->GetPlain());
    const auto frames = static_cast<std::size_t>(ctx.NumSamples());
    for (std::size_t c = 0; c < ctx.output.size() && c < ctx.input.size(); ++c) {
      for (std::size_t i = 0; i < frames; ++i) ctx.output[c][i] = ctx.input[c][i] + mark;
    }
  }

 private:
  static std::shared_ptr<param::Parameter> counter(std::uint32_t id, std::string name,
                                                   std::int32_t max) {
    return param::New(id, std::move(name)).Range(0, max).Steps(max).ReadOnly().Build();
  }

  plugin::FactoryProgramList list_;
  std::shared_ptr<param::Parameter> applications_;
  std::shared_ptr<param::Parameter> lastProgram_;
  std::shared_ptr<param::Parameter> overlaps_;
  std::atomic<bool> inside_{false};
  std::int64_t applicationCount_ = 0;
  std::int64_t overlapCount_ = 0;
};

class ProgramProbe final : public plugin::Plugin {
 public:
  explicit ProgramProbe(const ProgramClass& c) : class_(c) {}
  plugin::Info GetInfo() const override {
    return {std::string(kTestClassPrefix) + class_.id, class_.name, "1.0.0", "Zarnek", "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<ProgramProbeProcessor>(class_.list);
  }

 private:
  const ProgramClass& class_;
};

#define ZARNEK_PROGRAM_CLASS(maker, index)                      \
  std::shared_ptr<const plugin::Plugin> maker() {               \
    return std::make_shared<ProgramProbe>(programClass(index)); \
  }                                                             \
  ZARNEK_TEST_CLASS(maker)

ZARNEK_PROGRAM_CLASS(makeProgramsABC, 0)
ZARNEK_PROGRAM_CLASS(makeSingleProgram, 1)
ZARNEK_PROGRAM_CLASS(makeInvalidDefault, 2)
ZARNEK_PROGRAM_CLASS(makeInvalidListName, 3)
ZARNEK_PROGRAM_CLASS(makeInvalidListID, 4)
ZARNEK_PROGRAM_CLASS(makeInvalidProgramName, 5)
ZARNEK_PROGRAM_CLASS(makeInvalidParameterID, 6)

}  // namespace
}  // namespace zarnek::testmodule
