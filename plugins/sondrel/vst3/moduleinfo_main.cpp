// Writes the bundle's moduleinfo.json at build time: the classes registered
// exactly as the module registers them when a host loads it.
#include <cstdio>
#include <string>

#include "bridge/registry/class_registry.h"
#include "bridge/registry/module_info.h"
#include "sondrel/classes.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: sondrel_moduleinfo OUTPUT.json VERSION\n", stderr);
    return 2;
  }
  const auto product = sondrel::crossfeed::SondrelProduct();
  if (auto err = product.Register()) {
    std::fprintf(stderr, "sondrel_moduleinfo: %s\n", err.Message().c_str());
    return 1;
  }
  const std::string json = zarnek::bridge::ModuleInfoJson(product.Name, argv[2]);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || std::fwrite(json.data(), 1, json.size(), out) != json.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "sondrel_moduleinfo: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
