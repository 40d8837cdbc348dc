// zarnek-lv2ttl MODULE
//
// Loads the LV2 module binary MODULE as a host does (its constructors, then
// lv2_descriptor) and writes the Turtle files it describes (manifest.ttl and
// one per plug-in) into the folder MODULE sits in, its bundle. Each file is
// replaced whole, so a failed run leaves the previous one.
#include <lv2/core/lv2.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/library.h"
#include "lv2/bundle_description.h"

namespace {

bool writeWhole(const std::filesystem::path& path, const std::string& text) {
  const std::filesystem::path partial = path.string() + ".partial";
  std::FILE* out = std::fopen(partial.string().c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool closed = std::fclose(out) == 0;
  std::error_code renameFailure;
  if (closed && written) std::filesystem::rename(partial, path, renameFailure);
  if (!closed || !written || renameFailure) {
    std::filesystem::remove(partial, renameFailure);
    return false;
  }
  return true;
}

template <class Read>
std::string readText(Read read) {
  std::string text(read(nullptr, 0), '\0');
  if (!text.empty()) read(text.data(), text.size());
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: zarnek-lv2ttl MODULE\n", stderr);
    return 2;
  }
  const std::filesystem::path modulePath = std::filesystem::absolute(argv[1]);
  zarnek::host::Library library(modulePath.string());
  if (!library.IsOpen()) {
    std::fprintf(stderr, "zarnek-lv2ttl: cannot load %s: %s\n", modulePath.string().c_str(),
                 library.Error().c_str());
    return 1;
  }
  using DescriptorFunction = const LV2_Descriptor* (*)(uint32_t);
  auto descriptorAt = library.Function<DescriptorFunction>("lv2_descriptor");
  const LV2_Descriptor* first = descriptorAt != nullptr ? descriptorAt(0) : nullptr;
  const auto* bundle =
      first != nullptr && first->extension_data != nullptr
          ? static_cast<const ZarnekLv2Bundle*>(first->extension_data(ZARNEK_LV2_BUNDLE_URI))
          : nullptr;
  if (bundle == nullptr) {
    std::fprintf(stderr, "zarnek-lv2ttl: %s offers no plug-in of this framework\n",
                 modulePath.string().c_str());
    return 1;
  }
  const std::string binary = modulePath.filename().string();
  for (uint32_t i = 0; i < bundle->file_count(); ++i) {
    const std::string name =
        readText([&](char* out, size_t capacity) { return bundle->file_name(i, out, capacity); });
    const std::string text = readText([&](char* out, size_t capacity) {
      return bundle->file_text(i, binary.c_str(), out, capacity);
    });
    // The module names its files; none may reach outside the bundle.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
        name == ".." || text.empty()) {
      std::fprintf(stderr, "zarnek-lv2ttl: file %u of the bundle is unusable\n", i);
      return 1;
    }
    if (!writeWhole(modulePath.parent_path() / name, text)) {
      std::fprintf(stderr, "zarnek-lv2ttl: cannot write %s\n", name.c_str());
      return 1;
    }
  }
  return 0;
}
