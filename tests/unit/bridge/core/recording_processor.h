// A test processor that copies input to output and logs what it sees in each
// sub-block and each call the core makes on it.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/format.h"
#include "framework/bus/builder.h"
#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"
#include "framework/process/context.h"
#include "framework/process/multibus.h"

namespace zarnek::coretest {

// Builds stereo bus layouts and processors that let tests see how the core drives a plugin.
// Lifecycle calls, automation changes and audio calls append to one trace in arrival order, so
// their interleaving can be checked, while controller changes and observed host calls go to lists
// of their own. ProcessAudio first stores a snapshot of the context, then runs the test's hook,
// then copies input to output. Public flags and counters make chosen operations refuse. A second,
// minimal processor just counts its audio calls, for cases where the optional interfaces must be
// absent.
inline constexpr std::uint32_t kGain = 1;  // continuous 0..1, default 0.5
inline constexpr std::uint32_t kMix = 2;   // continuous 0..100 %, default 50

// What one ProcessAudio call saw.
struct SubBlock {
  // Entry c of firstIn and of inLengths describe the same channel, and the output pair works
  // alike. NaN is unequal even to itself, so comparing a whole vector fails once a view was empty;
  // check such an entry with isnan.
  std::int64_t numSamples = 0;
  double sampleRate = 0;
  // First sample of each flat channel view (NaN for an empty view) and the
  // views' lengths.
  std::vector<float> firstIn;
  std::vector<float> firstOut;
  std::vector<std::size_t> inLengths;
  std::vector<std::size_t> outLengths;
  // Channels of each bus view.
  std::vector<std::size_t> inBusChannels;
  std::vector<std::size_t> outBusChannels;
  double gain = 0;
  double mix = 0;
  process::TransportInfo transport;
  std::vector<midi::Event> events;
};

inline bus::Configuration StereoWithNotesOut() {
  return bus::NewBuilder()
      .WithStereoInput("Stereo In")
      .WithStereoOutput("Stereo Out")
      .WithEventOutput("Notes Out")
      .BuildOrThrow();
}

// Notes in and out: the event input gives the block storage room for the host's notes.
inline bus::Configuration StereoWithNotesInAndOut() {
  return bus::NewBuilder()
      .WithStereoInput("Stereo In")
      .WithStereoOutput("Stereo Out")
      .WithEventInput("Notes In")
      .WithEventOutput("Notes Out")
      .BuildOrThrow();
}

class RecordingProcessor : public plugin::BaseProcessor,
                           public plugin::HostCallObserver,
                           public plugin::AutomationParameterProcessor,
                           public plugin::ControllerParameterProcessor,
                           public plugin::TerminatingProcessor,
                           public plugin::ProcessingStateProcessor {
 public:
  explicit RecordingProcessor(std::optional<bus::Configuration> buses = std::nullopt)
      : BaseProcessor(std::move(buses)) {
    Parameters().Add(param::New(kGain, "Gain").Default(0.5).Build());
    Parameters().Add(param::New(kMix, "Mix").Range(0, 100).Unit("%").Default(50).Build());
  }

  // The trace entry comes before the rate check, so a refused call is still visible. With minRate
  // 8000, a rate of 7999 is refused without reaching the base class, while exactly 8000 goes
  // through.
  base::Error Initialize(double sampleRate, std::int32_t maxBlockSize) override {
    trace.push_back("initialize " + base::FormatFloat(sampleRate) + " " +
                    std::to_string(maxBlockSize));
    if (sampleRate < minRate) return base::Error::New("sample rate out of range");
    return BaseProcessor::Initialize(sampleRate, maxBlockSize);
  }

  base::Error SetActive(bool active) override {
    trace.push_back(active ? "setActive 1" : "setActive 0");
    // A refusal returns before the base class is told, so its own active state does not change.
    if (failSetActive) return base::Error::New("set active refused");
    return BaseProcessor::SetActive(active);
  }

  void ProcessAudio(process::Context& ctx) override {
    SubBlock b;
    b.numSamples = ctx.NumSamples();
    b.sampleRate = ctx.sampleRate;
    // Output is sampled here before the hook and the copy, so firstOut shows what the buffers held
    // on entry.
    for (process::ChannelView v : ctx.input) {
      b.firstIn.push_back(v.empty() ? std::numeric_limits<float>::quiet_NaN() : v[0]);
      b.inLengths.push_back(v.size());
    }
    for (process::ChannelView v : ctx.output) {
      b.firstOut.push_back(v.empty() ? std::numeric_limits<float>::quiet_NaN() : v[0]);
      b.outLengths.push_back(v.size());
    }
    // Without bus views both channel-count lists stay empty.
    if (ctx.buses != nullptr) {
      for (const process::BusBuffers& bus : ctx.buses->inputBuses) {
        b.inBusChannels.push_back(bus.channels.size());
      }
      for (const process::BusBuffers& bus : ctx.buses->outputBuses) {
        b.outBusChannels.push_back(bus.channels.size());
      }
    }
    b.gain = ctx.Param(kGain);
    b.mix = ctx.Param(kMix);
    b.transport = ctx.transport;
    // The lambda holds b by reference, so events must be gathered before b is moved into blocks.
    ctx.ForEachInputEvent([&b](const midi::Event& e) { b.events.push_back(e); });
    trace.push_back("audio " + std::to_string(b.numSamples));
    // Taken before the push, so the first sub-block gets index 0 and the hook can look up its own
    // record as blocks[index].
    std::size_t index = blocks.size();
    blocks.push_back(std::move(b));
    if (onProcess) onProcess(ctx, index);
    // Stops at the shorter side for channels and samples: with one input and two outputs, the
    // second output keeps its contents. Because the copy follows the hook, it overwrites what the
    // hook wrote to output where input covers it.
    for (std::size_t c = 0; c < ctx.output.size() && c < ctx.input.size(); ++c) {
      for (std::size_t i = 0; i < ctx.output[c].size() && i < ctx.input[c].size(); ++i) {
        ctx.output[c][i] = ctx.input[c][i];
      }
    }
  }

  std::int32_t GetLatencySamples() override { return latency; }
  std::int32_t GetTailSamples() override { return tail; }

  void ObserveHostCall(const plugin::HostCall& call) override { calls.push_back(call); }
  std::vector<std::string> Methods() const {
    std::vector<std::string> out;
    for (const plugin::HostCall& c : calls) out.emplace_back(c.method);
    return out;
  }

  void AutomationParameterChanged(std::uint32_t id, double value) override {
    trace.push_back("automation " + std::to_string(id) + " " + base::FormatFloat(value));
  }
  void ControllerParameterChanged(std::uint32_t id, double value) override {
    controllerChanges.emplace_back(id, value);
  }

  base::Error Terminate() override {
    trace.push_back("terminate");
    // Counts down per call: with 2, the first two calls fail and the third succeeds, which lets a
    // test retry.
    if (terminateFailures > 0) {
      --terminateFailures;
      return base::Error::New("terminate refused");
    }
    return {};
  }

  base::Error SetProcessing(bool processing) override {
    trace.push_back(processing ? "setProcessing 1" : "setProcessing 0");
    if (failSetProcessing) return base::Error::New("processing refused");
    return {};
  }

  // Behaviour.
  double minRate = 8000;
  bool failSetActive = false;
  bool failSetProcessing = false;
  int terminateFailures = 0;
  std::int32_t latency = 0;
  std::int32_t tail = 0;
  // Runs in each ProcessAudio after logging, with the sub-block's index.
  std::function<void(process::Context&, std::size_t)> onProcess;

  // What was seen.
  std::vector<std::string> trace;
  std::vector<SubBlock> blocks;
  std::vector<plugin::HostCall> calls;
  std::vector<std::pair<std::uint32_t, double>> controllerChanges;
};

// Only the mandatory operations: no observer, no automation callbacks.
class PlainProcessor : public plugin::BaseProcessor {
 public:
  explicit PlainProcessor(std::optional<bus::Configuration> buses = std::nullopt)
      : BaseProcessor(std::move(buses)) {
    Parameters().Add(param::New(kGain, "Gain").Default(0.5).Build());
  }
  // Leaves the output buffers as they were.
  void ProcessAudio(process::Context&) override { ++calls; }
  int calls = 0;
};

}  // namespace zarnek::coretest
