/*
 * Turns the module's plug-in objects into a list of LV2 entries and makes that list visible to
 * other threads in one step. The list is built privately, descriptors are added once the vector
 * has stopped growing, and a single atomic store hands it over. An exception before that store
 * leaves Published() returning an empty list.
 */
#include "lv2/plugin_classes.h"

#include <atomic>
#include <set>
#include <stdexcept>

#include "base/format.h"
#include "lv2/descriptor.h"
#include "lv2/plugin_uri.h"
#include "lv2/presets.h"
#include "lv2/symbols.h"

namespace zarnek::lv2 {

namespace {

// Published once and never freed, so no host thread can reach a freed list.
constinit std::atomic<const ModuleClasses*> published{nullptr};

}  // namespace

void PublishClasses(std::string bundleName, std::string vendor,
                    const std::vector<std::shared_ptr<const plugin::Plugin>>& plugins) {
  auto module = std::make_unique<ModuleClasses>();
  module->bundleName = std::move(bundleName);
  module->vendor = std::move(vendor);
  std::set<plugin::ClassUID> seenIDs;
  // Classes share one bundle directory, so two named "Gain" and "gain!" get gain.ttl and
  // gain_2.ttl.
  SymbolSet fileNames;
  for (std::size_t i = 0; i < plugins.size(); ++i) {
    const std::string label = "register class " + std::to_string(i);
    if (plugins[i] == nullptr) throw std::runtime_error(label + ": plugin is nil");
    plugin::Info info = plugins[i]->GetInfo();
    if (base::Error err = info.ValidateUID())
      throw std::runtime_error(label + ": " + err.Message());
    const plugin::ClassUID uid = info.UID();
    // The URI is derived from this ID, so a repeat would give two plug-ins one URI. The ID is
    // recorded before the support check, so a class left out still occupies it.
    if (!seenIDs.insert(uid).second) {
      throw std::runtime_error(label + ": duplicate class ID for " + base::Quote(info.id));
    }
    std::unique_ptr<plugin::Processor> probe = plugins[i]->CreateProcessor();
    if (probe == nullptr) throw std::runtime_error(label + ": the class made no processor");
    // A class the adapter cannot drive is simply not offered.
    if (Unsupported(*probe)) continue;
    PluginClass entry;
    entry.plugin = plugins[i];
    entry.uri = PluginURI(uid);
    entry.fileName = fileNames.Take(SymbolFor(info.name)) + ".ttl";
    entry.layout = MakePortLayout(*probe);
    entry.presets = MakePresets(*plugins[i], entry.layout);
    // Moved last, because the file name above is still made from info.name.
    entry.info = std::move(info);
    module->classes.push_back(std::move(entry));
  }
  // The descriptors point into the entries, which no longer move.
  for (PluginClass& entry : module->classes) entry.descriptor = MakeDescriptor(entry);
  // The release store pairs with the acquire load in Published(), so a reader that sees the
  // pointer also sees the finished entries.
  published.store(module.release(), std::memory_order_release);
}

const ModuleClasses& Published() {
  static const ModuleClasses* none = new ModuleClasses;
  const ModuleClasses* module = published.load(std::memory_order_acquire);
  return module != nullptr ? *module : *none;
}

}  // namespace zarnek::lv2
