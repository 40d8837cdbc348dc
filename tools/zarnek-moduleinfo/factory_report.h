// What a loaded module's factory reports about itself and its classes, read
// as a host reads it: IPluginFactory always, and per class the richest record
// the factory answers (IPluginFactory3's Unicode record, else
// IPluginFactory2's, else the plain one).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vst3/factory_interfaces.h"
#include "vst3/types.h"

namespace zarnek::moduleinfo {

struct ClassReport {
  vst3::TUID cid{};
  std::string category;
  std::string name;
  std::int32_t cardinality = 0;
  // From PClassInfo2 or PClassInfoW; empty (and zero) for a factory that
  // answers neither.
  bool detailed = false;
  std::uint32_t classFlags = 0;
  std::string subCategories;  // "Fx|Spatial"
  std::string vendor;
  std::string version;
  std::string sdkVersion;
};

struct FactoryReport {
  std::string vendor;
  std::string url;
  std::string email;
  std::int32_t flags = 0;
  std::vector<ClassReport> classes;
};

// Reads the factory's information and every class it counts. A class whose
// record the factory refuses is left out, as a host leaves it out.
FactoryReport ReadFactory(vst3::IPluginFactory* factory);

}  // namespace zarnek::moduleinfo
