// A VST 3 module loaded as a host loads it: the system's loader, the module
// entry (ModuleEntry on Linux, bundleEntry on macOS, InitDll on Windows),
// GetPluginFactory, and the factory's class list; on the way out the
// factory's release, the module exit and unloading.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "host/library.h"
#include "vst3/factory_interfaces.h"

namespace zarnek::host {

struct ClassEntry {
  int index = 0;
  vst3::TUID cid{};
  std::string name;
  std::string category;
  std::int32_t cardinality = 0;
  // From PClassInfo2 when the factory offers it; empty otherwise.
  std::string subCategories, vendor, version, sdkVersion;
};

struct FactoryDescription {
  std::string vendor, url, email;
  std::int32_t flags = 0;
};

class Module {
 public:
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  ~Module();

  // Opens a bundle folder (Name.vst3) or the module file inside it.
  static base::Result<std::unique_ptr<Module>> Open(
      const std::string& path, Library::OnClose onClose = Library::OnClose::StayMapped);

  const std::string& Path() const { return path_; }
  const std::string& BinaryPath() const { return binary_; }
  vst3::IPluginFactory* Factory() const { return factory_; }
  const FactoryDescription& Description() const { return description_; }
  const std::vector<ClassEntry>& Classes() const { return classes_; }
  // The class ID of the class named `name`.
  std::optional<vst3::TUID> ClassId(std::string_view name) const;
  // The audio effect classes (category "Audio Module Class").
  std::vector<const ClassEntry*> AudioClasses() const;
  // The class named `name`, or the first audio class when `name` is empty.
  base::Result<const ClassEntry*> FindAudioClass(const std::string& name) const;

 private:
  Module(const std::string& path, Library::OnClose onClose);
  base::Error readFactory();

  std::string path_;
  std::string binary_;
  Library library_;
  bool (*exit_)() = nullptr;
  vst3::IPluginFactory* factory_ = nullptr;
  FactoryDescription description_;
  std::vector<ClassEntry> classes_;
};

// The TUID as the 32 upper-case hexadecimal digits of its four groups, the
// form hosts print on every platform.
std::string FormatTUID(const vst3::TUID& id);

}  // namespace zarnek::host
