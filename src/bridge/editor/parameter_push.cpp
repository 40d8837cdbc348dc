#include "bridge/editor/parameter_push.h"

#include <algorithm>
#include <bit>

#include "bridge/support/guard.h"
#include "framework/param/parameter.h"
#include "framework/param/registry.h"

namespace zarnek::bridge {

namespace {

std::uint64_t valueBits(const FollowedParameter& followed) {
  return std::bit_cast<std::uint64_t>(followed.parameter->GetNormalized());
}

FollowedParameter* findFollowed(ViewState& state, std::uint32_t id) {
  auto it = std::lower_bound(
      state.followed.begin(), state.followed.end(), id,
      [](const FollowedParameter& followed, std::uint32_t key) { return followed.id < key; });
  return it != state.followed.end() && it->id == id ? &*it : nullptr;
}

bool deliverable(const ViewState& state) {
  return state.native != nullptr && state.attachment == EditorAttachment::Attached;
}

// Tells the editor of one value if it changed; false once the view stopped
// being deliverable meanwhile (the editor's call may lead the host to close it).
bool deliver(plugin::ParameterListeningEditor& listener, ViewState& state,
             FollowedParameter& followed) {
  const std::uint64_t now = valueBits(followed);
  if (now == followed.delivered) return true;
  followed.delivered = now;
  listener.ParameterChanged(followed.id, std::bit_cast<double>(now));
  return deliverable(state);
}

}  // namespace

std::vector<FollowedParameter> FollowedParameters(const param::Registry& registry) {
  std::vector<FollowedParameter> followed;
  const std::int32_t count = registry.Count();
  followed.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const param::Parameter* p = registry.GetByIndex(i);
    if (p != nullptr) followed.push_back({p->id, p, 0});
  }
  std::sort(followed.begin(), followed.end(),
            [](const FollowedParameter& a, const FollowedParameter& b) { return a.id < b.id; });
  return followed;
}

void TakeValuesAsDelivered(ViewState& state) {
  for (FollowedParameter& followed : state.followed) followed.delivered = valueBits(followed);
}

void TakeValueAsDelivered(ViewState& state, std::uint32_t id) {
  if (FollowedParameter* followed = findFollowed(state, id)) {
    followed->delivered = valueBits(*followed);
  }
}

void PushParameterChanges(ViewState& state, std::optional<std::uint32_t> id) {
  // Never inside another call into the editor: an editor that is halfway
  // through its own PerformEdit, key or tick must not be entered again.
  if (state.editorCalls != 0 || !deliverable(state)) return;
  ViewHold hold = HoldState(state);
  if (!hold || hold.bridge->listener == nullptr) return;
  plugin::ParameterListeningEditor& listener = *hold.bridge->listener;
  if (id) {
    if (FollowedParameter* followed = findFollowed(state, *id)) deliver(listener, state, *followed);
    return;
  }
  for (FollowedParameter& followed : state.followed) {
    if (!deliver(listener, state, followed)) return;
  }
}

void StartParameterDelivery(const std::shared_ptr<ViewState>& state) {
  std::function<void()> tick = [weak = std::weak_ptr<ViewState>(state)] {
    if (std::shared_ptr<ViewState> live = weak.lock()) PushParameterChanges(*live);
  };
  // Fails only without any timer path; the pushes after host calls remain.
  (void)StartViewTimer(state, kParameterDeliveryInterval, std::move(tick));
}

void EditorListeners::Add(const std::shared_ptr<ViewState>& state) {
  std::lock_guard lock(mu_);
  std::erase_if(views_, [](const Entry& e) { return e.state.expired(); });
  views_.push_back({std::this_thread::get_id(), state});
  entries_.store(views_.size(), std::memory_order_release);
}

void EditorListeners::ValuesChanged(std::optional<std::uint32_t> id) {
  // An instance that never had a listening view takes no lock here.
  if (entries_.load(std::memory_order_acquire) == 0) return;
  std::vector<std::shared_ptr<ViewState>> here;
  {
    std::lock_guard lock(mu_);
    const std::thread::id self = std::this_thread::get_id();
    for (const Entry& e : views_) {
      if (e.thread != self) continue;
      if (std::shared_ptr<ViewState> state = e.state.lock()) here.push_back(std::move(state));
    }
  }
  // Outside the lock: an editor may open another view while it hears.
  for (const std::shared_ptr<ViewState>& state : here) {
    // The host call that changed the values has succeeded whatever the
    // editor does with the news.
    RecoverFailure<void>("pushParameterChanges", [&] { PushParameterChanges(*state, id); });
  }
}

}  // namespace zarnek::bridge
