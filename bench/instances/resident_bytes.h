// The process's resident set size, for benchmarks that report memory per
// instance.
#pragma once

#include <cstdio>

// Resident set size in bytes, from /proc/self/statm; 0 when it cannot be read.
inline double ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  long pages = 0, resident = 0;
  int got = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return got == 2 ? static_cast<double>(resident) * 4096.0 : 0;
}
