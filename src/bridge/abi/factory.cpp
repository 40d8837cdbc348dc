#include "bridge/abi/factory.h"

#include <cstring>
#include <mutex>

#include "bridge/dispatch/create_instance.h"
#include "bridge/registry/class_registry.h"
#include "vst3/base_interfaces.h"
#include "vst3/factory_interfaces.h"
#include "vst3/ref_counted.h"

namespace zarnek::bridge {

namespace {

// Made on first use and never destroyed: std::mutex is not constant-initialised
// everywhere (MinGW-w64), and a load-time constructor may be the first to lock it.
std::mutex& singletonMutex() {
  static auto* const mutex = new std::mutex;
  return *mutex;
}
// Guarded by singletonMutex.
FactoryObject* globalFactory = nullptr;

FactoryObject* self(void* factory) { return static_cast<FactoryObject*>(factory); }

// [any-thread]
vst3::tresult factory_query_interface(void* factory, const vst3::char8* iid, void** obj) {
  // IPluginFactory2 and 3 extend the one table, so every answer is the object.
  return vst3::QueryInterface(self(factory)->refCount, iid, obj,
                              {{&vst3::IID_FUnknown, factory},
                               {&vst3::IID_IPluginFactory, factory},
                               {&vst3::IID_IPluginFactory2, factory},
                               {&vst3::IID_IPluginFactory3, factory}});
}

// [any-thread]
vst3::uint32 factory_add_ref(void* factory) { return self(factory)->refCount.AddRef(); }

// The count reaches zero only under the singleton mutex, so the object cannot
// be handed out again between the last decrement and the free.
// [any-thread]
vst3::uint32 factory_release(void* factory) {
  std::lock_guard lock(singletonMutex());
  return vst3::ReleaseCObject(self(factory), [](FactoryObject* last) {
    if (globalFactory == last) globalFactory = nullptr;
  });
}

// [any-thread]
vst3::tresult factory_get_factory_info(void*, vst3::PFactoryInfo* info) {
  if (info == nullptr) return vst3::kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  return BridgeGetFactoryInfo(info->vendor, info->url, info->email, &info->flags);
}

// [any-thread]
vst3::int32 factory_count_classes(void*) { return BridgeCountClasses(); }

// [any-thread]
vst3::tresult factory_get_class_info(void*, vst3::int32 index, vst3::PClassInfo* info) {
  if (info == nullptr) return vst3::kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  vst3::tresult result =
      BridgeGetClassInfo(index, info->cid, &info->cardinality, info->category, info->name);
  // A contained failure may have written part of the record.
  if (result != vst3::kResultOk) std::memset(info, 0, sizeof *info);
  return result;
}

// [main-thread]
vst3::tresult factory_create_instance(void*, const vst3::char8* cid, const vst3::char8* iid,
                                      void** obj) {
  if (obj == nullptr) return vst3::kInvalidArgument;
  *obj = nullptr;
  if (cid == nullptr || iid == nullptr) return vst3::kInvalidArgument;
  vst3::FUnknown* instance = BridgeCreateInstance(cid);
  if (instance == nullptr) return vst3::kNoInterface;
  vst3::tresult result = instance->lpVtbl->queryInterface(instance, iid, obj);
  instance->lpVtbl->release(instance);
  if (result == vst3::kResultOk) return vst3::kResultOk;
  *obj = nullptr;
  return vst3::kNoInterface;
}

// [any-thread]
vst3::tresult factory_get_class_info2(void*, vst3::int32 index, vst3::PClassInfo2* info) {
  if (info == nullptr) return vst3::kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  vst3::tresult result = BridgeGetClassInfo2(index, info->cid, &info->cardinality, info->category,
                                             info->name, &info->classFlags, info->subCategories,
                                             info->vendor, info->version, info->sdkVersion);
  if (result != vst3::kResultOk) std::memset(info, 0, sizeof *info);
  return result;
}

// [any-thread]
vst3::tresult factory_get_class_info_unicode(void*, vst3::int32 index, vst3::PClassInfoW* info) {
  if (info == nullptr) return vst3::kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  vst3::tresult result = BridgeGetClassInfoUnicode(
      index, info->cid, &info->cardinality, info->category, info->name, &info->classFlags,
      info->subCategories, info->vendor, info->version, info->sdkVersion);
  if (result != vst3::kResultOk) std::memset(info, 0, sizeof *info);
  return result;
}

// Nothing the factory does needs the host's context, so none is kept.
// [main-thread]
vst3::tresult factory_set_host_context(void*, vst3::FUnknown*) { return vst3::kResultOk; }

constexpr vst3::IPluginFactory3Vtbl kFactoryVtbl = {
    factory_query_interface,  factory_add_ref,         factory_release,
    factory_get_factory_info, factory_count_classes,   factory_get_class_info,
    factory_create_instance,  factory_get_class_info2, factory_get_class_info_unicode,
    factory_set_host_context,
};

}  // namespace

vst3::IPluginFactory* AcquireFactory() noexcept {
  std::lock_guard lock(singletonMutex());
  if (globalFactory != nullptr) {
    globalFactory->refCount.AddRef();
    return reinterpret_cast<vst3::IPluginFactory*>(globalFactory);
  }
  auto* object = vst3::NewCObject<FactoryObject>();
  if (object == nullptr) return nullptr;
  object->lpVtbl = &kFactoryVtbl;
  globalFactory = object;
  return reinterpret_cast<vst3::IPluginFactory*>(object);
}

}  // namespace zarnek::bridge
