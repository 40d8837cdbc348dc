/*
 * Resolves the user's text to one audio class of a loaded module, trying the exact name, then the
 * name without regard to case, then the number. Names go first, so a class called "2" is found
 * ahead of the class numbered 2.
 */
#include "class_choice.h"

#include <optional>

#include "numbers.h"
#include "text_case.h"

namespace sondrel::render {

zarnek::base::Result<const zarnek::host::ClassEntry*> ChooseClass(
    const zarnek::host::Module& module, const std::string& nameOrIndex) {
  const auto audio = module.AudioClasses();
  if (audio.empty() || nameOrIndex.empty()) return module.FindAudioClass(nameOrIndex);
  for (const auto* c : audio) {
    if (c->name == nameOrIndex) return c;
  }
  // The pass goes on after its first match, since a second one makes the choice ambiguous.
  const zarnek::host::ClassEntry* caseless = nullptr;
  for (const auto* c : audio) {
    if (LowerAscii(c->name) != LowerAscii(nameOrIndex)) continue;
    // Two names that differ only in case: neither is the one meant.
    if (caseless != nullptr) {
      return zarnek::base::Error::New(
          module.Path() + " has classes \"" + caseless->name + "\" and \"" + c->name +
          "\": give the name in its exact case or the class's number from --list");
    }
    caseless = c;
  }
  if (caseless != nullptr) return caseless;

  std::string known;
  for (const auto* c : audio) {
    known += (known.empty() ? "" : ", ") + std::to_string(c->index) + " \"" + c->name + "\"";
  }
  // The number is compared with each entry's own index, not its position in the list: with audio
  // classes 0 and 2, "1" is refused.
  if (const std::optional<std::int64_t> index = ParseInteger(nameOrIndex)) {
    for (const auto* c : audio) {
      if (c->index == *index) return c;
    }
    return zarnek::base::Error::New(module.Path() + " has no audio class number " + nameOrIndex +
                                    " (it has " + known + ")");
  }
  return zarnek::base::Error::New(module.Path() + " has no class \"" + nameOrIndex + "\" (it has " +
                                  known + ")");
}

}  // namespace sondrel::render
