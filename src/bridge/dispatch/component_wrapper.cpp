/*
 * Keeps one counted reference to the host's component handler and makes the notifications that go
 * through it. Setting and dropping swap the pointer under an exclusive lock; each notification
 * takes its own reference under a shared lock, then calls the host with no lock held. Editors are
 * told separately, through their listener list.
 */
#include "bridge/dispatch/component_wrapper.h"

#include <mutex>

#include "bridge/core/component_interface.h"
#include "bridge/support/host_calls.h"
#include "framework/plugin/factory_programs.h"
#include "vst3/types.h"

namespace zarnek::bridge {

ComponentWrapper::ComponentWrapper(std::unique_ptr<Component> core) : component(std::move(core)) {}

// The final release has already dropped the handler; this is the safety net
// for a wrapper destroyed without one (a creation that failed half-way).
ComponentWrapper::~ComponentWrapper() { ReleaseComponentHandler(); }

void ComponentWrapper::SetComponentHandler(void* handler) {
  // Referenced before the swap, so setting the handler already held cannot drop its count to zero
  // in between.
  if (handler != nullptr) FUnknownAddRef(handler);
  void* previous;
  {
    std::unique_lock lock(handlerMu_);
    previous = std::exchange(componentHandler_, handler);
  }
  // Released outside the lock: a release can run host code, and handlerMu_ is not recursive if
  // that code calls back here.
  if (previous != nullptr) FUnknownRelease(previous);
}

void ComponentWrapper::ReleaseComponentHandler() {
  void* previous;
  {
    std::unique_lock lock(handlerMu_);
    // Null stays behind, so a repeated call, such as the destructor's after the final release,
    // releases nothing twice.
    previous = std::exchange(componentHandler_, nullptr);
  }
  if (previous != nullptr) FUnknownRelease(previous);
}

void* ComponentWrapper::RetainComponentHandler() {
  std::shared_lock lock(handlerMu_);
  // Counted while the shared lock is held: a concurrent swap has to wait, so it cannot release the
  // pointer between this read and the added reference.
  if (componentHandler_ != nullptr) FUnknownAddRef(componentHandler_);
  return componentHandler_;
}

namespace {
// Releases a handler reference taken by RetainComponentHandler on every way out.
struct RetainedHandler {
  explicit RetainedHandler(void* h) : handler(h) {}
  ~RetainedHandler() {
    if (handler != nullptr) FUnknownRelease(handler);
  }
  RetainedHandler(const RetainedHandler&) = delete;
  RetainedHandler& operator=(const RetainedHandler&) = delete;
  void* handler;
};
}  // namespace

void ComponentWrapper::NotifyLatencyChanged() {
  // The extra reference keeps this handler alive through the call even if the host replaces it
  // meanwhile.
  RetainedHandler retained(RetainComponentHandler());
  if (retained.handler == nullptr) return;
  ComponentHandlerLatencyChanged(retained.handler);
}

base::Error ComponentWrapper::MarkEditorDirty() {
  RetainedHandler retained(RetainComponentHandler());
  if (retained.handler == nullptr) return vst3::ErrNotImplemented;
  // Any result but kResultOk is reported the same way as having no handler.
  if (ComponentHandlerSetDirty(retained.handler) != vst3::kResultOk) {
    return vst3::ErrNotImplemented;
  }
  return {};
}

void ComponentWrapper::NotifyParamPerformEdit(std::uint32_t paramId, double value) {
  RetainedHandler retained(RetainComponentHandler());
  if (retained.handler == nullptr) return;
  ComponentHandlerBeginEdit(retained.handler, paramId);
  ComponentHandlerPerformEdit(retained.handler, paramId, value);
  ComponentHandlerEndEdit(retained.handler, paramId);
}

void ComponentWrapper::NotifyEditorsOfValues(std::optional<std::uint32_t> paramId) {
  // A program changes other parameters than its own.
  const plugin::FactoryProgramList* programs = component->GetFactoryProgramList();
  // An empty id stands for all values: if the program parameter is 7, a change of 7 is passed on
  // without an id, while a change of 3 stays 3.
  if (paramId && programs != nullptr && *paramId == programs->parameterID) paramId.reset();
  editors.ValuesChanged(paramId);
}

}  // namespace zarnek::bridge
