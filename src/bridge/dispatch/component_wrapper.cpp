#include "bridge/dispatch/component_wrapper.h"

#include <mutex>

#include "bridge/core/component_interface.h"
#include "bridge/support/host_calls.h"
#include "framework/plugin/factory_programs.h"
#include "vst3/types.h"

namespace zarnek::bridge {

componentWrapper::componentWrapper(std::unique_ptr<Component> core) : component(std::move(core)) {}

// The final release has already dropped the handler; this is the safety net
// for a wrapper destroyed without one (a creation that failed half-way).
componentWrapper::~componentWrapper() { releaseComponentHandler(); }

void componentWrapper::setComponentHandler(void* handler) {
  if (handler != nullptr) funknown_addRef(handler);
  void* previous;
  {
    std::unique_lock lock(handlerMu_);
    previous = std::exchange(componentHandler_, handler);
  }
  if (previous != nullptr) funknown_release(previous);
}

void componentWrapper::releaseComponentHandler() {
  void* previous;
  {
    std::unique_lock lock(handlerMu_);
    previous = std::exchange(componentHandler_, nullptr);
  }
  if (previous != nullptr) funknown_release(previous);
}

void* componentWrapper::retainComponentHandler() {
  std::shared_lock lock(handlerMu_);
  if (componentHandler_ != nullptr) funknown_addRef(componentHandler_);
  return componentHandler_;
}

namespace {
// Releases a handler reference taken by retainComponentHandler on every way out.
struct RetainedHandler {
  explicit RetainedHandler(void* h) : handler(h) {}
  ~RetainedHandler() {
    if (handler != nullptr) funknown_release(handler);
  }
  RetainedHandler(const RetainedHandler&) = delete;
  RetainedHandler& operator=(const RetainedHandler&) = delete;
  void* handler;
};
}  // namespace

void componentWrapper::notifyLatencyChanged() {
  RetainedHandler retained(retainComponentHandler());
  if (retained.handler == nullptr) return;
  componentHandler_latencyChanged(retained.handler);
}

base::Error componentWrapper::markEditorDirty() {
  RetainedHandler retained(retainComponentHandler());
  if (retained.handler == nullptr) return vst3::ErrNotImplemented;
  if (componentHandler_setDirty(retained.handler) != vst3::kResultOk) {
    return vst3::ErrNotImplemented;
  }
  return {};
}

void componentWrapper::notifyParamPerformEdit(std::uint32_t paramId, double value) {
  RetainedHandler retained(retainComponentHandler());
  if (retained.handler == nullptr) return;
  componentHandler_beginEdit(retained.handler, paramId);
  componentHandler_performEdit(retained.handler, paramId, value);
  componentHandler_endEdit(retained.handler, paramId);
}

void componentWrapper::notifyEditorsOfValues(std::optional<std::uint32_t> paramId) {
  // A program changes other parameters than its own.
  const plugin::FactoryProgramList* programs = component->GetFactoryProgramList();
  if (paramId && programs != nullptr && *paramId == programs->ParameterID) paramId.reset();
  editors.valuesChanged(paramId);
}

}  // namespace zarnek::bridge
