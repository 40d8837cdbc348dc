/*
 * Reads a saved plug-in state in whichever of three forms a file holds, and builds the bytes for
 * writing one. ReadStateFile loads the file, unwraps base64 if a preset is inside, and accepts a
 * preset only for the class in use. StateFileBytes chooses the output form from the path alone.
 */
#include "state_file.h"

#include "audio_file.h"
#include "text_case.h"
#include "text_file.h"
#include "vst_preset.h"

namespace sondrel::render {

namespace {

bool isBase64Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The bytes of base64 text (blanks and line breaks allowed between digits,
// '=' only as padding at the end), or none when the text is anything else.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int held = 0, padding = 0, digits = 0;
  for (const char c : text) {
    if (isBase64Blank(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int digit = base64Digit(c);
    if (digit < 0 || padding > 0) return std::nullopt;
    ++digits;
    // Six bits are shifted in per digit and a byte leaves once eight are held: "TQ" is 19 and 16,
    // so bits is 1232, and 1232 >> 4 gives 77 with four bits left over. Older bits may fall off
    // the top, as they were already written out.
    bits = (bits << 6) | static_cast<std::uint32_t>(digit);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> held));
    }
  }
  // Digits and padding together have to fill groups of four: "TQ==" passes, "TQ" and "TQ=" do not.
  if (padding > 2 || (digits + padding) % 4 != 0 || digits % 4 == 1) return std::nullopt;
  return out;
}

std::string describeClass(const zarnek::host::Module& module, const std::string& classId) {
  for (const auto* c : module.AudioClasses()) {
    if (LowerAscii(zarnek::host::FormatTUID(c->cid)) == LowerAscii(classId)) {
      return "\"" + c->name + "\" (" + classId + "; choose it with --class)";
    }
  }
  return "class " + classId + ", which " + module.Path() + " does not have";
}

}  // namespace

bool IsPresetPath(const std::string& path) { return LowerExtension(path) == "vstpreset"; }

zarnek::base::Result<SavedState> ReadStateFile(const std::string& path,
                                               const zarnek::host::Module& module,
                                               const zarnek::host::ClassEntry& entry) {
  auto text = ReadTextFile(path);
  if (!text.Ok()) return text.error;
  std::vector<std::uint8_t> bytes(text.value.begin(), text.value.end());
  if (!IsPresetPath(path) && !LooksLikeVstPreset(bytes)) {
    auto decoded = decodeBase64(text.value);
    // Raw state can happen to be valid base64, so the decoded bytes count only if they look like a
    // preset; otherwise the original bytes are kept.
    if (!decoded || !LooksLikeVstPreset(*decoded)) return SavedState{std::move(bytes), {}};
    bytes = std::move(*decoded);
  }
  auto preset = ParseVstPreset(bytes);
  if (!preset.Ok()) return zarnek::base::Error::Wrap(path, preset.error);
  const std::string wanted = zarnek::host::FormatTUID(entry.cid);
  // Class IDs are compared without case, as hex digits may be written either way.
  if (LowerAscii(preset.value.classId) != LowerAscii(wanted)) {
    return zarnek::base::Error::New(path + " is a preset for " +
                                    describeClass(module, preset.value.classId) + ", not for \"" +
                                    entry.name + "\" (" + wanted + ")");
  }
  return SavedState{std::move(preset.value.component), std::move(preset.value.controller)};
}

std::vector<std::uint8_t> StateFileBytes(const std::string& path,
                                         const zarnek::host::ClassEntry& entry,
                                         const SavedState& state) {
  // The raw form is the component's bytes alone, so the controller's state is not written.
  if (!IsPresetPath(path)) return state.component;
  return WriteVstPreset({zarnek::host::FormatTUID(entry.cid), state.component, state.controller});
}

}  // namespace sondrel::render
