// One host block with its audio buffers, transport, parameter changes and
// event lists, and the host records the tests put into it.
#pragma once

#include <cstdint>
#include <vector>

#include "host/event_list.h"
#include "host/parameter_changes.h"
#include "vst3/constants.h"
#include "vst3/event_interfaces.h"
#include "vst3/records.h"

namespace zarnek::coretest {

// A new queue for `id` holding `points` exactly as given, refused ones
// included, as the tests need a host to hand them.
inline host::ParamValueQueue& AddQueue(host::ParameterChanges& changes, std::uint32_t id,
                                       const std::vector<host::ParamValueQueue::Point>& points) {
  host::ParamValueQueue& q = changes.AppendQueue(id);
  for (const auto& p : points) {
    q.Append(p.offset, p.value);
    if (p.refused) q.RefusePoint(static_cast<std::int32_t>(q.Points().size()) - 1);
  }
  return q;
}

inline vst3::Event HostNoteOn(std::int32_t offset, std::int16_t channel, std::int16_t pitch,
                              float velocity) {
  vst3::Event e{};
  e.sampleOffset = offset;
  e.type = vst3::kNoteOnEvent;
  e.noteOn.channel = channel;
  e.noteOn.pitch = pitch;
  e.noteOn.velocity = velocity;
  e.noteOn.noteId = 7;
  return e;
}

inline vst3::Event HostNoteOff(std::int32_t offset, std::int16_t channel, std::int16_t pitch,
                               float velocity) {
  vst3::Event e{};
  e.sampleOffset = offset;
  e.type = vst3::kNoteOffEvent;
  e.noteOff.channel = channel;
  e.noteOff.pitch = pitch;
  e.noteOff.velocity = velocity;
  return e;
}

// Input sample i of channel c is 1000 * c + i, so a view's first sample tells
// where it starts; outputs start filled with kUntouched.
inline constexpr float kUntouched = -7.0f;

struct HostBus {
  std::vector<std::vector<float>> channels;
  std::vector<float*> pointers;
};

class HostBlock {
 public:
  // One bus per entry of each list, with that many channels.
  HostBlock(std::int32_t numSamples, std::vector<std::int32_t> inputChannels = {2},
            std::vector<std::int32_t> outputChannels = {2}) {
    inputs_ = makeBuses(numSamples, inputChannels, true);
    outputs_ = makeBuses(numSamples, outputChannels, false);
    for (HostBus& bus : inputs_) inputRecords.push_back(record(bus));
    for (HostBus& bus : outputs_) outputRecords.push_back(record(bus));
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = numSamples;
    data.numInputs = static_cast<std::int32_t>(inputRecords.size());
    data.numOutputs = static_cast<std::int32_t>(outputRecords.size());
    data.inputs = inputRecords.empty() ? nullptr : inputRecords.data();
    data.outputs = outputRecords.empty() ? nullptr : outputRecords.data();
    data.inputParameterChanges = changes->Get();
    data.inputEvents = inputEvents->Get();
    data.outputEvents = outputEvents->Get();
    data.processContext = nullptr;
  }
  HostBlock(const HostBlock&) = delete;
  HostBlock& operator=(const HostBlock&) = delete;

  std::vector<float>& Out(std::size_t bus, std::size_t channel) {
    return outputs_[bus].channels[channel];
  }
  std::vector<float>& In(std::size_t bus, std::size_t channel) {
    return inputs_[bus].channels[channel];
  }
  // Hands the host a null pointer for one channel.
  void DropInputPointer(std::size_t bus, std::size_t channel) {
    inputs_[bus].pointers[channel] = nullptr;
  }
  void UseTransport() { data.processContext = &transport; }

  vst3::ProcessData data{};
  std::vector<vst3::AudioBusBuffers> inputRecords;
  std::vector<vst3::AudioBusBuffers> outputRecords;
  host::Ref<host::ParameterChanges> changes;
  host::Ref<host::EventList> inputEvents;
  host::Ref<host::EventList> outputEvents;
  vst3::ProcessContext transport{};

 private:
  static std::vector<HostBus> makeBuses(std::int32_t numSamples,
                                        const std::vector<std::int32_t>& counts, bool input) {
    std::vector<HostBus> buses(counts.size());
    std::size_t length = numSamples > 0 ? static_cast<std::size_t>(numSamples) : 0;
    for (std::size_t b = 0; b < counts.size(); ++b) {
      for (std::int32_t c = 0; c < counts[b]; ++c) {
        std::vector<float> samples(length, kUntouched);
        if (input) {
          for (std::size_t i = 0; i < length; ++i) {
            samples[i] = static_cast<float>(1000 * c + static_cast<std::int32_t>(i));
          }
        }
        buses[b].channels.push_back(std::move(samples));
      }
      for (std::vector<float>& ch : buses[b].channels) buses[b].pointers.push_back(ch.data());
    }
    return buses;
  }
  static vst3::AudioBusBuffers record(HostBus& bus) {
    vst3::AudioBusBuffers r{};
    r.numChannels = static_cast<std::int32_t>(bus.channels.size());
    r.silenceFlags = 0;
    r.channelBuffers32 = bus.pointers.data();
    return r;
  }

  std::vector<HostBus> inputs_;
  std::vector<HostBus> outputs_;
};

}  // namespace zarnek::coretest
