// The process-wide list of plug-in classes and the factory information, and
// the dispatch operations through which the factory reports them.
//
// The class list is published as a whole through an atomic pointer and never
// changed afterwards; readers need no lock. Replaced lists are kept alive for
// the life of the process, so a reader can never hold a freed list.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "framework/plugin/plugin.h"
#include "vst3/constants.h"
#include "vst3/types.h"

namespace zarnek::bridge {

struct FactoryInfo {
  std::string vendor = "Zarnek";
  std::string url = "https://zarnek.example";
  std::string email = "support@zarnek.example";
};

// One registered class, with the descriptor texts the factory reports, taken
// from Info at registration.
struct FactoryClass {
  std::shared_ptr<const plugin::Plugin> plugin;
  vst3::TUID cid;
  std::string name;
  std::string vendor;         // Info::vendor; may be empty (see ClassVendor)
  std::string version;        // Info::version
  std::string subCategories;  // Info::category, e.g. "Fx|Spatial"
};

// The SDK version every class reports: the interface level of the VST 3
// declarations the bridge is written against.
inline constexpr std::string_view kClassSDKVersion = vst3::kVstVersionString;
// No class is distributable: component and controller are one object.
inline constexpr vst3::uint32 kClassFlags = 0;

using PluginList = std::vector<std::shared_ptr<const plugin::Plugin>>;

// Replaces the factory information as a whole.
void SetFactoryInfo(FactoryInfo info);
// The factory information in force.
const FactoryInfo& CurrentFactoryInfo();

// Validates the classes and publishes them as the new class list. On failure
// nothing is published and the earlier list stays in force.
base::Error RegisterClasses(const PluginList& plugins);

// Publishes an empty class list.
void ClearClasses();

// The published classes in registration order (empty before registration).
const std::vector<FactoryClass>& Classes();

// The vendor reported for a class: its own, else the factory vendor.
const std::string& ClassVendor(const FactoryClass& entry);

// The first registered class with this class ID, or null. The class stays
// valid for the life of the process.
const FactoryClass* FindClass(const vst3::TUID& cid);

// Fills the fields whose addresses are not null: vendor (64 bytes), URL (256)
// and e-mail (128) by the 8-bit text-field rule, and 16 (kUnicode) into flags.
// kResultOk, or kResultFalse when a failure was contained.
zarnek::vst3::tresult BridgeGetFactoryInfo(zarnek::vst3::char8* vendor, zarnek::vst3::char8* url,
                                           zarnek::vst3::char8* email, zarnek::vst3::int32* flags);

// The number of published classes.
zarnek::vst3::int32 BridgeCountClasses();

// Fills the class record fields of class `index`: 16-byte cid, cardinality
// kManyInstances, category "Audio Module Class" (32 bytes) and name (64
// bytes). kResultFalse for an index out of range.
zarnek::vst3::tresult BridgeGetClassInfo(zarnek::vst3::int32 index, zarnek::vst3::char8* cid,
                                         zarnek::vst3::int32* cardinality,
                                         zarnek::vst3::char8* category, zarnek::vst3::char8* name);

// As BridgeGetClassInfo, and further: class flags, sub-categories (128
// bytes), vendor (ClassVendor), version and SDK version (64 bytes each), all
// by the 8-bit text-field rule.
zarnek::vst3::tresult BridgeGetClassInfo2(zarnek::vst3::int32 index, zarnek::vst3::char8* cid,
                                          zarnek::vst3::int32* cardinality,
                                          zarnek::vst3::char8* category, zarnek::vst3::char8* name,
                                          zarnek::vst3::uint32* classFlags,
                                          zarnek::vst3::char8* subCategories,
                                          zarnek::vst3::char8* vendor, zarnek::vst3::char8* version,
                                          zarnek::vst3::char8* sdkVersion);

// As BridgeGetClassInfo2 with name, vendor, version and SDK version as UTF-16
// fields of 64 units (UTF-16 text-field rule); category and sub-categories
// stay 8-bit.
zarnek::vst3::tresult BridgeGetClassInfoUnicode(
    zarnek::vst3::int32 index, zarnek::vst3::char8* cid, zarnek::vst3::int32* cardinality,
    zarnek::vst3::char8* category, zarnek::vst3::char16* name, zarnek::vst3::uint32* classFlags,
    zarnek::vst3::char8* subCategories, zarnek::vst3::char16* vendor, zarnek::vst3::char16* version,
    zarnek::vst3::char16* sdkVersion);

}  // namespace zarnek::bridge
