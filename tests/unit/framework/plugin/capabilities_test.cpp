// Capabilities are found on the processor object itself, and only there.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"
#include "framework/process/context.h"

namespace zarnek::plugin {
namespace {

// Implements none of the optional interfaces, so it serves as the negative case: a capability
// lookup on it must give null.
class Plain : public BaseProcessor {
 public:
  void ProcessAudio(process::Context&) override {}
};

// A processor with a custom state byte and an automation listener.
class Rich : public BaseProcessor,
             public StatefulProcessor,
             public AutomationParameterProcessor,
             public HostCallObserver {
 public:
  void ProcessAudio(process::Context&) override {}

  // Writes exactly one byte and passes on the writer's error.
  base::Error SaveCustomState(base::ByteWriter& writer) override {
    const std::uint8_t b = byte;
    return writer.Write({&b, 1}).error;
  }
  // Reads into a local and assigns the member only after success, so a failed load leaves the
  // earlier state in place.
  base::Error LoadCustomState(base::ByteReader& reader) override {
    std::uint8_t b = 0;
    base::StreamResult r = base::ReadFull(reader, {&b, 1});
    if (!r.error.Ok()) return r.error;
    byte = b;
    return {};
  }
  void AutomationParameterChanged(std::uint32_t id, double value) override {
    changes.emplace_back(id, value);
  }
  // Stores the method name as a std::string, so the record owns its text after the call has ended.
  void ObserveHostCall(const HostCall& call) override { methods.emplace_back(call.method); }

  std::uint8_t byte = 7;
  std::vector<std::pair<std::uint32_t, double>> changes;
  std::vector<std::string> methods;
};

// A sink that grows as needed: each write appends the whole span and reports its full size with no
// error.
class VectorWriter : public base::ByteWriter {
 public:
  base::StreamResult Write(std::span<const std::uint8_t> data) override {
    bytes.insert(bytes.end(), data.begin(), data.end());
    return {data.size(), {}};
  }
  std::vector<std::uint8_t> bytes;
};

// Serves a fixed byte sequence in pieces of at most chunk bytes, which lets a test force short
// reads.
class SpanReader : public base::ByteReader {
 public:
  explicit SpanReader(std::vector<std::uint8_t> bytes, std::size_t chunk = 1 << 20)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  base::StreamResult Read(std::span<std::uint8_t> buffer) override {
    // The end is reported by a separate call with count 0, not together with the last bytes. An
    // empty buffer gets the same answer once the data is used up.
    if (pos_ == bytes_.size()) return {0, base::ErrEndOfData};
    // The smallest of three limits: room in the buffer, bytes left, and chunk. With chunk 1 and a
    // four-byte buffer, each call yields one byte.
    const std::size_t n = std::min({buffer.size(), bytes_.size() - pos_, chunk_});
    std::memcpy(buffer.data(), bytes_.data() + pos_, n);
    pos_ += n;
    return {n, {}};
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

// Both objects are held as Processor pointers, so the lookup has to work from the object's actual
// type. Rich must yield the interfaces it inherits and null for the ones it lacks.
TEST(Capabilities, AreDiscoveredThroughTheProcessor) {
  std::unique_ptr<Processor> plain = std::make_unique<Plain>();
  std::unique_ptr<Processor> rich = std::make_unique<Rich>();
  EXPECT_EQ(As<StatefulProcessor>(plain.get()), nullptr);
  EXPECT_EQ(As<HostCallObserver>(plain.get()), nullptr);
  EXPECT_EQ(As<TerminatingProcessor>(rich.get()), nullptr);
  EXPECT_EQ(As<EditorProvider>(rich.get()), nullptr);

  auto* observer = As<HostCallObserver>(rich.get());
  ASSERT_NE(observer, nullptr);
  observer->ObserveHostCall({"IComponent.setActive", {1, 0, 0}, 0});
  auto* automation = As<AutomationParameterProcessor>(rich.get());
  ASSERT_NE(automation, nullptr);
  automation->AutomationParameterChanged(3, 0.5);

  auto& r = dynamic_cast<Rich&>(*rich);
  EXPECT_EQ(r.methods, (std::vector<std::string>{"IComponent.setActive"}));
  EXPECT_EQ(r.changes.size(), 1u);
  // Each capability still reaches the one mandatory part.
  EXPECT_EQ(automation->GetParameters(), rich->GetParameters());
  // The same address through the capability and through the processor means that there is one set
  // of buses, not a copy for each interface.
  EXPECT_EQ(As<StatefulProcessor>(rich.get())->GetBuses(), rich->GetBuses());
}

TEST(Capabilities, CustomStateThroughTheByteStreams) {
  Rich p;
  auto* stateful = As<StatefulProcessor>(static_cast<Processor*>(&p));
  ASSERT_NE(stateful, nullptr);
  VectorWriter w;
  ASSERT_TRUE(stateful->SaveCustomState(w).Ok());
  EXPECT_EQ(w.bytes, (std::vector<std::uint8_t>{7}));

  SpanReader one({42});
  ASSERT_TRUE(stateful->LoadCustomState(one).Ok());
  EXPECT_EQ(p.byte, 42);
  // No byte arrives at all, so the error is the plain end of data. The value 42 from the previous
  // load must survive.
  SpanReader empty({});
  EXPECT_TRUE(base::Is(stateful->LoadCustomState(empty), base::ErrEndOfData));
  EXPECT_EQ(p.byte, 42);
}

TEST(ReadFull, GathersShortReadsAndReportsWhereTheDataEnds) {
  std::uint8_t buffer[4] = {};
  // Five bytes handed out one at a time: the first ReadFull has to call Read four times to fill
  // the buffer and leaves one byte for the next.
  SpanReader trickle({1, 2, 3, 4, 5}, 1);
  base::StreamResult r = base::ReadFull(trickle, buffer);
  EXPECT_TRUE(r.error.Ok());
  EXPECT_EQ(r.count, 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));

  // One of four bytes arrives before the end. A partly filled buffer is an unexpected end, and
  // count tells how much of it is valid.
  r = base::ReadFull(trickle, buffer);
  EXPECT_EQ(r.count, 1u);
  EXPECT_EQ(r.error.Sentinel(), &base::ErrUnexpectedEnd);

  // Nothing was read before the end, so this is the ordinary end of data. Callers can thus tell a
  // clean stop from a truncated one.
  r = base::ReadFull(trickle, buffer);
  EXPECT_EQ(r.count, 0u);
  EXPECT_EQ(r.error.Sentinel(), &base::ErrEndOfData);

  // An empty request succeeds even here, where Read itself would answer with ErrEndOfData.
  EXPECT_TRUE(base::ReadFull(trickle, std::span<std::uint8_t>()).error.Ok());
}

// A reader that returns 0 bytes and no error could keep a filling loop running forever. ReadFull
// must give up, and reports it as the end of data.
TEST(ReadFull, StopsOnAReaderThatMakesNoProgress) {
  struct Stuck : base::ByteReader {
    base::StreamResult Read(std::span<std::uint8_t>) override { return {0, {}}; }
  } stuck;
  std::uint8_t b;
  EXPECT_EQ(base::ReadFull(stuck, {&b, 1}).error.Sentinel(), &base::ErrEndOfData);
}

TEST(ReadFull, PassesTheReadersOwnError) {
  static constexpr base::ErrorDef ErrBroken{"broken"};
  struct Broken : base::ByteReader {
    int calls = 0;
    base::StreamResult Read(std::span<std::uint8_t> buffer) override {
      // The first call delivers one byte and the second fails, so the error strikes with the
      // buffer half full.
      if (calls++ == 0) {
        buffer[0] = 9;
        return {1, {}};
      }
      return {0, ErrBroken};
    }
  } broken;
  std::uint8_t two[2];
  const base::StreamResult r = base::ReadFull(broken, two);
  // The byte already read is still counted, and the reader's error is kept as it is instead of
  // becoming ErrUnexpectedEnd.
  EXPECT_EQ(r.count, 1u);
  EXPECT_EQ(r.error.Sentinel(), &ErrBroken);
}

}  // namespace
}  // namespace zarnek::plugin
