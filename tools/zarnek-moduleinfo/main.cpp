// zarnek-moduleinfo MODULE OUTPUT.json NAME VERSION
//
// Loads the module binary MODULE as a host does (its constructors, ModuleEntry,
// GetPluginFactory) and writes OUTPUT.json from what the factory reports,
// under the module name NAME and version VERSION. The file is replaced whole,
// so a failed run leaves the previous one.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "factory_report.h"
#include "host/module.h"
#include "module_info_json.h"

namespace {

bool writeWhole(const std::string& path, const std::string& text) {
  const std::string partial = path + ".partial";
  std::FILE* out = std::fopen(partial.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // std::filesystem::rename replaces an existing file on every platform
  // (std::rename refuses to on Windows).
  const bool closed = std::fclose(out) == 0;
  std::error_code renameFailure;
  if (closed && written) std::filesystem::rename(partial, path, renameFailure);
  if (!closed || !written || renameFailure) {
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: zarnek-moduleinfo MODULE OUTPUT.json NAME VERSION\n", stderr);
    return 2;
  }
  const std::string modulePath = argv[1];
  const std::string output = argv[2];
  auto module = zarnek::host::Module::Open(modulePath);
  if (!module.Ok()) {
    std::fprintf(stderr, "zarnek-moduleinfo: %s\n", module.error.Message().c_str());
    return 1;
  }
  const auto report = zarnek::moduleinfo::ReadFactory(module.value->Factory());
  if (!writeWhole(output, zarnek::moduleinfo::ModuleInfoJson(report, argv[3], argv[4]))) {
    std::fprintf(stderr, "zarnek-moduleinfo: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
