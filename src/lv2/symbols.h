// LV2 port symbols and file names from the framework's display names: ASCII
// lower_snake, unique within one plug-in.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace zarnek::lv2 {

// `title` in lower_snake ASCII: letters lowered, digits kept, every run of
// other bytes (spaces, punctuation, UTF-8 sequences) one "_", none at either
// end; a leading digit gets "p_"; nothing left gives "p".
std::string SymbolFor(std::string_view title);

// Hands out symbols so that none repeats: a taken one gets "_2", "_3", ...
class SymbolSet {
 public:
  // `symbol` itself when still free, else the first free numbered form; the
  // result is taken from then on.
  std::string Take(const std::string& symbol);

 private:
  std::set<std::string> taken_;
};

}  // namespace zarnek::lv2
