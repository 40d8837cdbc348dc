/*
 * Keeps the plugin classes and the factory information, and answers the host's queries about them.
 * A writer builds a complete new object, stores it in the retained lists under one mutex and then
 * publishes its pointer; readers load that pointer without the mutex. Publishing replaces the
 * former object and never edits it, so references handed out earlier stay valid but go on showing
 * the old contents. The Bridge functions copy single fields from the current objects into the
 * caller's buffers.
 */
#include "bridge/registry/class_registry.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

#include "base/format.h"
#include "base/utf.h"
#include "bridge/support/guard.h"
#include "vst3/constants.h"

namespace zarnek::bridge {

namespace {

// Made on first use and never destroyed: std::mutex is not constant-initialised
// everywhere (MinGW-w64), and a load-time constructor may be the first to lock it.
std::mutex& writersMutex() {
  static auto* const mutex = new std::mutex;
  return *mutex;
}
// Null until the first publication; readers then fall back to an empty list or to the default
// information. The release store pairs with the readers' acquire load, so whoever sees the pointer
// also sees the finished object behind it.
constinit std::atomic<const std::vector<FactoryClass>*> publishedClasses{nullptr};
constinit std::atomic<const FactoryInfo*> publishedFactoryInfo{nullptr};

// Every list and factory information ever published, kept for the life of the
// process; never destroyed, so no reader at unload finds a destroyed object.
struct Retained {
  std::vector<std::unique_ptr<const std::vector<FactoryClass>>> lists;
  std::vector<std::unique_ptr<const FactoryInfo>> infos;
};
// Call it with writersMutex held: the vectors have no lock of their own, and two writers could
// otherwise grow them at once.
Retained& retained() {
  static Retained* all = new Retained;
  return *all;
}

const FactoryInfo& defaultFactoryInfo() {
  static const FactoryInfo* defaults = new FactoryInfo;
  return *defaults;
}

// Ownership goes to the retained store before the pointer is published. If push_back throws for
// lack of memory, the previous list is still the current one and no reader has seen the new one.
void publishClasses(std::unique_ptr<const std::vector<FactoryClass>> list) {
  std::lock_guard lock(writersMutex());
  const std::vector<FactoryClass>* raw = list.get();
  retained().lists.push_back(std::move(list));
  publishedClasses.store(raw, std::memory_order_release);
}

const std::vector<FactoryClass>* loadClasses() {
  return publishedClasses.load(std::memory_order_acquire);
}

// The derived UID is the ID's four groups, most significant byte first; the
// host is handed it in the platform's byte order, so it prints the same
// 32 hex digits everywhere.
vst3::TUID toTUID(const plugin::ClassUID& uid) {
  vst3::uint8 groupBytes[16];
  std::memcpy(groupBytes, uid.data(), sizeof groupBytes);
  return vst3::TUIDFromGroupBytes(groupBytes);
}

// The index counts from zero, so an error about the second plugin begins with "register class 1".
std::string classLabel(std::size_t index) { return "register class " + std::to_string(index); }

}  // namespace

// The object is allocated before the lock is taken, which keeps the locked part short. The new
// information replaces the old as a whole; fields are not merged.
void SetFactoryInfo(FactoryInfo info) {
  auto published = std::make_unique<const FactoryInfo>(std::move(info));
  std::lock_guard lock(writersMutex());
  const FactoryInfo* raw = published.get();
  retained().infos.push_back(std::move(published));
  publishedFactoryInfo.store(raw, std::memory_order_release);
}

// Two calls may return different objects when a SetFactoryInfo falls between them. Take the
// reference once when several fields must belong together.
const FactoryInfo& CurrentFactoryInfo() {
  const FactoryInfo* info = publishedFactoryInfo.load(std::memory_order_acquire);
  return info != nullptr ? *info : defaultFactoryInfo();
}

// Replaces the whole class list rather than adding to it. The new list is built privately and
// published only after the last plugin has passed, so an error at any index leaves the former list
// in force. An empty plugin list is an error here; ClearClasses is the way to publish no classes.
base::Error RegisterClasses(const PluginList& plugins) {
  if (plugins.empty()) return base::Error::New("register classes: at least one plugin is required");
  auto list = std::make_unique<std::vector<FactoryClass>>();
  list->reserve(plugins.size());
  // Finds duplicates within this call only. Classes of an earlier registration do not count, since
  // their list is about to be replaced.
  std::set<plugin::ClassUID> seenIDs;
  for (std::size_t i = 0; i < plugins.size(); ++i) {
    const auto& plugin = plugins[i];
    if (plugin == nullptr) return base::Error::New(classLabel(i) + ": plugin is nil");
    plugin::Info info = plugin->GetInfo();
    // The UID is derived only after validation has succeeded, and the check must stay ahead of the
    // call below.
    if (base::Error err = info.ValidateUID()) return base::Error::Wrap(classLabel(i), err);
    plugin::ClassUID uid = info.UID();
    // insert reports false when the UID is already present. With equal IDs at positions 0 and 2,
    // the error names class 2, the later one.
    if (!seenIDs.insert(uid).second) {
      return base::Error::New(classLabel(i) + ": duplicate class ID for " + base::Quote(info.id));
    }
    // The strings are moved out of info, so this must remain its last use in the loop; the
    // duplicate error above still needs info.id.
    list->push_back(FactoryClass{plugin, toTUID(uid), std::move(info.name), std::move(info.vendor),
                                 std::move(info.version), std::move(info.category)});
  }
  publishClasses(std::move(list));
  return {};
}

// Publishes an empty list instead of a null pointer and frees nothing, so entries obtained earlier
// can still be read.
void ClearClasses() { publishClasses(std::make_unique<const std::vector<FactoryClass>>()); }

// The reference is one fixed list: a loop over it is not disturbed by a later registration, but
// does not see it either.
const std::vector<FactoryClass>& Classes() {
  static const std::vector<FactoryClass>* none = new std::vector<FactoryClass>;
  const std::vector<FactoryClass>* list = loadClasses();
  return list != nullptr ? *list : *none;
}

// The fallback is looked up at each call, not at registration, so a later SetFactoryInfo also
// changes the vendor of classes already registered without one.
const std::string& ClassVendor(const FactoryClass& entry) {
  return entry.vendor.empty() ? CurrentFactoryInfo().vendor : entry.vendor;
}

// Scans the list in order, comparing IDs in the platform's byte order as toTUID stored them; a cid
// in another order would not match. Null means that no class has this ID or that none was
// registered.
const FactoryClass* FindClass(const vst3::TUID& cid) {
  const std::vector<FactoryClass>* list = loadClasses();
  if (list == nullptr) return nullptr;
  for (const FactoryClass& entry : *list) {
    if (entry.cid == cid) return &entry;
  }
  return nullptr;
}

vst3::tresult BridgeGetFactoryInfo(vst3::char8* vendor, vst3::char8* url, vst3::char8* email,
                                   vst3::int32* flags) {
  return bridge::RecoverFailureResult("BridgeGetFactoryInfo", [&] {
    // One load serves all three strings, so vendor, URL and e-mail come from the same publication.
    const bridge::FactoryInfo& info = bridge::CurrentFactoryInfo();
    base::CopyStringToChar8(vendor, vst3::kVendorSize, info.vendor);
    base::CopyStringToChar8(url, vst3::kURLSize, info.url);
    base::CopyStringToChar8(email, vst3::kEmailSize, info.email);
    if (flags != nullptr) *flags = vst3::kUnicode;
    return vst3::kResultOk;
  });
}

// The count describes the list at this moment. A registration before the next query can change it,
// which is why classAt checks the index again.
vst3::int32 BridgeCountClasses() {
  return bridge::RecoverFailure<vst3::int32>(
      "BridgeCountClasses", [] { return static_cast<vst3::int32>(bridge::Classes().size()); });
}

namespace {

// The class at `index`, or null when there is none.
const bridge::FactoryClass* classAt(vst3::int32 index) {
  const std::vector<bridge::FactoryClass>& classes = bridge::Classes();
  // The sign is tested before the cast, which would turn -1 into a huge unsigned value. With two
  // classes, 0 and 1 are valid and 2 gives null.
  if (index < 0 || static_cast<std::size_t>(index) >= classes.size()) return nullptr;
  return &classes[static_cast<std::size_t>(index)];
}

// The fields PClassInfo, PClassInfo2 and PClassInfoW share, except the name.
void putClassHead(const bridge::FactoryClass& entry, vst3::char8* cid, vst3::int32* cardinality,
                  vst3::char8* category) {
  // A null cid or cardinality pointer is skipped, so the caller can leave out either. The category
  // written below is the same constant for every class; the plugin's own category is not used
  // here.
  if (cid != nullptr) std::memcpy(cid, entry.cid.bytes, sizeof entry.cid.bytes);
  if (cardinality != nullptr) *cardinality = vst3::kManyInstances;
  base::CopyStringToChar8(category, vst3::kCategorySize, vst3::kVstAudioEffectClass);
}

// Callers pass the same size constants as for the 8-bit fields, not doubled for the wider
// characters. The size must not be negative, because the cast would make it enormous.
void putUTF16Field(vst3::char16* field, vst3::int32 size, std::string_view text) {
  base::PutUTF16(field, static_cast<std::size_t>(size), text);
}

}  // namespace

vst3::tresult BridgeGetClassInfo(vst3::int32 index, vst3::char8* cid, vst3::int32* cardinality,
                                 vst3::char8* category, vst3::char8* name) {
  return bridge::RecoverFailureResult("BridgeGetClassInfo", [&] {
    const bridge::FactoryClass* entry = classAt(index);
    // An index outside the list returns kResultFalse before anything is written, so the caller's
    // buffers keep their contents.
    if (entry == nullptr) return vst3::kResultFalse;
    putClassHead(*entry, cid, cardinality, category);
    base::CopyStringToChar8(name, vst3::kNameSize, entry->name);
    return vst3::kResultOk;
  });
}

vst3::tresult BridgeGetClassInfo2(vst3::int32 index, vst3::char8* cid, vst3::int32* cardinality,
                                  vst3::char8* category, vst3::char8* name,
                                  vst3::uint32* classFlags, vst3::char8* subCategories,
                                  vst3::char8* vendor, vst3::char8* version,
                                  vst3::char8* sdkVersion) {
  return bridge::RecoverFailureResult("BridgeGetClassInfo2", [&] {
    const bridge::FactoryClass* entry = classAt(index);
    if (entry == nullptr) return vst3::kResultFalse;
    putClassHead(*entry, cid, cardinality, category);
    base::CopyStringToChar8(name, vst3::kNameSize, entry->name);
    if (classFlags != nullptr) *classFlags = bridge::kClassFlags;
    base::CopyStringToChar8(subCategories, vst3::kSubCategoriesSize, entry->subCategories);
    base::CopyStringToChar8(vendor, vst3::kVendorSize, bridge::ClassVendor(*entry));
    base::CopyStringToChar8(version, vst3::kVersionSize, entry->version);
    base::CopyStringToChar8(sdkVersion, vst3::kVersionSize, bridge::kClassSDKVersion);
    return vst3::kResultOk;
  });
}

// Gives the same data as BridgeGetClassInfo2, but name, vendor, version and SDK version are
// written as UTF-16; category and subcategories stay 8-bit. A field added to one of the two
// functions usually belongs in the other as well.
vst3::tresult BridgeGetClassInfoUnicode(vst3::int32 index, vst3::char8* cid,
                                        vst3::int32* cardinality, vst3::char8* category,
                                        vst3::char16* name, vst3::uint32* classFlags,
                                        vst3::char8* subCategories, vst3::char16* vendor,
                                        vst3::char16* version, vst3::char16* sdkVersion) {
  return bridge::RecoverFailureResult("BridgeGetClassInfoUnicode", [&] {
    const bridge::FactoryClass* entry = classAt(index);
    if (entry == nullptr) return vst3::kResultFalse;
    putClassHead(*entry, cid, cardinality, category);
    putUTF16Field(name, vst3::kNameSize, entry->name);
    if (classFlags != nullptr) *classFlags = bridge::kClassFlags;
    base::CopyStringToChar8(subCategories, vst3::kSubCategoriesSize, entry->subCategories);
    putUTF16Field(vendor, vst3::kVendorSize, bridge::ClassVendor(*entry));
    putUTF16Field(version, vst3::kVersionSize, entry->version);
    putUTF16Field(sdkVersion, vst3::kVersionSize, bridge::kClassSDKVersion);
    return vst3::kResultOk;
  });
}

}  // namespace zarnek::bridge
