// The base of every interface table (FUnknown), the plug-in base that
// components and controllers share, and the host application a host hands
// to initialize.
#pragma once

#include "vst3/records.h"
#include "vst3/types.h"

// An interface pointer points at an object whose first word is its table;
// every method takes that pointer first. Our own objects fill these tables,
// and our hosts and tests call through them.
//
// In every table the self parameter is `void*`. A caller holding any
// interface calls any slot (an inherited addRef or initialize too) through a
// pointer of exactly the type the function was defined with, so no call goes
// through a mismatched function type; each definition converts self back to
// the object it implements.

// Slots 0-2 of every table: queryInterface, addRef and release, each [any-thread].
#define ZARNEK_VST3_FUNKNOWN_SLOTS                                                        \
  ::zarnek::vst3::tresult (*queryInterface)(void* self, const ::zarnek::vst3::char8* iid, \
                                            void** obj);                                  \
  ::zarnek::vst3::uint32 (*addRef)(void* self);                                           \
  ::zarnek::vst3::uint32 (*release)(void* self);

// Slots 3-4 of IPluginBase and the interfaces derived from it: initialize and
// terminate, both [main-thread].
#define ZARNEK_VST3_PLUGINBASE_SLOTS                                                    \
  ::zarnek::vst3::tresult (*initialize)(void* self, ::zarnek::vst3::FUnknown* context); \
  ::zarnek::vst3::tresult (*terminate)(void* self);

extern "C" {

namespace zarnek::vst3 {

struct FUnknown;
struct FUnknownVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
};
struct FUnknown {
  const FUnknownVtbl* lpVtbl;
};

struct IPluginBase;
struct IPluginBaseVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  ZARNEK_VST3_PLUGINBASE_SLOTS
};
struct IPluginBase {
  const IPluginBaseVtbl* lpVtbl;
};

struct IHostApplication;
struct IHostApplicationVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [main-thread]
  tresult (*getName)(void* self, char16* name);
  // [main-thread]
  tresult (*createInstance)(void* self, char8* cid, char8* iid, void** obj);
};
struct IHostApplication {
  const IHostApplicationVtbl* lpVtbl;
};

}  // namespace zarnek::vst3

}  // extern "C"

namespace zarnek::vst3 {

// Interface IDs by the four 32-bit groups of the published ID; the platform
// decides their byte order in memory.
inline constexpr TUID IID_FUnknown = TUIDFromGroups(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
inline constexpr TUID IID_IPluginBase =
    TUIDFromGroups(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
inline constexpr TUID IID_IHostApplication =
    TUIDFromGroups(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

// Slot counts, checked against the tables above.
static_assert(sizeof(FUnknownVtbl) == 3 * sizeof(void*));
static_assert(sizeof(IPluginBaseVtbl) == 5 * sizeof(void*));
static_assert(sizeof(IHostApplicationVtbl) == 5 * sizeof(void*));

}  // namespace zarnek::vst3
