/*
 * Checks how plug-in state is saved and loaded through the bridge's component and controller
 * calls, and directly on the core where the error text matters. Expected blobs are built byte by
 * byte, so a change of the stored layout shows up here. A probe instance supplies three parameters
 * and, depending on its type, custom or editor state; fake streams supply the read and write
 * failures. Without editor state the controller calls share the component's path, and with it they
 * carry only the editor's bytes. The later tests cover what a load sets off: latency requests,
 * call reports and the dropping of a pending program.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "bridge/dispatch/dispatch.h"
#include "fake_host_stream.h"
#include "host/component_handler.h"
#include "host/memory_stream.h"
#include "state_probe.h"
#include "vst3/constants.h"
#include "vst3/stream_interfaces.h"

namespace zarnek::bridge {
namespace {

using host::MemoryStream;
using testing::EditorProbe;
using testing::Instance;
using testing::PlainProbe;
using testing::StatefulProbe;
using vst3::testing::FakeHostStream;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const MemoryStream& s) { return Bytes(s.Bytes().begin(), s.Bytes().end()); }

// The blob of parameters 0..2 with `values`, then the given custom block (none when empty).
Bytes blobOf(std::vector<double> values, const Bytes& custom = {}) {
  // Ten fixed bytes come first, then a 4-byte count, 12 bytes for each value, a 4-byte custom
  // marker and, if there is custom data, its 8-byte length and bytes. Three values with one custom
  // byte take 10 + 4 + 36 + 4 + 8 + 1 = 63 bytes.
  Bytes b = {'Z', 'A', 'R', 'N', 'E', 'K', 2, 0, 0, 0};
  // Writes the low byte first whatever the machine's byte order: le(3, 4) appends 3, 0, 0, 0.
  auto le = [&b](std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  le(values.size(), 4);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Each record is the parameter's number followed by the raw bits of its double, so no rounding
    // can occur.
    le(i, 4);
    le(std::bit_cast<std::uint64_t>(values[i]), 8);
  }
  // The length is written only after a marker of 1; without custom data the blob ends at the
  // marker.
  le(custom.empty() ? 0 : 1, 4);
  if (!custom.empty()) {
    le(custom.size(), 8);
    b.insert(b.end(), custom.begin(), custom.end());
  }
  return b;
}

TEST(ComponentState, RoundTripThroughAHostStreamRestoresEveryBit) {
  Instance<StatefulProbe> inst;
  // Values that a narrower format would lose: as a float the second would round to 1 and the third
  // to 0.
  const std::vector<double> originals = {0.1, std::nextafter(1.0, 0.0), 1e-300};
  auto params = inst.probe->Parameters().All();
  for (std::size_t i = 0; i < params.size(); ++i) params[i]->SetNormalized(originals[i]);
  inst.probe->custom = 7;

  // The host's stream already holds data of its own: ours goes after it.
  MemoryStream saved(Bytes{0xAA, 0xBB});
  // Saving writes from the stream's current position, so the seek to the end keeps the two bytes
  // already there.
  ASSERT_EQ(host::MemStreamSeek(saved.Get(), 0, vst3::kIBSeekEnd, nullptr), vst3::kResultOk);
  ASSERT_EQ(BridgeComponentGetState(inst.id, saved.Get()), vst3::kResultOk);
  const Bytes all = bytesOf(saved);
  EXPECT_EQ(Bytes(all.begin() + 2, all.end()), blobOf(originals, {7}));

  // Every value is overwritten first, so a load that did nothing could not pass.
  for (auto* p : params) p->SetNormalized(0.5);
  inst.probe->custom = 0;
  // Offset 2 is where the blob begins; loading reads from the current position and does not search
  // for the header.
  ASSERT_EQ(host::MemStreamSeek(saved.Get(), 2, vst3::kIBSeekSet, nullptr), vst3::kResultOk);
  ASSERT_EQ(BridgeComponentSetState(inst.id, saved.Get()), vst3::kResultOk);
  for (std::size_t i = 0; i < params.size(); ++i) {
    // Comparing bit patterns is stricter than comparing doubles, which would accept 0.0 for -0.0.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(params[i]->GetNormalized()),
              std::bit_cast<std::uint64_t>(originals[i]));
  }
  EXPECT_EQ(inst.probe->custom, 7);
}

TEST(ComponentState, RefusedLoadsChangeNothing) {
  Instance<StatefulProbe> inst;
  const auto before = inst.Values();
  FakeHostStream failing;
  // The bytes form a complete blob, so the refusal can only come from the failing read.
  failing.data = blobOf({0.9, 0.9, 0.9}, {1});
  failing.failReadFrom = 1;
  struct Case {
    const char* name;
    vst3::IBStream* stream;
  };
  // Apart from its first six bytes this equals an empty blob of 10 + 4 + 4 = 18 bytes, so only the
  // magic can be at fault.
  MemoryStream notABlob(Bytes{'h', 'e', 'l', 'l', 'o', '!', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  MemoryStream cut([] {
    Bytes b = blobOf({0.9, 0.9, 0.9});
    // Removes just the custom marker, 54 bytes down to 50. All three records are intact, yet none
    // may be applied, so the whole layout has to be checked before the first value is set.
    b.resize(b.size() - 4);
    return b;
  }());
  const Case cases[] = {
      {"null stream", nullptr},
      {"bad magic", notABlob.Get()},
      {"cut after the records", cut.Get()},
      {"failing host stream", failing.Get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BridgeComponentSetState(inst.id, c.stream), vst3::kResultFalse);
    EXPECT_EQ(BridgeEditControllerSetComponentState(inst.id, c.stream), vst3::kResultFalse);
    EXPECT_EQ(BridgeEditControllerSetState(inst.id, c.stream), vst3::kResultFalse);
    EXPECT_EQ(inst.Values(), before);
  }
  // None of the refused loads got as far as the processor's custom load.
  EXPECT_EQ(inst.probe->loads, 0);

  MemoryStream good(blobOf({0.9, 0.9, 0.9}));
  // The stream holds a loadable blob, so it is the unknown id that makes the call fail.
  EXPECT_EQ(BridgeComponentSetState(inst.id + 1000, good.Get()), vst3::kResultFalse);
  EXPECT_EQ(BridgeComponentGetState(inst.id + 1000, good.Get()), vst3::kResultFalse);
  EXPECT_EQ(BridgeEditControllerGetState(inst.id + 1000, good.Get()), vst3::kResultFalse);
}

TEST(ComponentState, CoreMessages) {
  Instance<StatefulProbe> inst;
  // Only the sixth byte differs from the real header, X in place of K.
  const Bytes badMagic = {'Z', 'A', 'R', 'N', 'E', 'X', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(inst.impl->SetState(badMagic).Message(),
            "set component state: invalid state format: bad magic header");
  // One record for a processor with three parameters is accepted; the error comes from the custom
  // byte 0xFF, which the probe refuses.
  EXPECT_EQ(inst.impl->SetState(blobOf({0.5}, {0xFF})).Message(),
            "set component state: load custom state: refused custom byte");

  Instance<PlainProbe> plain;
  // Parameters are applied before the custom data is dealt with, so a failure at that later step
  // does not roll them back.
  base::Error err = plain.impl->SetState(blobOf({0.5, 0.5, 0.5}, {1}));
  EXPECT_EQ(err.Message(),
            "set component state: state contains custom data but no custom load function is "
            "registered");
  EXPECT_EQ(plain.Values(), (std::vector<double>{0.5, 0.5, 0.5}))
      << "the values apply although the call fails";
}

TEST(ComponentState, GetStateFailures) {
  Instance<StatefulProbe> inst;
  // The blob (custom save included) is built before the stream is looked at.
  EXPECT_EQ(BridgeComponentGetState(inst.id, nullptr), vst3::kResultFalse);
  EXPECT_EQ(inst.probe->saves, 1);

  FakeHostStream shortWrite;
  // The stream takes 5 bytes at a time, fewer than the blob holds, and a partly written blob
  // counts as a failed save.
  shortWrite.maxWrite = 5;
  EXPECT_EQ(BridgeComponentGetState(inst.id, shortWrite.Get()), vst3::kResultFalse);
  EXPECT_EQ(shortWrite.writes, 1) << "the blob goes out in one write, never retried";

  FakeHostStream failing;
  failing.writeResult = vst3::kInternalError;
  EXPECT_EQ(BridgeComponentGetState(inst.id, failing.Get()), vst3::kResultFalse);
}

TEST(ControllerState, WithoutEditorStateItIsTheComponentState) {
  Instance<StatefulProbe> inst;
  inst.probe->Parameters().Get(1)->SetNormalized(0.75);
  inst.probe->custom = 3;
  MemoryStream fromComponent;
  MemoryStream fromController;
  ASSERT_EQ(BridgeComponentGetState(inst.id, fromComponent.Get()), vst3::kResultOk);
  ASSERT_EQ(BridgeEditControllerGetState(inst.id, fromController.Get()), vst3::kResultOk);
  EXPECT_EQ(bytesOf(fromController), bytesOf(fromComponent));

  // The values and the custom byte differ from what the probe holds, so both parts must really
  // have been loaded.
  MemoryStream load(blobOf({0.125, 0.5, 1.0}, {9}));
  ASSERT_EQ(BridgeEditControllerSetState(inst.id, load.Get()), vst3::kResultOk);
  EXPECT_EQ(inst.Values(), (std::vector<double>{0.125, 0.5, 1.0}));
  EXPECT_EQ(inst.probe->custom, 9);

  MemoryStream again(blobOf({0.5, 0.5, 0.5}, {4}));
  ASSERT_EQ(BridgeEditControllerSetComponentState(inst.id, again.Get()), vst3::kResultOk);
  EXPECT_EQ(inst.Values(), (std::vector<double>{0.5, 0.5, 0.5}));
}

TEST(ControllerState, EditorStateStaysApartFromParameters) {
  Instance<EditorProbe> inst;
  const auto before = inst.Values();

  MemoryStream out;
  ASSERT_EQ(BridgeEditControllerGetState(inst.id, out.Get()), vst3::kResultOk);
  EXPECT_EQ(bytesOf(out), (Bytes{'e', 'd', 'i', 't'})) << "no header is added";

  // Even a valid component blob is only editor bytes to the controller.
  const Bytes blob = blobOf({0.9, 0.9, 0.9}, {5});
  MemoryStream in(blob);
  ASSERT_EQ(BridgeEditControllerSetState(inst.id, in.Get()), vst3::kResultOk);
  // The editor receives the stream's bytes as they are, header included, while the parameters and
  // the custom load stay untouched.
  EXPECT_EQ(inst.probe->editorBytes, blob);
  EXPECT_EQ(inst.Values(), before);
  EXPECT_EQ(inst.probe->loads, 0);

  // The component side never touches the editor state.
  MemoryStream component(blob);
  ASSERT_EQ(BridgeComponentSetState(inst.id, component.Get()), vst3::kResultOk);
  // Still the one load from the controller call above; the component call added none.
  EXPECT_EQ(inst.probe->editorLoads, 1);
  EXPECT_EQ(inst.Values(), (std::vector<double>{0.9, 0.9, 0.9}));

  EXPECT_EQ(BridgeEditControllerSetState(inst.id, nullptr), vst3::kResultFalse);
  EXPECT_EQ(BridgeEditControllerGetState(inst.id, nullptr), vst3::kResultFalse);
  // With the probe failing, a usable stream is not enough: its error makes both directions report
  // failure.
  inst.probe->failEditor = true;
  MemoryStream other;
  EXPECT_EQ(BridgeEditControllerGetState(inst.id, other.Get()), vst3::kResultFalse);
  MemoryStream in2(blob);
  EXPECT_EQ(BridgeEditControllerSetState(inst.id, in2.Get()), vst3::kResultFalse);
}

TEST(ComponentState, LatencyChangeIsReportedOnce) {
  struct Case {
    const char* name;
    std::uint8_t byte;  // the probe's latency after loading it
    int requests;
  };
  // The custom byte becomes the probe's latency. Loading 12 changes it and asks for one restart;
  // loading 0 leaves it as it was and asks for none.
  const Case cases[] = {{"changed", 12, 1}, {"unchanged", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Instance<StatefulProbe> inst;
    host::Ref<host::ComponentHandler> handler;
    ASSERT_EQ(BridgeEditControllerSetComponentHandler(inst.id, handler->Get()), vst3::kResultOk);
    MemoryStream in(blobOf({0.5, 0.5, 0.5}, {c.byte}));
    ASSERT_EQ(BridgeComponentSetState(inst.id, in.Get()), vst3::kResultOk);
    const auto calls = handler->Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "restartComponent 8"), c.requests);
    // The total equals the expected requests, so the load made no other call on the handler.
    EXPECT_EQ(calls.size(), static_cast<std::size_t>(c.requests));
    // The instance lets go of the handler before it goes out of scope.
    BridgeReleaseComponent(inst.id);
  }
}

// Its latency changes on load too, but without the capability nobody is told.
class UnannouncedLatency : public PlainProbe, public plugin::StatefulProcessor {
 public:
  base::Error SaveCustomState(base::ByteWriter&) override { return {}; }
  // Changes the latency without reading the custom byte, and the load still succeeds.
  base::Error LoadCustomState(base::ByteReader&) override {
    latency = 99;
    return {};
  }
};

TEST(ComponentState, NoLatencyRequestWithoutTheCapability) {
  Instance<UnannouncedLatency> inst;
  host::Ref<host::ComponentHandler> handler;
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(inst.id, handler->Get()), vst3::kResultOk);
  // The custom byte is needed: without custom data in the blob, LoadCustomState would have nothing
  // to load and the latency would not change.
  MemoryStream in(blobOf({0.5, 0.5, 0.5}, {1}));
  ASSERT_EQ(BridgeComponentSetState(inst.id, in.Get()), vst3::kResultOk);
  EXPECT_TRUE(handler->Calls().empty());
  // Locals are destroyed in reverse order, so the handler would go before the instance that still
  // refers to it.
  BridgeReleaseComponent(inst.id);
}

TEST(ComponentState, HostCallReports) {
  Instance<StatefulProbe> inst;
  const Bytes blob = blobOf({0.5, 0.5, 0.5}, {2});
  // Each load gets a stream of its own, because reading moves the position past the blob.
  MemoryStream a(blob), b(blob), c(blob);
  MemoryStream d, e;
  ASSERT_EQ(BridgeComponentSetState(inst.id, a.Get()), vst3::kResultOk);
  ASSERT_EQ(BridgeEditControllerSetComponentState(inst.id, b.Get()), vst3::kResultOk);
  ASSERT_EQ(BridgeEditControllerSetState(inst.id, c.Get()), vst3::kResultOk);
  ASSERT_EQ(BridgeComponentGetState(inst.id, d.Get()), vst3::kResultOk);
  ASSERT_EQ(BridgeEditControllerGetState(inst.id, e.Get()), vst3::kResultOk);
  const auto n = static_cast<std::int64_t>(blob.size());
  // The controller calls appear twice, first under their own name and then as the component call
  // they pass on to, so five host calls give eight entries.
  EXPECT_EQ(inst.probe->calls, (std::vector<std::string>{
                                   "IComponent.setState",
                                   "IEditController.setComponentState",
                                   "IComponent.setState",
                                   "IEditController.setState",
                                   "IComponent.setState",
                                   "IComponent.getState",
                                   "IEditController.getState",
                                   "IComponent.getState",
                               }));
  // The set calls on the component report the blob's length, here 63; the controller entries and
  // the get calls report 0.
  EXPECT_EQ(inst.probe->firstInts, (std::vector<std::int64_t>{n, 0, n, 0, n, 0, 0, 0}));
}

// Records what the core asks of the program state.
class FakePrograms final : public ProgramState {
 public:
  const plugin::FactoryProgramList& List() const override { return list; }
  std::uint32_t ParameterID() const override { return 77; }
  void ApplyPending(std::span<const process::ParameterChange>, ProgramChangeSink&) override {}
  void ApplyFromHost(double, ProgramChangeSink&) override {}
  void MarkProcessing(bool, ProgramChangeSink&) override {}
  base::Error SelectFromController(double, ProgramChangeSink&) override { return {}; }
  // Counts the loads that succeeded, after which a pending choice is dropped.
  base::Error LoadState(const std::function<base::Error()>& load, ProgramChangeSink&) override {
    // An Error converts to true when it holds a failure, so the count rises only when the load
    // went through.
    base::Error err = load();
    if (!err) ++discarded;
    return err;
  }
  void ReportLater(std::span<const std::uint32_t>) override {}
  void ReportDue(ProgramChangeSink&) override {}
  int discarded = 0;
  plugin::FactoryProgramList list;
};

TEST(ComponentState, OnlyASuccessfulLoadDropsThePendingProgram) {
  Instance<StatefulProbe> stateful;
  auto owned = std::make_unique<FakePrograms>();
  // SetPrograms takes ownership, so this plain pointer is kept to read the counter and stays
  // usable only as long as the instance keeps the object.
  FakePrograms* programs = owned.get();
  stateful.impl->SetPrograms(std::move(owned));

  // Without Ok() the expectation is that an error is returned: the probe refuses 0xFF, and the
  // accepted byte 1 below is what raises the counter.
  EXPECT_TRUE(stateful.impl->SetState(blobOf({0.5}, {0xFF})));
  EXPECT_EQ(programs->discarded, 0);
  EXPECT_TRUE(stateful.impl->SetState(blobOf({0.5}, {1})).Ok());
  EXPECT_EQ(programs->discarded, 1);

  // Custom data the processor cannot take: values applied, selection kept.
  Instance<PlainProbe> plain;
  auto plainOwned = std::make_unique<FakePrograms>();
  FakePrograms* plainPrograms = plainOwned.get();
  plain.impl->SetPrograms(std::move(plainOwned));
  EXPECT_TRUE(plain.impl->SetState(blobOf({0.5}, {1})));
  EXPECT_EQ(plainPrograms->discarded, 0);
}

// No registry at all.
class NoParameters : public PlainProbe {
 public:
  param::Registry* GetParameters() override { return nullptr; }
};

TEST(ComponentState, ProcessorWithoutRegistry) {
  Instance<NoParameters> inst;
  EXPECT_EQ(inst.impl->GetState().error.Message(),
            "get component state: processor has no parameter registry");
  // The blob is well formed with no records, so the missing registry is what gets reported, not
  // the format.
  EXPECT_EQ(inst.impl->SetState(blobOf({})).Message(),
            "set component state: processor has no parameter registry");
}

}  // namespace
}  // namespace zarnek::bridge
