// A test class whose editor does what the running test scripts and records
// what the bridge asks of it. One script and one log per process; each test
// starts from fresh ones (ResetProbe).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/registry/class_registry.h"
#include "framework/bus/builder.h"
#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"
#include "framework/plugin/editor.h"
#include "vst3/types.h"

namespace zarnek::editortest {

using plugin::EditorContext;
using plugin::EditorKey;
using plugin::EditorSize;

struct Script {
  EditorSize initial{200, 100};
  bool full = true;  // resizable, scalable and taking input
  bool noEditor = false;
  bool attachFails = false;
  bool throwInAttach = false;
  bool throwInResize = false;
  bool throwInKey = false;
  bool throwInChange = false;
  bool resizeFails = false;
  std::optional<EditorSize> constrainTo;
  // Run inside the editor's Attach and OnKey, with its context.
  std::function<void(EditorContext&)> duringAttach;
  std::function<void(EditorContext&)> duringKey;
  // When set, Attach starts a 1 ms timer of the editor's whose ticks run it.
  std::function<void(EditorContext&)> duringTick;
};

// One ParameterChanged call: which listening editor (1 for the first made
// since ResetProbe), the parameter and the value.
struct Change {
  int editor;
  std::uint32_t id;
  double value;
  bool operator==(const Change&) const = default;
};
inline void PrintTo(const Change& c, std::ostream* os) {
  *os << "{editor " << c.editor << ", id " << c.id << ", " << c.value << "}";
}

struct Log {
  int attaches = 0;
  int removes = 0;
  int ticks = 0;
  int editorsDestroyed = 0;
  int processorsDestroyed = 0;
  std::vector<EditorSize> resizes;
  std::vector<float> scales;
  std::vector<bool> focus;
  std::vector<std::pair<EditorKey, bool>> keys;
  std::vector<float> wheels;
  std::string platform;
  std::uintptr_t parent = 0;
  // A copy of the last editor's context, for calls made outside a view call.
  std::optional<EditorContext> context;
  // What the listening editors were told, in order, and how often one was
  // told while inside its own OnKey.
  int listeners = 0;
  std::vector<Change> changes;
  int changesInsideKey = 0;
};

inline Script probeScript;
inline Log probeLog;

inline void ResetProbe() {
  probeScript = Script{};
  probeLog = Log{};
}

class ProbeEditor : public plugin::EditorView {
 public:
  explicit ProbeEditor(EditorContext& context) : context_(context) { probeLog.context = context; }
  ~ProbeEditor() override { ++probeLog.editorsDestroyed; }

  bool SupportsPlatform(plugin::EditorPlatform platform) override {
    return platform == "X11EmbedWindowID";
  }
  base::Error Attach(plugin::EditorPlatform platform, std::uintptr_t parent) override {
    ++probeLog.attaches;
    probeLog.platform = std::string(platform);
    probeLog.parent = parent;
    if (probeScript.duringAttach) probeScript.duringAttach(context_);
    if (probeScript.duringTick) {
      (void)context_.StartTimer(1000000, [this] {
        probeScript.duringTick(context_);
        // Touches the editor after the context call: the view must still exist.
        probeLog.ticks = ++ticks_;
      });
    }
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
  int ticks_ = 0;
};

class FullEditor : public ProbeEditor,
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
    return key.character == 'a';
  }
  bool OnWheel(float distance) override {
    probeLog.wheels.push_back(distance);
    return distance > 0;
  }
};

class ProbeProcessor final : public plugin::BaseProcessor, public plugin::EditorProvider {
 public:
  ProbeProcessor() { Parameters().Add({param::New(0, "Level").Range(0, 100).Default(50).Build()}); }
  ~ProbeProcessor() override { ++probeLog.processorsDestroyed; }
  void ProcessAudio(process::Context&) override {}
  std::unique_ptr<plugin::EditorView> CreateEditor(EditorContext& context) override {
    if (probeScript.noEditor) return nullptr;
    if (probeScript.full) return std::make_unique<FullEditor>(context);
    return std::make_unique<ProbeEditor>(context);
  }
};

// A full editor that listens for parameter changes.
class ListeningEditor final : public FullEditor, public plugin::ParameterListeningEditor {
 public:
  explicit ListeningEditor(EditorContext& context)
      : FullEditor(context), serial_(++probeLog.listeners) {}
  bool OnKey(EditorKey key, bool down) override {
    insideKey_ = true;
    struct Leave {
      bool& inside;
      ~Leave() { inside = false; }
    } leave{insideKey_};
    return FullEditor::OnKey(key, down);
  }
  void ParameterChanged(std::uint32_t paramID, double normalized) override {
    if (insideKey_) ++probeLog.changesInsideKey;
    probeLog.changes.push_back({serial_, paramID, normalized});
    if (probeScript.throwInChange) throw std::runtime_error("change exploded");
  }

 private:
  const int serial_;
  bool insideKey_ = false;
};

// Parameters "Level" (0) and "Tone" (1), two factory programs on parameter 9
// that set both, stereo buses for processing, and a listening editor.
inline constexpr std::uint32_t kLevel = 0;
inline constexpr std::uint32_t kTone = 1;
inline constexpr std::uint32_t kProgram = 9;
struct ProgramValues {
  double level;
  double tone;
};
inline constexpr ProgramValues kPrograms[] = {{0.2, 0.1}, {0.8, 0.9}};

class ListeningProcessor final : public plugin::BaseProcessor,
                                 public plugin::EditorProvider,
                                 public plugin::FactoryProgramProvider {
 public:
  ListeningProcessor() : BaseProcessor(bus::EffectStereo()) {
    level_ = param::New(kLevel, "Level").Default(kPrograms[0].level).Build();
    tone_ = param::New(kTone, "Tone").Default(kPrograms[0].tone).Build();
    Parameters().Add({level_, tone_});
  }
  ~ListeningProcessor() override { ++probeLog.processorsDestroyed; }
  void ProcessAudio(process::Context&) override {}
  std::unique_ptr<plugin::EditorView> CreateEditor(EditorContext& context) override {
    return std::make_unique<ListeningEditor>(context);
  }
  plugin::FactoryProgramList FactoryPrograms() override {
    plugin::FactoryProgramList list;
    list.name = "Programs";
    list.parameterID = kProgram;
    list.names = {"Soft", "Loud"};
    return list;
  }
  void ApplyFactoryProgram(std::int32_t index) override {
    const ProgramValues& values = kPrograms[index == 1 ? 1 : 0];
    level_->SetNormalized(values.level);
    tone_->SetNormalized(values.tone);
  }

 private:
  std::shared_ptr<param::Parameter> level_;
  std::shared_ptr<param::Parameter> tone_;
};

class PlainProcessor final : public plugin::BaseProcessor {
 public:
  void ProcessAudio(process::Context&) override {}
};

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
  vst3::uint8 groups[16];
  std::copy(uid.begin(), uid.end(), groups);
  return vst3::TUIDFromGroupBytes(groups);
}

// Publishes the probe class, a class without an editor and the listening class.
struct ProbeClasses {
  vst3::TUID probe;
  vst3::TUID plain;
  vst3::TUID listening;
};
inline ProbeClasses RegisterProbeClasses() {
  auto probe = std::make_shared<ProbeClass<ProbeProcessor>>("com.velloran.test.editor-probe",
                                                            "Editor Probe");
  auto plain =
      std::make_shared<ProbeClass<PlainProcessor>>("com.velloran.test.no-editor", "No Editor");
  auto listening = std::make_shared<ProbeClass<ListeningProcessor>>(
      "com.velloran.test.listening-editor", "Listening Editor");
  bridge::RegisterClasses({probe, plain, listening});
  return {ClassIdOf(*probe), ClassIdOf(*plain), ClassIdOf(*listening)};
}

}  // namespace zarnek::editortest
