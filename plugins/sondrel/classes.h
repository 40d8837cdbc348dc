// The two plug-in classes of the crossfeed.
#pragma once

#include <memory>

#include "framework/plugin/plugin.h"

namespace sondrel::crossfeed {

// The vendor's reverse-domain prefix of both class-ID strings.
inline constexpr char kClassIDPrefix[] = "com.velloran";

// One class: the standard crossfeed, or the retained one (both outputs from
// the right input, its own delays and filter design).
class Sondrel final : public zarnek::plugin::Plugin {
 public:
  explicit Sondrel(bool retained) : retained_(retained) {}

  zarnek::plugin::Info GetInfo() const override;
  std::unique_ptr<zarnek::plugin::Processor> CreateProcessor() const override;

 private:
  bool retained_;
};

// The classes as the module lists them: "Sondrel", then "Sondrel (Retained)".
std::shared_ptr<const zarnek::plugin::Plugin> StandardClass();
std::shared_ptr<const zarnek::plugin::Plugin> RetainedClass();

}  // namespace sondrel::crossfeed
