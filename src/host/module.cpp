/*
 * Loads a plug-in module, runs its entry and copies the factory's class list into records that the
 * lookups search. Open goes in a fixed order: check the paths, load the library, find the entry
 * and factory functions, call the entry, get the factory, read its classes. An error at any step
 * drops the half-built Module, whose destructor undoes only what was reached, because the factory
 * and exit pointers stay null until their step.
 */
#include "host/module.h"

#include <cstring>

#include "host/bundle.h"
#include "host/platform.h"
#include "vst3/constants.h"
#include "vst3/factory_interfaces.h"

namespace zarnek::host {

namespace {

// The text of a fixed 8-bit field, up to its first zero byte.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
  // strnlen stops at N, so a field filled to its last byte without a zero is still read within
  // bounds.
  return std::string(field, strnlen(field, N));
}

}  // namespace

std::string FormatTUID(const vst3::TUID& id) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    const auto b = vst3::TUIDGroupByte(id, i);
    // High half first, so the byte 0xA7 becomes "A7" and leading zeros are kept.
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// The library is opened from binary_, so binary_ has to stay declared before library_ in the
// class.
Module::Module(const std::string& path, Library::OnClose onClose)
    : path_(path), binary_(ModuleBinaryPath(path)), library_(binary_, onClose) {}

Module::~Module() {
  // The factory's code lives in the library, so it is released first and the module exit runs
  // second. The library closes after this body, when the members are destroyed.
  if (factory_ != nullptr && factory_->lpVtbl != nullptr && factory_->lpVtbl->release != nullptr) {
    factory_->lpVtbl->release(factory_);
  }
  // Hosts call ModuleExit even when ModuleEntry failed; the module copes.
  if (exit_ != nullptr) exit_();
}

base::Result<std::unique_ptr<Module>> Module::Open(const std::string& path,
                                                   Library::OnClose onClose) {
  std::string why;
  if (!PathExists(path, why)) return base::Error::New("cannot open bundle " + path + ": " + why);
  const std::string binary = ModuleBinaryPath(path);
  // When both names are the same, the check above has already covered the file.
  if (binary != path && !PathExists(binary, why)) {
    return base::Error::New(path + " is not a VST 3 bundle: no module " + binary);
  }
  // The module file is named by the caller; opening it runs its constructors.
  std::unique_ptr<Module> module(new Module(path, onClose));
  if (!module->library_.IsOpen()) {
    return base::Error::New(path + " is not a VST 3 module: " + module->library_.Error());
  }
  bool (*exitFn)() = nullptr;
  if (auto err = FindModuleEntry(module->library_, path, exitFn)) return err;
  using FactoryFn = vst3::IPluginFactory* (*)();
  auto* getFactory = module->library_.Function<FactoryFn>("GetPluginFactory");
  if (getFactory == nullptr) {
    return base::Error::New(path + " is not a VST 3 module: it does not export GetPluginFactory");
  }
  // Stored before the entry is called, so that the destructor runs the exit even if the entry
  // fails. The earlier returns leave it null, and no exit is called for a module that was never
  // entered.
  module->exit_ = exitFn;
  if (auto err = CallModuleEntry(module->library_, path)) return err;
  module->factory_ = getFactory();
  if (module->factory_ == nullptr || module->factory_->lpVtbl == nullptr) {
    return base::Error::New(path + ": GetPluginFactory returned no factory");
  }
  if (auto err = module->readFactory()) return err;
  return module;
}

base::Error Module::readFactory() {
  const auto* table = factory_->lpVtbl;
  // The functions used without a further check below are tested here once; queryInterface and
  // release may be missing.
  if (table->getFactoryInfo == nullptr || table->countClasses == nullptr ||
      table->getClassInfo == nullptr || table->createInstance == nullptr) {
    return base::Error::New(path_ + ": the plug-in factory is incomplete");
  }
  vst3::PFactoryInfo info{};
  // A factory that refuses this call is still accepted; its description just stays empty.
  if (table->getFactoryInfo(factory_, &info) == vst3::kResultOk) {
    description_ = {fieldText(info.vendor), fieldText(info.url), fieldText(info.email), info.flags};
  }
  vst3::IPluginFactory2* factory2 = nullptr;
  if (table->queryInterface != nullptr &&
      table->queryInterface(factory_, vst3::AsChar8(vst3::IID_IPluginFactory2),
                            reinterpret_cast<void**>(&factory2)) != vst3::kResultOk) {
    // Drops whatever a failed query left in the pointer, since null is what the loop takes to mean
    // that there is no extended class information.
    factory2 = nullptr;
  }
  const vst3::int32 count = table->countClasses(factory_);
  for (vst3::int32 i = 0; i < count; ++i) {
    vst3::PClassInfo ci{};
    // A refused class is skipped, so an entry's index can differ from its place in the list: if
    // the factory refuses 1 out of 0, 1 and 2, the second entry has index 2.
    if (table->getClassInfo(factory_, i, &ci) != vst3::kResultOk) continue;
    ClassEntry entry;
    entry.index = i;
    entry.cid = vst3::TUIDFromBytes(ci.cid);
    entry.name = fieldText(ci.name);
    entry.category = fieldText(ci.category);
    entry.cardinality = ci.cardinality;
    vst3::PClassInfo2 ci2{};
    if (factory2 != nullptr && factory2->lpVtbl != nullptr &&
        factory2->lpVtbl->getClassInfo2 != nullptr &&
        factory2->lpVtbl->getClassInfo2(factory2, i, &ci2) == vst3::kResultOk) {
      entry.subCategories = fieldText(ci2.subCategories);
      entry.vendor = fieldText(ci2.vendor);
      entry.version = fieldText(ci2.version);
      entry.sdkVersion = fieldText(ci2.sdkVersion);
    }
    classes_.push_back(std::move(entry));
  }
  // Gives back the reference that the successful query handed out.
  if (factory2 != nullptr && factory2->lpVtbl->release != nullptr)
    factory2->lpVtbl->release(factory2);
  return {};
}

std::optional<vst3::TUID> Module::ClassId(std::string_view name) const {
  for (const auto& c : classes_) {
    // Classes of every category are searched, and the first match wins if a name occurs twice.
    if (c.name == name) return c.cid;
  }
  return std::nullopt;
}

std::vector<const ClassEntry*> Module::AudioClasses() const {
  std::vector<const ClassEntry*> audio;
  for (const auto& c : classes_) {
    // The pointers lead into classes_, so they must not be used after the Module is gone.
    if (c.category == vst3::kVstAudioEffectClass) audio.push_back(&c);
  }
  return audio;
}

base::Result<const ClassEntry*> Module::FindAudioClass(const std::string& name) const {
  const auto audio = AudioClasses();
  if (audio.empty()) return base::Error::New(path_ + " has no audio effect class");
  if (name.empty()) return audio.front();
  for (const auto* c : audio) {
    if (c->name == name) return c;
  }
  std::string known;
  // Lists the names for the message, as in "A", "B", to show the caller what could have been asked
  // for.
  for (const auto* c : audio) known += (known.empty() ? "\"" : ", \"") + c->name + "\"";
  return base::Error::New(path_ + " has no class \"" + name + "\" (it has " + known + ")");
}

}  // namespace zarnek::host
