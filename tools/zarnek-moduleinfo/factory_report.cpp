/*
 * Collects a plug-in factory's own record and those of its classes into plain strings and numbers
 * that do not refer back to the module. ReadFactory asks for the two newer factory interfaces
 * once, holds them while it walks the classes, and releases them on return. Each class starts from
 * its plain record, which a richer one then overwrites where the factory has it. Function pointers
 * in the tables are tested for null before they are called.
 */
#include "factory_report.h"
#include "host/query_interface.h"

#include <cstring>

#include "base/utf.h"
#include "vst3/records.h"

namespace zarnek::moduleinfo {

namespace {

// The text of a fixed 8-bit field, up to its first zero byte.
template <std::size_t N>
std::string text(const vst3::char8 (&field)[N]) {
  // A field filled to its last byte has no zero, so the search stops at N.
  return std::string(field, strnlen(field, N));
}

template <std::size_t N>
std::string text(const vst3::char16 (&field)[N]) {
  return base::TakeUTF16(field, N);
}

// The factory's answer to queryInterface for `iid`, or null.
template <class Interface>
Interface* query(vst3::IPluginFactory* factory, const vst3::TUID& iid) {
  auto* answer = host::QueryInterface<Interface>(factory, iid);
  // An answer without a function table counts as none, so callers need to test only the pointer
  // itself.
  return answer != nullptr && answer->lpVtbl != nullptr ? answer : nullptr;
}

// Releases the reference queryInterface took, when the scope ends.
template <class Interface>
struct Held {
  // Owned: a copy would release the same reference twice, hence the deleted copy operations. Null
  // is allowed and releases nothing.
  Interface* ptr;
  explicit Held(Interface* p) : ptr(p) {}
  ~Held() {
    if (ptr != nullptr && ptr->lpVtbl->release != nullptr) ptr->lpVtbl->release(ptr);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

// Serves both PClassInfoW and PClassInfo2; the overloads of text() pick the conversion for each
// field's character type. The class ID is left as the plain record gave it.
template <class Record>
void takeDetails(ClassReport& report, const Record& info) {
  report.name = text(info.name);
  report.category = text(info.category);
  report.cardinality = info.cardinality;
  report.detailed = true;
  report.classFlags = info.classFlags;
  report.subCategories = text(info.subCategories);
  report.vendor = text(info.vendor);
  report.version = text(info.version);
  report.sdkVersion = text(info.sdkVersion);
}

}  // namespace

FactoryReport ReadFactory(vst3::IPluginFactory* factory) {
  FactoryReport report;
  const auto* table = factory->lpVtbl;
  // If the factory refuses this record, the report keeps its empty strings and zero flags and the
  // classes are still read.
  vst3::PFactoryInfo info{};
  if (table->getFactoryInfo != nullptr &&
      table->getFactoryInfo(factory, &info) == vst3::kResultOk) {
    report.vendor = text(info.vendor);
    report.url = text(info.url);
    report.email = text(info.email);
    report.flags = info.flags;
  }
  Held factory2(query<vst3::IPluginFactory2>(factory, vst3::IID_IPluginFactory2));
  Held factory3(query<vst3::IPluginFactory3>(factory, vst3::IID_IPluginFactory3));
  // A count of zero or less yields no classes.
  const vst3::int32 count = table->countClasses != nullptr ? table->countClasses(factory) : 0;
  for (vst3::int32 i = 0; i < count; ++i) {
    vst3::PClassInfo plain{};
    if (table->getClassInfo == nullptr ||
        table->getClassInfo(factory, i, &plain) != vst3::kResultOk) {
      // Skipping means a position in `report.classes` can differ from the factory's index `i`.
      continue;
    }
    ClassReport entry;
    entry.cid = vst3::TUIDFromBytes(plain.cid);
    entry.name = text(plain.name);
    entry.category = text(plain.category);
    entry.cardinality = plain.cardinality;
    vst3::PClassInfoW unicode{};
    vst3::PClassInfo2 info2{};
    // A factory that has the interface but refuses this class still gets the second try below; if
    // that fails too, the plain values stand and `detailed` stays false.
    if (factory3.ptr != nullptr && factory3.ptr->lpVtbl->getClassInfoUnicode != nullptr &&
        factory3.ptr->lpVtbl->getClassInfoUnicode(factory3.ptr, i, &unicode) == vst3::kResultOk) {
      takeDetails(entry, unicode);
    } else if (factory2.ptr != nullptr && factory2.ptr->lpVtbl->getClassInfo2 != nullptr &&
               factory2.ptr->lpVtbl->getClassInfo2(factory2.ptr, i, &info2) == vst3::kResultOk) {
      takeDetails(entry, info2);
    }
    report.classes.push_back(std::move(entry));
  }
  return report;
}

}  // namespace zarnek::moduleinfo
