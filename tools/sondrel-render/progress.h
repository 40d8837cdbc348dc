// A progress bar on stderr, drawn only when stderr is a terminal.
#pragma once

#include <cstdint>

namespace sondrel::render {

class ProgressBar {
 public:
  // `total` frames; draws nothing when stderr is not a terminal or total is 0.
  explicit ProgressBar(std::int64_t total);
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  ~ProgressBar();

  void Update(std::int64_t done);
  // Removes the bar so the next line starts clean.
  void Finish();

 private:
  std::int64_t total_;
  bool enabled_;
  int shown_ = -1;  // the per-mille value last drawn
};

}  // namespace sondrel::render
