// Test processors for the state paths: three parameters, a one-byte custom
// block that also sets the latency, and optionally an editor state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/core/component.h"
#include "bridge/dispatch/dispatch.h"
#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"

namespace zarnek::bridge::testing {

// Parameters 0, 1, 2 at 0.25, latency 0; host calls are recorded.
class PlainProbe : public plugin::BaseProcessor, public plugin::HostCallObserver {
 public:
  PlainProbe() {
    for (std::uint32_t id : {0u, 1u, 2u}) {
      auto p = param::New(id, "p" + std::to_string(id)).Build();
      p->SetNormalized(0.25);
      (void)Parameters().Add(p);
    }
  }
  void ProcessAudio(process::Context&) override {}
  void ObserveHostCall(const plugin::HostCall& call) override {
    calls.push_back(std::string(call.method));
    firstInts.push_back(call.ints[0]);
  }
  std::int32_t GetLatencySamples() override { return latency; }

  std::int32_t latency = 0;
  std::vector<std::string> calls;
  std::vector<std::int64_t> firstInts;
};

// Saves `custom` as its one-byte block; loading a byte sets both `custom` and
// the latency to it. Byte 0xFF is refused.
class StatefulProbe : public PlainProbe,
                      public plugin::StatefulProcessor,
                      public plugin::LatencyChangeProcessor {
 public:
  base::Error SaveCustomState(base::ByteWriter& writer) override {
    ++saves;
    return writer.Write(std::span(&custom, 1)).error;
  }
  base::Error LoadCustomState(base::ByteReader& reader) override {
    ++loads;
    std::uint8_t b = 0;
    auto r = base::ReadFull(reader, std::span(&b, 1));
    if (r.error) return r.error;
    if (b == 0xFF) return base::Error::New("refused custom byte");
    custom = b;
    latency = b;
    return {};
  }
  void SetLatencyChangeNotifier(std::function<void()>) override {}

  std::uint8_t custom = 0;
  int saves = 0;
  int loads = 0;
};

// Also keeps editor state: opaque bytes of its own.
class EditorProbe : public StatefulProbe, public plugin::EditorStateProvider {
 public:
  base::Error SaveEditorState(base::ByteWriter& writer) override {
    if (failEditor) return base::Error::New("no editor state");
    return writer.Write(editorBytes).error;
  }
  base::Error LoadEditorState(base::ByteReader& reader) override {
    ++editorLoads;
    if (failEditor) return base::Error::New("no editor state");
    editorBytes.clear();
    std::uint8_t buffer[64];
    for (;;) {
      auto r = reader.Read(buffer);
      editorBytes.insert(editorBytes.end(), buffer, buffer + r.count);
      if (r.count == 0 || r.error) break;
    }
    return {};
  }

  std::vector<std::uint8_t> editorBytes = {'e', 'd', 'i', 't'};
  bool failEditor = false;
  int editorLoads = 0;
};

// A registered instance around processor P, released at the end of the scope.
template <class P>
class Instance {
 public:
  Instance() : Instance(std::make_unique<P>()) {}
  explicit Instance(std::unique_ptr<P> owned) {
    probe = owned.get();
    auto core = NewComponent(std::move(owned));
    impl = core.get();
    auto wrapper = std::make_unique<ComponentWrapper>(std::move(core));
    id = RegisterComponent(wrapper);
  }
  ~Instance() { BridgeReleaseComponent(id); }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  ComponentWrapper* Wrapper() { return GetComponent(id).Get(); }
  std::vector<double> Values() const {
    std::vector<double> out;
    for (auto* p : probe->Parameters().All()) out.push_back(p->GetNormalized());
    return out;
  }

  P* probe;
  ComponentImpl* impl;
  std::uint64_t id;
};

}  // namespace zarnek::bridge::testing
