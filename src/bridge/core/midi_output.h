// The processor's queued output notes, back to the host after each sub-block.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "framework/bus/bus.h"
#include "framework/process/context_control.h"
#include "midi/events.h"
#include "vst3/event_interfaces.h"

namespace zarnek::bridge {

// Sends the note-ons and note-offs the processor queued during the sub-block
// starting at chunkStart, then clears the queue. Nothing is sent, and the
// queue is left for the next block to discard, without a host list or an
// active event output bus. Notes outside the sub-block or out of MIDI range
// are dropped. `drain` is reusable storage.
void SendOutputNotes(process::ContextControl context, vst3::IEventList* list,
                     const std::optional<bus::Info>& noteOutputBus, std::vector<midi::Event>& drain,
                     std::int64_t chunkStart);

}  // namespace zarnek::bridge
