// The host's audio buffers on the context's channel views. Mapping a block
// notes the words it read from the host's records (bus list pointers and
// counts, each bus's channel count and pointer array, each channel pointer)
// and the count of activation changes before it read the
// buses' flags. A later block whose records read the same, with no
// activation changed since, is mapped the same, so it keeps the views as
// they are: the check reads those words once more and writes nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "framework/bus/bus.h"
#include "framework/process/context.h"
#include "framework/process/context_control.h"
#include "vst3/records.h"

namespace zarnek::bridge {

class BufferMap {
 public:
  // [main-thread] Room for the layout of `context`'s bus views: nothing on
  // the audio thread allocates.
  void Reserve(const process::Context& context);

  // [audio-thread] Points the context's views at the host's buffers of
  // `data` for a block of `length` frames; unless the block reads as the
  // last one mapped, when the views already show it.
  [[gnu::always_inline]] void Map(process::ContextControl core, const vst3::ProcessData& data,
                                  std::size_t length) {
    if (!holds(data, length)) remap(core, data, length);
  }

 private:
  // One bus of the host's lists, as the mapping read it.
  struct NotedBus {
    std::int32_t hostChannels = 0;  // the host's channel count
    float** channels = nullptr;     // the host's channel array, when the bus was mapped
  };

  // Inline: it is all a block with unchanged buffers pays for its mapping.
  // The notes are compact and apart from the views, whose lines the block
  // need not touch.
  [[gnu::always_inline]] bool holds(const vst3::ProcessData& data, std::size_t length) const {
    if (!valid_ || length != length_ || data.inputs != inputs_ || data.outputs != outputs_ ||
        data.numInputs != numInputs_ || data.numOutputs != numOutputs_ ||
        bus::ActivationChanges() != activations_) {
      return false;
    }
    if (stereoPair_) return holdsStereoPair(data);
    float* const* channel = channels_.data();
    const NotedBus* bus = buses_.data();
    const auto same = [&](const vst3::AudioBusBuffers& host) {
      const NotedBus& noted = *bus++;
      if (host.numChannels != noted.hostChannels) return false;
      if (noted.channels == nullptr) return true;
      float** hostChannels = host.channelBuffers32;
      if (hostChannels != noted.channels) return false;
      // A plain loop: a bus has a few channels, too few to pay for the
      // set-up of a vectorised one.
      for (std::int32_t c = 0; c < noted.hostChannels; ++c) {
        if (hostChannels[c] != *channel++) return false;
      }
      return true;
    };
    for (std::size_t i = 0; i < inputBuses_; ++i) {
      if (!same(data.inputs[i])) return false;
    }
    for (std::size_t i = 0; i < outputBuses_; ++i) {
      if (!same(data.outputs[i])) return false;
    }
    return true;
  }

  // The check for the common effect layout, one stereo bus each way, both
  // mapped: every word in one expression, no loop. The channel arrays are
  // read only once the records show the arrays noted.
  [[gnu::always_inline]] bool holdsStereoPair(const vst3::ProcessData& data) const {
    const vst3::AudioBusBuffers& in = data.inputs[0];
    const vst3::AudioBusBuffers& out = data.outputs[0];
    if (((in.numChannels != 2) | (out.numChannels != 2) | (in.channelBuffers32 != pairArrays_[0]) |
         (out.channelBuffers32 != pairArrays_[1])) != 0) {
      return false;
    }
    const float* const* inChannels = in.channelBuffers32;
    const float* const* outChannels = out.channelBuffers32;
    return ((inChannels[0] != pairChannels_[0]) | (inChannels[1] != pairChannels_[1]) |
            (outChannels[0] != pairChannels_[2]) | (outChannels[1] != pairChannels_[3])) == 0;
  }

  [[gnu::noinline]] void remap(process::ContextControl core, const vst3::ProcessData& data,
                               std::size_t length);
  // One direction's views and its notes; false when the mapping read
  // something a check could not compare (a bus with an absent channel).
  bool remapDirection(process::ChannelList& flat, process::LineVector<process::BusBuffers>& views,
                      const vst3::AudioBusBuffers* hostBuses, std::int32_t hostCount,
                      std::size_t length, NotedBus*& notedBus, float**& notedChannel);

  // Whether the notes describe the views as they are.
  bool valid_ = false;
  std::size_t length_ = 0;
  // The activation changes counted before the mapping read the buses' flags.
  std::uint64_t activations_ = 0;
  const vst3::AudioBusBuffers* inputs_ = nullptr;
  const vst3::AudioBusBuffers* outputs_ = nullptr;
  std::int32_t numInputs_ = 0;
  std::int32_t numOutputs_ = 0;
  // Buses of the host's lists the layout has, inputs first; the mapped
  // ones' channel pointers, bus after bus, in channels_. Sized at Reserve
  // for the layout.
  std::size_t inputBuses_ = 0;
  std::size_t outputBuses_ = 0;
  // Set when the notes are one mapped stereo bus each way; their arrays and
  // channels are then also kept here, beside the other words the check reads.
  bool stereoPair_ = false;
  float** pairArrays_[2] = {};
  float* pairChannels_[4] = {};
  process::LineVector<NotedBus> buses_;
  process::LineVector<float*> channels_;
};

}  // namespace zarnek::bridge
