/*
 * Turns the text of a program choice into an index in the plug-in's factory list, then sets the
 * first parameter flagged as a program change to that index scaled into 0 to 1.
 */
#include "program_choice.h"

#include <optional>

#include "numbers.h"
#include "text_case.h"
#include "vst3/constants.h"

namespace sondrel::render {
namespace {

std::optional<std::size_t> findProgram(const ProgramList& list, const std::string& nameOrIndex) {
  for (std::size_t i = 0; i < list.programs.size(); ++i) {
    if (list.programs[i] == nameOrIndex) return i;
  }
  // A separate second pass, so an exact match further down the list wins over an earlier one that
  // differs only in case.
  for (std::size_t i = 0; i < list.programs.size(); ++i) {
    if (LowerAscii(list.programs[i]) == LowerAscii(nameOrIndex)) return i;
  }
  // A number is tried last: a program whose name is "2" is chosen before the one at index 2.
  const std::optional<std::int64_t> index = ParseInteger(nameOrIndex);
  if (index && *index >= 0 && static_cast<std::uint64_t>(*index) < list.programs.size()) {
    return static_cast<std::size_t>(*index);
  }
  return std::nullopt;
}

}  // namespace

std::string ProgramNames(const ProgramList& list) {
  std::string text;
  for (std::size_t i = 0; i < list.programs.size(); ++i) {
    text += (i == 0 ? "" : ", ") + std::to_string(i) + " \"" + list.programs[i] + "\"";
  }
  return text;
}

zarnek::base::Error SelectProgram(PluginInstance& instance, const std::string& nameOrIndex) {
  const std::string plugin = "\"" + instance.ClassName() + "\"";
  const std::optional<ProgramList> list = instance.FactoryPrograms();
  if (!list || list->programs.empty()) {
    return zarnek::base::Error::New(plugin + " has no factory programs");
  }
  const std::optional<std::size_t> index = findProgram(*list, nameOrIndex);
  if (!index) {
    return zarnek::base::Error::New("unknown program \"" + nameOrIndex + "\" (" + plugin + " has " +
                                    ProgramNames(*list) + ")");
  }
  for (const ParameterDescription& p : instance.Parameters()) {
    if ((p.flags & zarnek::vst3::kIsProgramChange) == 0) continue;
    const std::size_t last = list->programs.size() - 1;
    // Indexes spread evenly from 0 to 1: of five programs, index 3 gives 3 / 4 = 0.75. With a
    // single program last is 0, and 0 / 0 would not be a number.
    const double normalized = last == 0 ? 0.0 : static_cast<double>(*index) / last;
    return instance.SetParameter(p.id, normalized);
  }
  return zarnek::base::Error::New(plugin + " has factory programs but no program-change parameter");
}

}  // namespace sondrel::render
