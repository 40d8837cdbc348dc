// Manager::Load over arbitrary bytes. The first input byte picks the set-up:
//   bit 0    a custom load function is registered
//   bits 1-3 how many bytes it asks for
//   bit 4    it fails after reading
//   bit 5    the blob arrives in pieces of one to three bytes
// Checks: nothing crashes, a rejected blob changes no parameter, an accepted
// one leaves every value finite and in 0..1, and the result saves and loads back.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "framework/param/builder.h"
#include "framework/param/registry.h"
#include "framework/state/manager.h"
#include "framework/state/memory_io.h"

namespace {

using namespace zarnek;

class PieceReader final : public base::ByteReader {
 public:
  explicit PieceReader(std::span<const std::uint8_t> bytes) : inner_(bytes) {}
  base::StreamResult Read(std::span<std::uint8_t> buffer) override {
    piece_ = piece_ % 3 + 1;
    return inner_.Read(buffer.first(std::min<std::size_t>(buffer.size(), piece_)));
  }

 private:
  state::BytesReader inner_;
  std::size_t piece_ = 0;
};

param::Registry& registry() {
  static param::Registry* r = [] {
    auto* reg = new param::Registry;
    for (std::uint32_t id : {0u, 1u, 2u, 1000u}) {
      if (reg->Add(param::New(id, "p").Build())) std::abort();
    }
    return reg;
  }();
  return *r;
}

std::vector<std::uint64_t> snapshot() {
  std::vector<std::uint64_t> bits;
  for (auto* p : registry().All()) bits.push_back(std::bit_cast<std::uint64_t>(p->GetNormalized()));
  return bits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t setup = data[0];
  const std::span<const std::uint8_t> blob(data + 1, size - 1);

  // Known starting values, so "unchanged" is meaningful.
  for (auto* p : registry().All()) p->SetNormalized(0.375);
  const auto before = snapshot();

  state::Manager manager(&registry());
  if (setup & 1) {
    const std::size_t want = (setup >> 1) & 7;
    const bool fail = (setup & 16) != 0;
    manager.SetCustomLoadFunc([want, fail](base::ByteReader& r) -> base::Error {
      std::uint8_t buffer[8];
      auto got = base::ReadFull(r, std::span(buffer, want));
      if (fail) return base::Error::New("loader failed");
      return got.error;
    });
  }

  base::Error err;
  if (setup & 32) {
    PieceReader reader(blob);
    err = manager.Load(reader);
  } else {
    state::BytesReader reader(blob);
    err = manager.Load(reader);
  }

  if (err && err.Sentinel() != &state::ErrNoCustomLoader) {
    if (snapshot() != before) std::abort();
    return 0;
  }
  for (auto* p : registry().All()) {
    const double v = p->GetNormalized();
    if (!(v >= 0.0 && v <= 1.0)) std::abort();
  }

  const auto applied = snapshot();
  state::BufferWriter saved;
  if (state::Manager(&registry()).Save(saved)) std::abort();
  for (auto* p : registry().All()) p->SetNormalized(0.5);
  state::BytesReader again(saved.Bytes());
  if (state::Manager(&registry()).Load(again) || snapshot() != applied) std::abort();
  return 0;
}
