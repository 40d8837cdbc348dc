// A built module shared by the tests of one process, and one instance held
// through the host's three interface pointers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/module.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/factory_interfaces.h"

namespace zarnek::testhost {

class SharedModule {
 public:
  // Opens the module at `path` once per process and keeps it open, as hosts
  // keep the modules they use; later calls share it.
  static const SharedModule& Load(const std::string& path);

  // Null when the module did not open.
  vst3::IPluginFactory* Factory() const { return module_ ? module_->Factory() : nullptr; }
  // The class ID of the class named `name`, if the factory lists it.
  std::optional<vst3::TUID> ClassId(std::string_view name) const;
  // The names of the audio effect classes, in factory order.
  std::vector<std::string> AudioClassNames() const;
  // Why the module did not open.
  const std::string& Error() const { return error_; }

 private:
  explicit SharedModule(const std::string& path);
  std::unique_ptr<host::Module> module_;
  std::string error_;
};

class HostInstance {
 public:
  // createInstance with the IComponent interface ID, then the other two by
  // queryInterface. `result` is createInstance's answer.
  HostInstance(vst3::IPluginFactory* factory, const vst3::TUID& cid);
  ~HostInstance();
  HostInstance(const HostInstance&) = delete;
  HostInstance& operator=(const HostInstance&) = delete;

  explicit operator bool() const { return component != nullptr; }
  // initialize, stereo arrangements, setupProcessing, setActive, setProcessing;
  // false when any step fails.
  bool Start(double sampleRate, vst3::int32 maxBlock);
  // setProcessing(false), setActive(false), terminate.
  void Stop();

  vst3::tresult result = vst3::kNoInterface;
  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
  vst3::IEditController* controller = nullptr;
};

}  // namespace zarnek::testhost
