// Parameter values pushed to an editor that listens for them
// (ParameterListeningEditor). The audio thread takes no part: it writes the
// values it always writes. The bridge compares each parameter's value with
// the one the editor last had, on the user-interface thread only: on every
// tick of a delivery timer of its own while the view is attached, and at
// once after a host call that changed values on that thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "bridge/editor/editor_view_bridge.h"

namespace zarnek::param {
class Registry;
}  // namespace zarnek::param

namespace zarnek::bridge {

// How often the delivery timer looks for values changed elsewhere (the audio
// thread's automation and programs): about one repaint of a typical editor.
inline constexpr std::int64_t kParameterDeliveryInterval = 30 * 1000000;  // nanoseconds

// Every parameter of `registry`, by ascending ID.
std::vector<FollowedParameter> FollowedParameters(const param::Registry& registry);

// The values as they are now count as known to the editor: called before
// its Attach, which reads them itself.
void TakeValuesAsDelivered(ViewState& state);
// The editor set `id` itself (PerformEdit): the value it set is not sent back.
void TakeValueAsDelivered(ViewState& state, std::uint32_t id);

// Tells the editor of each followed value (only `id`'s, when given) that
// differs from the one it last had. Does nothing while another call into the
// editor runs (the next delivery brings it) or when the view is not attached.
void PushParameterChanges(ViewState& state, std::optional<std::uint32_t> id = std::nullopt);

// Starts the delivery timer of a view that has just been attached. Without a
// timer (no host run loop and no system loop) only the pushes after host
// calls remain.
void StartParameterDelivery(const std::shared_ptr<ViewState>& state);

// The listening views of one instance, for the pushes after host calls.
class EditorListeners {
 public:
  // A view created on the calling thread, its user-interface thread.
  void Add(const std::shared_ptr<ViewState>& state);  // [ui-thread]
  // Values changed (only `id`'s, when given) in a host call on the calling
  // thread. Views of this thread hear of them now; on any other thread
  // nothing happens here and their delivery timers bring the change.
  void ValuesChanged(std::optional<std::uint32_t> id);  // [main-thread]

 private:
  struct Entry {
    std::thread::id thread;
    std::weak_ptr<ViewState> state;
  };
  std::mutex mu_;
  std::vector<Entry> views_;
  std::atomic<std::size_t> entries_{0};
};

}  // namespace zarnek::bridge
