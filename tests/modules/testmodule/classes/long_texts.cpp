// "Long Texts": a class whose descriptor texts overflow the factory's record
// fields, with multi-byte characters at the cuts, so host tests can see the
// 8-bit and UTF-16 field rules at work. It builds an idle processor.
#include <memory>
#include <string>

#include "framework/plugin/base_processor.h"
#include "test_classes.h"

namespace zarnek::testmodule {
namespace {

// Repeats `piece` `count` times.
std::string times(int count, const std::string& piece) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

class LongTextsProcessor final : public plugin::BaseProcessor {
 public:
  void ProcessAudio(process::Context&) override {}
};

class LongTexts final : public plugin::Plugin {
 public:
  // Name: 40 two-byte characters (80 bytes, 40 UTF-16 units). Vendor: 62
  // ASCII bytes and one character outside the BMP (a surrogate pair).
  // Version: 66 ASCII bytes. Category: 130 bytes ending in two-byte characters.
  plugin::Info GetInfo() const override {
    return {std::string(kTestClassPrefix) + "long-texts", times(40, "\xC3\xA9"),
            "2.5.1-" + std::string(60, '9'), std::string(62, 'v') + "\xF0\x9F\x8E\xA7",
            "Fx|S" + times(63, "\xC3\xA9")};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<LongTextsProcessor>();
  }
};

std::shared_ptr<const plugin::Plugin> makeLongTexts() { return std::make_shared<LongTexts>(); }
ZARNEK_TEST_CLASS(makeLongTexts)

}  // namespace
}  // namespace zarnek::testmodule
