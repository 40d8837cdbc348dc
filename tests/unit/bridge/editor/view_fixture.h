// One probe instance created through the factory entry and its controller,
// with the view calls a host makes, all through the interface tables.
#pragma once

#include <gtest/gtest.h>

#include "bridge/dispatch/create_instance.h"
#include "bridge/editor/uitimer/uitimer.h"
#include "editor_probe.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/view_interfaces.h"

namespace zarnek::editortest {

inline constexpr char kX11[] = "X11EmbedWindowID";

// Plays the module's start-up: the timer table (which editor timers on the
// system's loop need), then the classes.
inline const ProbeClasses& Classes() {
  static const ProbeClasses classes = [] {
    uitimer::CreateTimerTable();
    return RegisterProbeClasses();
  }();
  return classes;
}

// The host's references to one instance: the component and its controller.
class HostInstance {
 public:
  explicit HostInstance(const vst3::TUID& cid) {
    component =
        reinterpret_cast<vst3::IComponent*>(bridge::BridgeCreateInstance(vst3::AsChar8(cid)));
    EXPECT_NE(component, nullptr);
    void* obtained = nullptr;
    component->lpVtbl->queryInterface(component, vst3::AsChar8(vst3::IID_IEditController),
                                      &obtained);
    controller = static_cast<vst3::IEditController*>(obtained);
  }
  ~HostInstance() { Release(); }
  HostInstance(const HostInstance&) = delete;
  HostInstance& operator=(const HostInstance&) = delete;

  vst3::IPlugView* CreateView(const char* name = "editor") {
    return controller->lpVtbl->createView(controller, name);
  }
  // Drops the host's two references (the instance lives on while a view holds it).
  void Release() {
    if (controller != nullptr) controller->lpVtbl->release(controller);
    if (component != nullptr) component->lpVtbl->release(component);
    controller = nullptr;
    component = nullptr;
  }

  vst3::IComponent* component = nullptr;
  vst3::IEditController* controller = nullptr;
};

// The IPlugView methods as a host calls them.
struct View {
  vst3::IPlugView* p;
  vst3::tresult Attached(void* parent, const char* type = kX11) {
    return p->lpVtbl->attached(p, parent, type);
  }
  vst3::tresult Removed() { return p->lpVtbl->removed(p); }
  vst3::tresult GetSize(vst3::ViewRect* r) { return p->lpVtbl->getSize(p, r); }
  vst3::tresult OnSize(vst3::ViewRect* r) { return p->lpVtbl->onSize(p, r); }
  vst3::tresult Check(vst3::ViewRect* r) { return p->lpVtbl->checkSizeConstraint(p, r); }
  vst3::tresult SetFrame(vst3::IPlugFrame* f) { return p->lpVtbl->setFrame(p, f); }
  vst3::tresult KeyDown(char16_t key) { return p->lpVtbl->onKeyDown(p, key, 0, 0); }
  vst3::uint32 AddRef() { return p->lpVtbl->addRef(p); }
  vst3::uint32 Release() { return p->lpVtbl->release(p); }
};

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Classes();
    ResetProbe();
  }
  void TearDown() override { ResetProbe(); }
};

// A native parent handle; the probe only records it.
inline void* const kParent = reinterpret_cast<void*>(std::uintptr_t{0x2a});

}  // namespace zarnek::editortest
