// A progress bar in the console's status line, drawn only when stderr is a
// terminal.
#pragma once

#include <cstdint>
#include <string>

namespace sondrel::render {

class ProgressBar {
 public:
  // `total` units of work; draws nothing when total is 0.
  explicit ProgressBar(std::int64_t total);
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  ~ProgressBar();

  // `done` units finished; `detail` is shown after the percentage.
  void Update(std::int64_t done, const std::string& detail = "");
  // Removes the bar so the next line starts clean.
  void Finish();

 private:
  std::int64_t total_;
  bool enabled_;
  int shown_ = -1;  // the per-mille value last drawn
  std::string detail_;
};

}  // namespace sondrel::render
