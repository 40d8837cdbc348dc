// The plug-in factory a module hands out, in its three generations.
#pragma once

#include "vst3/base_interfaces.h"
#include "vst3/records.h"
#include "vst3/types.h"

// Slots 3-6 of IPluginFactory and the interfaces derived from it: getFactoryInfo,
// countClasses and getClassInfo [any-thread], createInstance [main-thread].
#define ZARNEK_VST3_PLUGINFACTORY_SLOTS                                                      \
  ::zarnek::vst3::tresult (*getFactoryInfo)(void* self, ::zarnek::vst3::PFactoryInfo* info); \
  ::zarnek::vst3::int32 (*countClasses)(void* self);                                         \
  ::zarnek::vst3::tresult (*getClassInfo)(void* self, ::zarnek::vst3::int32 index,           \
                                          ::zarnek::vst3::PClassInfo* info);                 \
  ::zarnek::vst3::tresult (*createInstance)(void* self, const ::zarnek::vst3::char8* cid,    \
                                            const ::zarnek::vst3::char8* iid, void** obj);

extern "C" {

namespace zarnek::vst3 {

struct IPluginFactory;
struct IPluginFactoryVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  ZARNEK_VST3_PLUGINFACTORY_SLOTS
};
struct IPluginFactory {
  const IPluginFactoryVtbl* lpVtbl;
};

struct IPluginFactory2;
struct IPluginFactory2Vtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  ZARNEK_VST3_PLUGINFACTORY_SLOTS
  // [any-thread]
  tresult (*getClassInfo2)(void* self, int32 index, PClassInfo2* info);
};
struct IPluginFactory2 {
  const IPluginFactory2Vtbl* lpVtbl;
};

struct IPluginFactory3;
struct IPluginFactory3Vtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  ZARNEK_VST3_PLUGINFACTORY_SLOTS
  // [any-thread]
  tresult (*getClassInfo2)(void* self, int32 index, PClassInfo2* info);
  // [any-thread]
  tresult (*getClassInfoUnicode)(void* self, int32 index, PClassInfoW* info);
  // [main-thread]
  tresult (*setHostContext)(void* self, FUnknown* context);
};
struct IPluginFactory3 {
  const IPluginFactory3Vtbl* lpVtbl;
};

}  // namespace zarnek::vst3

}  // extern "C"

namespace zarnek::vst3 {

// Interface IDs by the four 32-bit groups of the published ID; the platform
// decides their byte order in memory.
inline constexpr TUID IID_IPluginFactory =
    TUIDFromGroups(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
inline constexpr TUID IID_IPluginFactory2 =
    TUIDFromGroups(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
inline constexpr TUID IID_IPluginFactory3 =
    TUIDFromGroups(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

// Slot counts, checked against the tables above.
static_assert(sizeof(IPluginFactoryVtbl) == 7 * sizeof(void*));
static_assert(sizeof(IPluginFactory2Vtbl) == 8 * sizeof(void*));
static_assert(sizeof(IPluginFactory3Vtbl) == 10 * sizeof(void*));

}  // namespace zarnek::vst3
