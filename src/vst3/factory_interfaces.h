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

// Interface IDs as stored in memory on this platform: each of the four
// 32-bit groups of the published ID, most significant byte first.
inline constexpr TUID IID_IPluginFactory{{0x7A, 0x4D, 0x81, 0x1C, 0x52, 0x11, 0x4A, 0x1F, 0xAE,
                                          0xD9, 0xD2, 0xEE, 0x0B, 0x43, 0xBF, 0x9F}};
inline constexpr TUID IID_IPluginFactory2{{0x00, 0x07, 0xB6, 0x50, 0xF2, 0x4B, 0x4C, 0x0B, 0xA4,
                                           0x64, 0xED, 0xB9, 0xF0, 0x0B, 0x2A, 0xBB}};
inline constexpr TUID IID_IPluginFactory3{{0x45, 0x55, 0xA2, 0xAB, 0xC1, 0x23, 0x4E, 0x57, 0x9B,
                                           0x12, 0x29, 0x10, 0x36, 0x87, 0x89, 0x31}};

// Slot counts, checked against the tables above.
static_assert(sizeof(IPluginFactoryVtbl) == 7 * sizeof(void*));
static_assert(sizeof(IPluginFactory2Vtbl) == 8 * sizeof(void*));
static_assert(sizeof(IPluginFactory3Vtbl) == 10 * sizeof(void*));

}  // namespace zarnek::vst3
