/*
 * Bridges the C functions of an LV2 descriptor to Instance objects. Instantiate finds the class by
 * its descriptor and hands the host an owning handle; the later calls cast that handle back, and
 * cleanup deletes it. The calls into an instance run inside RecoverFailure, with null handles
 * turned away beforehand.
 */
#include "lv2/descriptor.h"

#include <cstring>
#include <memory>
#include <string>

#include "base/diagnostics.h"
#include "base/fp_env.h"
#include "base/guard.h"
#include "lv2/bundle_export.h"
#include "lv2/instance.h"
#include "lv2/plugin_classes.h"
#include "lv2/state_interface.h"

namespace zarnek::lv2 {

namespace {

// Matches by address, not by URI, so only a descriptor stored in the published classes is
// recognised; a copy of one yields null.
const PluginClass* classOf(const LV2_Descriptor* descriptor) {
  if (descriptor == nullptr) return nullptr;
  for (const PluginClass& c : Published().classes) {
    if (&c.descriptor == descriptor) return &c;
  }
  return nullptr;
}

Instance* instanceOf(LV2_Handle handle) { return static_cast<Instance*>(handle); }

extern "C" {

// [main-thread]
LV2_Handle descriptor_instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char*,
                                  const LV2_Feature* const* features) {
  return base::RecoverFailure<LV2_Handle>("LV2_Descriptor.instantiate", [&]() -> LV2_Handle {
    const PluginClass* pluginClass = classOf(descriptor);
    if (pluginClass == nullptr) return nullptr;
    auto created = Instance::Create(*pluginClass, sampleRate, features);
    if (!created.Ok()) {
      // The C interface can only return null, so the reason for the failure goes to stderr.
      base::WriteToStderr("zarnek: " + pluginClass->info.name + ": " + created.error.Message() +
                          "\n");
      return nullptr;
    }
    // Ownership passes to the host here and ends in descriptor_cleanup.
    return created.value.release();
  });
}

// [audio-thread]
void descriptor_connect_port(LV2_Handle handle, uint32_t port, void* location) {
  if (handle == nullptr) return;
  base::RecoverFailure<void>("LV2_Descriptor.connect_port",
                             [&] { instanceOf(handle)->ConnectPort(port, location); });
}

// [main-thread]
void descriptor_activate(LV2_Handle handle) {
  if (handle == nullptr) return;
  base::RecoverFailure<void>("LV2_Descriptor.activate", [&] {
    // Declared ahead of the call so that it stays in scope until Activate returns.
    base::DefaultFpEnvironment fpEnvironment;
    instanceOf(handle)->Activate();
  });
}

// [audio-thread]
void descriptor_run(LV2_Handle handle, uint32_t sampleCount) {
  if (handle == nullptr) return;
  base::RecoverFailure<void>("LV2_Descriptor.run", [&] {
    base::DefaultFpEnvironment fpEnvironment;
    instanceOf(handle)->Run(sampleCount);
  });
}

// [main-thread]
void descriptor_deactivate(LV2_Handle handle) {
  if (handle == nullptr) return;
  base::RecoverFailure<void>("LV2_Descriptor.deactivate",
                             [&] { instanceOf(handle)->Deactivate(); });
}

// [main-thread]
void descriptor_cleanup(LV2_Handle handle) {
  if (handle == nullptr) return;
  // Runs the Instance destructor, which also terminates a processor that supports it.
  base::RecoverFailure<void>("LV2_Descriptor.cleanup", [&] { delete instanceOf(handle); });
}

// [any-thread]
const void* descriptor_extension_data(const char* uri) {
  if (uri == nullptr) return nullptr;
  return base::RecoverFailure<const void*>("LV2_Descriptor.extension_data", [&]() -> const void* {
    // Compared as text, since the host passes its own copy of the URI.
    if (std::strcmp(uri, LV2_STATE__interface) == 0) {
      return StateInterface();
    }
    if (std::strcmp(uri, ZARNEK_LV2_BUNDLE_URI) == 0) {
      return BundleExport();
    }
    return nullptr;
  });
}

}  // extern "C"

}  // namespace

LV2_Descriptor MakeDescriptor(const PluginClass& pluginClass) {
  // The descriptor borrows the characters of pluginClass.uri, so changing that string later would
  // leave its URI pointer dangling.
  return LV2_Descriptor{pluginClass.uri.c_str(), descriptor_instantiate,   descriptor_connect_port,
                        descriptor_activate,     descriptor_run,           descriptor_deactivate,
                        descriptor_cleanup,      descriptor_extension_data};
}

}  // namespace zarnek::lv2
