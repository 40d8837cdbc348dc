/*
 * Builds the listing as one growing string: the bundle and its factory first, then a block for
 * each class in the order the module reports them. Classes of the audio effect category are also
 * instantiated, because programs, parameter ranges and value texts are asked of a plug-in
 * instance, not of the factory. A class that cannot be created contributes its error message as a
 * line, so the caller still receives a successful result. The text ends in a newline, which run in
 * main.cpp cuts off.
 */
#include "listing.h"

#include "bundle_location.h"
#include "numbers.h"
#include "plugin_instance.h"
#include "program_choice.h"
#include "vst3/constants.h"

namespace sondrel::render {

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Tests the bits in table order, so the names come out in that order. Bits the table lacks are
// passed over, and a value with only such bits also reads "no flags".
std::string flagNames(std::int32_t flags) {
  static constexpr std::pair<std::int32_t, const char*> kNames[] = {
      {zarnek::vst3::kCanAutomate, "automatable"},
      {zarnek::vst3::kIsReadOnly, "read-only"},
      {zarnek::vst3::kIsWrapAround, "wrap-around"},
      {zarnek::vst3::kIsList, "list"},
      {zarnek::vst3::kIsHidden, "hidden"},
      {zarnek::vst3::kIsProgramChange, "program change"},
      {zarnek::vst3::kIsBypass, "bypass"}};
  std::string names;
  for (const auto& [bit, name] : kNames) {
    if ((flags & bit) != 0) names += (names.empty() ? "" : ", ") + std::string(name);
  }
  return names.empty() ? "no flags" : names;
}

}  // namespace

zarnek::base::Result<std::string> DescribeModule(const zarnek::host::Module& module, bool verbose) {
  const auto& factory = module.Description();
  std::string text = "bundle " + module.Path() + "\n";
  text += "  (without --bundle: " + DescribeBundleSearch() + ")\n";
  text += "vendor " + quoted(factory.vendor);
  if (!factory.url.empty()) text += ", " + factory.url;
  if (!factory.email.empty()) text += ", " + factory.email;
  if (verbose) text += ", factory flags " + std::to_string(factory.flags);
  text += "\n";
  for (const auto& entry : module.Classes()) {
    text += "class " + std::to_string(entry.index) + ": " + quoted(entry.name) + "\n";
    text += "  category " + quoted(entry.category);
    if (!entry.subCategories.empty()) text += ", subcategories " + quoted(entry.subCategories);
    text += "\n";
    if (!entry.vendor.empty() || !entry.version.empty()) {
      text += "  vendor " + quoted(entry.vendor) + ", version " + quoted(entry.version);
      if (verbose) text += ", SDK " + quoted(entry.sdkVersion);
      text += "\n";
    }
    if (verbose) {
      text += "  class ID " + zarnek::host::FormatTUID(entry.cid) + ", cardinality " +
              std::to_string(entry.cardinality) + "\n";
    }
    if (entry.category != zarnek::vst3::kVstAudioEffectClass) continue;
    // One class that cannot be created does not hide the others.
    auto instance = PluginInstance::Create(module, entry);
    if (!instance.Ok()) {
      text += "  " + instance.error.Message() + "\n";
      continue;
    }
    if (const auto programs = instance.value->FactoryPrograms()) {
      text += "  programs in " + quoted(programs->name) + ": " + ProgramNames(*programs) + "\n";
    }
    const auto parameters = instance.value->Parameters();
    text += "  parameters: " + std::to_string(parameters.size()) + "\n";
    for (const auto& p : parameters) {
      const auto& inst = *instance.value;
      const std::string unit = p.units.empty() ? "" : " " + p.units;
      // stepCount counts the intervals, not the values: 0 means continuous, and 2 gives "3
      // values".
      const std::string kind = p.stepCount == 0 ? std::string("continuous")
                                                : std::to_string(p.stepCount + 1) + " values";
      // The ends are the plain values at normalised 0 and 1, unsorted, so a parameter that runs
      // downwards shows its larger number first.
      text += "    " + std::to_string(p.id) + " " + quoted(p.title) + ": " +
              FormatShortest(inst.PlainOfValue(p.id, 0)) + " to " +
              FormatShortest(inst.PlainOfValue(p.id, 1)) + unit + ", " + kind + ", default " +
              quoted(inst.TextOfValue(p.id, p.defaultNormalized));
      if (verbose) {
        text += " (" + FormatShortest(p.defaultNormalized) + "), now " +
                quoted(inst.TextOfValue(p.id, inst.CurrentValue(p.id))) + ", " + flagNames(p.flags);
      }
      text += "\n";
      // Up to 32 steps, that is 33 values, are spelled out. With stepCount 2 the loop asks for 0,
      // 0.5 and 1; the cast keeps the division out of integers, where the first two would both be
      // 0.
      if (p.stepCount > 0 && p.stepCount <= 32) {
        text += "      values:";
        for (std::int32_t k = 0; k <= p.stepCount; ++k) {
          text += (k == 0 ? " " : ", ") +
                  quoted(inst.TextOfValue(p.id, static_cast<double>(k) / p.stepCount));
        }
        text += "\n";
      }
    }
  }
  return text;
}

}  // namespace sondrel::render
