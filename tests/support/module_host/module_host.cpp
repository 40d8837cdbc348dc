/*
 * Opens each module once per path and takes one component instance through its life. Load hands
 * out entries of a process-wide map, and their factory creates the component of a HostInstance.
 * Start then brings the instance to the processing state and Stop takes it back down. The
 * destructor only releases the interface pointers, so a started instance needs its Stop call
 * first.
 */
#include "module_host.h"

#include <map>
#include <memory>
#include <mutex>

#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/factory_interfaces.h"

namespace zarnek::testhost {

const SharedModule& SharedModule::Load(const std::string& path) {
  static std::mutex mu;
  // Never destroyed: instances may outlive any static of the test program.
  static auto* modules = new std::map<std::string, std::unique_ptr<SharedModule>>();
  // Held while the module opens too, so two threads asking for a new path cannot both open it.
  std::lock_guard lock(mu);
  auto& slot = (*modules)[path];
  // A failed open fills the slot as well: later calls for that path get the same entry with its
  // error, and no second attempt is made.
  if (!slot) slot.reset(new SharedModule(path));
  return *slot;
}

SharedModule::SharedModule(const std::string& path) {
  auto opened = host::Module::Open(path);
  if (opened.Ok()) {
    module_ = std::move(opened.value);
  } else {
    error_ = opened.error.Message();
  }
}

std::optional<vst3::TUID> SharedModule::ClassId(std::string_view name) const {
  if (!module_) return std::nullopt;
  return module_->ClassId(name);
}

std::vector<std::string> SharedModule::AudioClassNames() const {
  std::vector<std::string> names;
  if (!module_) return names;
  for (const host::ClassEntry* entry : module_->AudioClasses()) names.push_back(entry->name);
  return names;
}

HostInstance::HostInstance(vst3::IPluginFactory* factory, const vst3::TUID& cid) {
  void* obj = nullptr;
  result = factory->lpVtbl->createInstance(factory, vst3::AsChar8(cid),
                                           vst3::AsChar8(vst3::IID_IComponent), &obj);
  // Leaving here keeps all three pointers null, which the bool operator reports and the destructor
  // skips.
  if (result != vst3::kResultOk || obj == nullptr) return;
  component = static_cast<vst3::IComponent*>(obj);
  void* p = nullptr;
  component->lpVtbl->queryInterface(component, vst3::AsChar8(vst3::IID_IAudioProcessor), &p);
  processor = static_cast<vst3::IAudioProcessor*>(p);
  void* c = nullptr;
  component->lpVtbl->queryInterface(component, vst3::AsChar8(vst3::IID_IEditController), &c);
  controller = static_cast<vst3::IEditController*>(c);
}

HostInstance::~HostInstance() {
  // Each non-null pointer owns one reference; the component, obtained first, goes last.
  if (controller != nullptr) controller->lpVtbl->release(controller);
  if (processor != nullptr) processor->lpVtbl->release(processor);
  if (component != nullptr) component->lpVtbl->release(component);
}

bool HostInstance::Start(double sampleRate, vst3::int32 maxBlock) {
  if (component->lpVtbl->initialize(component, nullptr) != vst3::kResultOk) return false;
  // One bit per speaker: 0x3 has two bits set, hence two channels.
  vst3::SpeakerArrangement in[1] = {0x3};
  vst3::SpeakerArrangement out[1] = {0x3};
  if (processor->lpVtbl->setBusArrangements(processor, in, 1, out, 1) != vst3::kResultOk) {
    return false;
  }
  vst3::ProcessSetup setup{0, 0, maxBlock, sampleRate};
  if (processor->lpVtbl->setupProcessing(processor, &setup) != vst3::kResultOk) return false;
  if (component->lpVtbl->setActive(component, 1) != vst3::kResultOk) return false;
  return processor->lpVtbl->setProcessing(processor, 1) == vst3::kResultOk;
}

void HostInstance::Stop() {
  // Undoes Start in reverse order, ignoring results so that each later step still runs.
  processor->lpVtbl->setProcessing(processor, 0);
  component->lpVtbl->setActive(component, 0);
  component->lpVtbl->terminate(component);
}

}  // namespace zarnek::testhost
