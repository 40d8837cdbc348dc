#include "bridge/dispatch/create_instance.h"

#include <memory>
#include <utility>

#include "base/diagnostics.h"
#include "bridge/abi/component_object.h"
#include "bridge/core/component.h"
#include "bridge/core/programs.h"
#include "bridge/dispatch/component_wrapper.h"
#include "bridge/dispatch/dispatch.h"
#include "bridge/registry/class_registry.h"
#include "bridge/registry/handle_registry.h"
#include "framework/param/registry.h"
#include "framework/plugin/capabilities.h"
#include "vst3/base_interfaces.h"

namespace zarnek::bridge {
namespace {

// Once the id is issued, every way out but success tears the instance down.
class ReleaseUnlessKept {
 public:
  explicit ReleaseUnlessKept(std::uint64_t id) : id_(id) {}
  ~ReleaseUnlessKept() {
    if (id_ != 0) BridgeReleaseComponent(id_);
  }
  ReleaseUnlessKept(const ReleaseUnlessKept&) = delete;
  ReleaseUnlessKept& operator=(const ReleaseUnlessKept&) = delete;
  void Keep() { id_ = 0; }

 private:
  std::uint64_t id_;
};

ComponentObject* createInstance(const vst3::char8* cid) {
  if (cid == nullptr) return nullptr;
  const FactoryClass* entry = FindClass(vst3::TUIDFromBytes(cid));
  if (entry == nullptr || entry->plugin == nullptr) return nullptr;
  std::unique_ptr<plugin::Processor> processor = entry->plugin->CreateProcessor();
  if (processor == nullptr) return nullptr;
  plugin::Processor* raw = processor.get();
  std::unique_ptr<ComponentImpl> core = NewComponent(std::move(processor));
  // Before registration, so the parameter list is complete when the host first sees it.
  if (auto* provider = plugin::As<plugin::FactoryProgramProvider>(raw)) {
    base::Result<std::unique_ptr<FactoryPrograms>> programs =
        NewFactoryPrograms(*provider, raw->GetParameters());
    if (!programs.Ok()) {
      base::WriteToStderr("zarnek: " + programs.error.Message() + "\n");
      return nullptr;
    }
    core->SetPrograms(std::move(programs.value));
  }
  auto wrapper = std::make_unique<ComponentWrapper>(std::move(core));
  // Every parameter is registered by now, the program parameter included.
  // Frozen, the registry is read without a lock on the audio thread and
  // refuses any later growth.
  if (param::Registry* params = raw->GetParameters()) params->Freeze();

  std::uint64_t id = RegisterComponent(wrapper);
  if (id == 0) return nullptr;  // the id space is spent; `wrapper` still owns everything
  ReleaseUnlessKept teardown(id);

  // The notifier finds the instance by id, so once the instance is released
  // a late notification does nothing.
  if (auto* latency = plugin::As<plugin::LatencyChangeProcessor>(raw)) {
    latency->SetLatencyChangeNotifier([id] {
      if (ComponentRef ref = GetComponent(id)) ref->NotifyLatencyChanged();
    });
  }

  ComponentObject* object = CreateComponent(id);
  if (object == nullptr) return nullptr;
  GetComponent(id)->handle.store(object, std::memory_order_release);
  teardown.Keep();
  return object;
}

}  // namespace

vst3::FUnknown* BridgeCreateInstance(const vst3::char8* cid) {
  return RecoverFailure<vst3::FUnknown*>("BridgeCreateInstance", [&] {
    return reinterpret_cast<vst3::FUnknown*>(createInstance(cid));
  });
}

}  // namespace zarnek::bridge
