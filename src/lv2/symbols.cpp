/*
 * Reduces display names to symbols and keeps them distinct; "Dry/Wet (%)" becomes "dry_wet".
 */
#include "lv2/symbols.h"

namespace zarnek::lv2 {

std::string SymbolFor(std::string_view title) {
  std::string symbol;
  bool gap = false;
  for (const char raw : title) {
    const auto c = static_cast<unsigned char>(raw);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) {
      // Only notes the separator: it is written when a later letter or digit arrives, so leading
      // and trailing runs leave no underscore.
      gap = !symbol.empty();
      continue;
    }
    if (gap) symbol += '_';
    gap = false;
    // Setting bit 0x20 lowers an ASCII letter: 'A' is 0x41 and 'a' is 0x61.
    symbol += letter ? static_cast<char>(c | 0x20) : static_cast<char>(c);
  }
  if (symbol.empty()) return "p";
  if (symbol.front() >= '0' && symbol.front() <= '9') symbol.insert(0, "p_");
  return symbol;
}

std::string SymbolSet::Take(const std::string& symbol) {
  std::string candidate = symbol;
  // The insert is both test and reservation. With "gain" and "gain_2" taken, asking for "gain"
  // returns "gain_3".
  for (int n = 2; !taken_.insert(candidate).second; ++n) {
    candidate = symbol + "_" + std::to_string(n);
  }
  return candidate;
}

}  // namespace zarnek::lv2
