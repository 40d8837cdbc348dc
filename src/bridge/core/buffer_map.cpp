#include "bridge/core/buffer_map.h"

#include <algorithm>

namespace zarnek::bridge {
namespace {

// How many of the layout's buses the host's list covers.
std::size_t mappedBuses(std::size_t buses, const vst3::AudioBusBuffers* hostBuses,
                        std::int32_t hostCount) {
  if (hostBuses == nullptr || hostCount <= 0) return 0;
  return std::min(buses, static_cast<std::size_t>(hostCount));
}

// Writes the bus's views into both lists and notes each channel pointer;
// false, with the views left to be dropped, when a channel pointer is
// absent: such a bus gets no channels. The check rides along with the
// writes, so a complete bus is walked once.
bool writeViews(process::ChannelView* busOut, process::ChannelView* flatOut, float** noted,
                float** channels, std::size_t count, std::size_t length) {
  for (std::size_t c = 0; c < count; ++c) {
    float* const data = channels[c];
    if (data == nullptr) return false;
    noted[c] = data;
    // Both copies come from the same registers: reading back a view just
    // stored as two words stalls store forwarding.
    const process::ChannelView channel(data, length);
    busOut[c] = channel;
    flatOut[c] = channel;
  }
  return true;
}

}  // namespace

void BufferMap::Reserve(const process::Context& context) {
  valid_ = false;
  std::size_t buses = 0;
  std::size_t channels = 0;
  if (context.buses != nullptr) {
    for (const auto* list : {&context.buses->inputBuses, &context.buses->outputBuses}) {
      buses += list->size();
      for (const process::BusBuffers& bus : *list) {
        channels += static_cast<std::size_t>(std::max(bus.busInfo.channelCount, 0));
      }
    }
  }
  // Written in full here, so no block faults a page in.
  buses_.assign(buses, NotedBus{});
  channels_.assign(channels, nullptr);
}

// Points every bus view of one direction at the host's buffers (or at none)
// and lists the mapped channels, bus after bus, in flat. An inactive bus or
// one whose channel count differs from the layout's gets no channels and its
// host buffers are not touched; a layout count below 1 maps nothing, whatever
// count the host claims. Set-up sized every list for the layout's channels,
// so nothing here allocates; the lists keep their lengths from block to block
// and are written in place, through plain pointers.
[[gnu::always_inline]] inline bool BufferMap::remapDirection(
    process::ChannelList& flat, process::LineVector<process::BusBuffers>& views,
    const vst3::AudioBusBuffers* hostBuses, std::int32_t hostCount, std::size_t length,
    NotedBus*& notedBus, float**& notedChannel) {
  process::BusBuffers* const bus = views.data();
  const std::size_t buses = views.size();
  const std::size_t mapped = mappedBuses(buses, hostBuses, hostCount);
  std::size_t listed = 0;
  bool comparable = true;
  for (std::size_t i = 0; i < buses; ++i) {
    process::ChannelList& channelList = bus[i].channels;
    const bus::Info& info = bus[i].busInfo;
    float** channels = nullptr;
    if (i < mapped) {
      // Each word is read once, so the notes are what the mapping used.
      NotedBus& noted = *notedBus++;
      noted = {hostBuses[i].numChannels, nullptr};
      if (info.channelCount >= 1 && info.Active() && noted.hostChannels == info.channelCount) {
        channels = hostBuses[i].channelBuffers32;
        noted.channels = channels;
        // The check passes over a bus noted without channels.
        if (channels == nullptr) comparable = false;
      }
    }
    if (channels != nullptr) {
      const auto count = static_cast<std::size_t>(info.channelCount);
      if (flat.size() < listed + count) flat.resize(listed + count);
      if (channelList.size() != count) channelList.resize(count);
      if (writeViews(channelList.data(), flat.data() + listed, notedChannel, channels, count,
                     length)) {
        listed += count;
        notedChannel += count;
        continue;
      }
      comparable = false;
    }
    channelList.clear();
  }
  if (flat.size() != listed) flat.resize(listed);
  return comparable;
}

void BufferMap::remap(process::ContextControl core, const vst3::ProcessData& data,
                      std::size_t length) {
  valid_ = false;
  // Taken before any flag is read: a change after this count is seen by the
  // next block's check, whichever value this mapping read.
  activations_ = bus::ActivationChanges();
  NotedBus* bus = buses_.data();
  float** channel = channels_.data();
  const bool inputs = remapDirection(core.Input(), core.InputBuses(), data.inputs, data.numInputs,
                                     length, bus, channel);
  inputBuses_ = static_cast<std::size_t>(bus - buses_.data());
  const bool outputs = remapDirection(core.Output(), core.OutputBuses(), data.outputs,
                                      data.numOutputs, length, bus, channel);
  outputBuses_ = static_cast<std::size_t>(bus - buses_.data()) - inputBuses_;
  length_ = length;
  inputs_ = data.inputs;
  outputs_ = data.outputs;
  numInputs_ = data.numInputs;
  numOutputs_ = data.numOutputs;
  valid_ = inputs && outputs;
  const auto stereo = [](const NotedBus& bus) {
    return bus.channels != nullptr && bus.hostChannels == 2;
  };
  stereoPair_ = inputBuses_ == 1 && outputBuses_ == 1 && stereo(buses_[0]) && stereo(buses_[1]);
  if (stereoPair_) {
    pairArrays_[0] = buses_[0].channels;
    pairArrays_[1] = buses_[1].channels;
    std::copy_n(channels_.data(), 4, pairChannels_);
  }
}

}  // namespace zarnek::bridge
