// A VST 3 module loaded as a host loads it: dlopen, ModuleEntry,
// GetPluginFactory; and on the way out the factory's release, ModuleExit and
// dlclose.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "vst3/interfaces.h"

namespace sondrel::render {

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
  static base::Result<std::unique_ptr<Module>> Open(const std::string& path);

  const std::string& Path() const { return path_; }
  const std::string& BinaryPath() const { return binary_; }
  vst3::IPluginFactory* Factory() const { return factory_; }
  const FactoryDescription& Description() const { return description_; }
  const std::vector<ClassEntry>& Classes() const { return classes_; }
  // The audio effect classes (category "Audio Module Class").
  std::vector<const ClassEntry*> AudioClasses() const;
  // The class named `name`, or the first audio class when `name` is empty.
  base::Result<const ClassEntry*> FindAudioClass(const std::string& name) const;

 private:
  Module() = default;
  base::Error readFactory();

  std::string path_;
  std::string binary_;
  void* handle_ = nullptr;
  bool (*exit_)() = nullptr;
  vst3::IPluginFactory* factory_ = nullptr;
  FactoryDescription description_;
  std::vector<ClassEntry> classes_;
};

// The bundle's module file for `path`: the path itself when it is a file, or
// Contents/<platform folder>/<stem> inside a bundle folder.
std::string ModuleBinaryPath(const std::string& path);

// The TUID as 32 upper-case hexadecimal digits.
std::string FormatTUID(const vst3::TUID& id);

}  // namespace sondrel::render
