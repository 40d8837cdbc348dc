// A test class whose editor does what the running test scripts and records
// what the bridge asks of it. One script and one log per process; each test
// starts from fresh ones (ResetProbe).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/registry/class_registry.h"
#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"
#include "framework/plugin/editor.h"
#include "vst3/types.h"

namespace zarnek::editortest {

using plugin::EditorContext;
using plugin::EditorKey;
using plugin::EditorSize;

// Provides two plugin classes for the editor tests: one whose editor obeys probeScript and reports
// to probeLog, and one with no editor. RegisterProbeClasses publishes both and returns their ids.
// An instance of the probe class runs a ProbeProcessor, whose CreateEditor reads the script to
// choose between no editor, a bare one and a full one. The editor reads the script again on later
// calls, so a test can change its behaviour while the view is open. Destructors count into the log
// too, so objects have to be gone before it is reset for the next test.
struct Script {
  EditorSize initial{200, 100};
  bool full = true;  // resizable, scalable and taking input
  // Wins over full, because CreateEditor tests it first and returns null.
  bool noEditor = false;
  // Ends Attach with an error value, where throwInAttach ends it with an exception. With both set,
  // the throw comes first.
  bool attachFails = false;
  bool throwInAttach = false;
  bool throwInResize = false;
  bool throwInKey = false;
  bool resizeFails = false;
  // The size ConstrainSize answers with; when empty, the proposed size passes through unchanged.
  std::optional<EditorSize> constrainTo;
  // Run inside the editor's Attach and OnKey, with its context.
  std::function<void(EditorContext&)> duringAttach;
  std::function<void(EditorContext&)> duringKey;
};

struct Log {
  // Counted on entry to Attach, so attempts that then fail or throw are included.
  int attaches = 0;
  int removes = 0;
  int editorsDestroyed = 0;
  int processorsDestroyed = 0;
  // A size refused through resizeFails is still logged here, while one that hits throwInResize is
  // not.
  std::vector<EditorSize> resizes;
  std::vector<float> scales;
  std::vector<bool> focus;
  std::vector<std::pair<EditorKey, bool>> keys;
  std::vector<float> wheels;
  std::string platform;
  std::uintptr_t parent = 0;
  // A copy of the last editor's context, for calls made outside a view call.
  std::optional<EditorContext> context;
};

// Being inline, these two are single objects shared by every source file of the program that
// includes this header.
inline Script probeScript;
inline Log probeLog;

// Assigning new values also drops the stored callbacks and the context copy, along with whatever
// they captured.
inline void ResetProbe() {
  probeScript = Script{};
  probeLog = Log{};
}

class ProbeEditor : public plugin::EditorView {
 public:
  // The editor keeps a reference, so the caller's context must outlive it, while the log takes a
  // copy that does not depend on the editor.
  explicit ProbeEditor(EditorContext& context) : context_(context) { probeLog.context = context; }
  ~ProbeEditor() override { ++probeLog.editorsDestroyed; }

  bool SupportsPlatform(plugin::EditorPlatform platform) override {
    return platform == "X11EmbedWindowID";
  }
  base::Error Attach(plugin::EditorPlatform platform, std::uintptr_t parent) override {
    ++probeLog.attaches;
    probeLog.platform = std::string(platform);
    probeLog.parent = parent;
    // Runs ahead of the planned faults, so a test can use the context in an attach that goes on to
    // fail.
    if (probeScript.duringAttach) probeScript.duringAttach(context_);
    if (probeScript.throwInAttach) throw std::runtime_error("attach exploded");
    if (probeScript.attachFails) return base::Error::New("no window");
    return {};
  }
  EditorSize InitialSize() override { return probeScript.initial; }
  base::Error Resize(EditorSize size) override {
    if (probeScript.throwInResize) throw std::runtime_error("resize exploded");
    probeLog.resizes.push_back(size);
    if (probeScript.resizeFails) return base::Error::New("too big");
    return {};
  }
  void Remove() override { ++probeLog.removes; }

 protected:
  EditorContext& context_;
};

// Adds the resizing, scaling and input interfaces, none of which a bare ProbeEditor offers;
// Script::full decides which of the two a view gets.
class FullEditor final : public ProbeEditor,
                         public plugin::ResizableEditor,
                         public plugin::ScalableEditor,
                         public plugin::EditorInput {
 public:
  using ProbeEditor::ProbeEditor;
  EditorSize ConstrainSize(EditorSize proposed) override {
    return probeScript.constrainTo.value_or(proposed);
  }
  base::Error SetScaleFactor(float factor) override {
    probeLog.scales.push_back(factor);
    return {};
  }
  void OnFocus(bool focused) override { probeLog.focus.push_back(focused); }
  bool OnKey(EditorKey key, bool down) override {
    if (probeScript.throwInKey) throw std::runtime_error("key exploded");
    if (probeScript.duringKey) probeScript.duringKey(context_);
    // Touches the editor after the context call: the view must still exist.
    probeLog.keys.emplace_back(key, down);
    // Only the character 'a' is reported as handled. Other keys are logged as well but answered
    // with false, so both answers can be tested.
    return key.Character == 'a';
  }
  bool OnWheel(float distance) override {
    probeLog.wheels.push_back(distance);
    // A positive distance counts as handled; zero and negative ones are logged and turned down.
    return distance > 0;
  }
};

class ProbeProcessor final : public plugin::BaseProcessor, public plugin::EditorProvider {
 public:
  // Parameter 0 is the only one added, so any other id can serve a test as an unknown parameter.
  ProbeProcessor() { Parameters().Add({param::New(0, "Level").Range(0, 100).Default(50).Build()}); }
  ~ProbeProcessor() override { ++probeLog.processorsDestroyed; }
  void ProcessAudio(process::Context&) override {}
  std::unique_ptr<plugin::EditorView> CreateEditor(EditorContext& context) override {
    if (probeScript.noEditor) return nullptr;
    if (probeScript.full) return std::make_unique<FullEditor>(context);
    return std::make_unique<ProbeEditor>(context);
  }
};

class PlainProcessor final : public plugin::BaseProcessor {
 public:
  void ProcessAudio(process::Context&) override {}
};

// P is the processor type to run, and each CreateProcessor call makes a new P that the caller
// owns.
template <class P>
class ProbeClass final : public plugin::Plugin {
 public:
  ProbeClass(std::string id, std::string name) : id_(std::move(id)), name_(std::move(name)) {}
  plugin::Info GetInfo() const override { return {id_, name_, "1.0.0", "Zarnek", "Fx"}; }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<P>();
  }

 private:
  std::string id_;
  std::string name_;
};

inline vst3::TUID ClassIdOf(const plugin::Plugin& plugin) {
  plugin::ClassUID uid = plugin.GetInfo().UID();
  vst3::TUID cid;
  // The copy runs for the length of uid, so a ClassUID must not be longer than the byte array in
  // TUID.
  std::copy(uid.begin(), uid.end(), cid.bytes);
  return cid;
}

// Publishes the probe class and a class without an editor.
struct ProbeClasses {
  vst3::TUID probe;
  vst3::TUID plain;
};
inline ProbeClasses RegisterProbeClasses() {
  auto probe = std::make_shared<ProbeClass<ProbeProcessor>>("com.velloran.test.editor-probe",
                                                            "Editor Probe");
  auto plain =
      std::make_shared<ProbeClass<PlainProcessor>>("com.velloran.test.no-editor", "No Editor");
  bridge::RegisterClasses({probe, plain});
  return {ClassIdOf(*probe), ClassIdOf(*plain)};
}

}  // namespace zarnek::editortest
