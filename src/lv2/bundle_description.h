// What a module tells the bundle's generator (zarnek-lv2ttl) through the
// extension data of its descriptors: the files of its bundle. C, since the
// generator and the module share no C++ runtime.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The URI a descriptor's extension_data answers with a ZarnekLv2Bundle.
#define ZARNEK_LV2_BUNDLE_URI "urn:zarnek:lv2:bundle"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZarnekLv2Bundle {
  // manifest.ttl and one Turtle file per plug-in.
  uint32_t (*file_count)(void);
  // Each writes up to `capacity` bytes of the file's name or text into `out`
  // (which may be null when capacity is 0) and returns the full length; 0
  // for an index out of range. `binary` is the module's file name.
  size_t (*file_name)(uint32_t index, char* out, size_t capacity);
  size_t (*file_text)(uint32_t index, const char* binary, char* out, size_t capacity);
} ZarnekLv2Bundle;

#ifdef __cplusplus
}
#endif
