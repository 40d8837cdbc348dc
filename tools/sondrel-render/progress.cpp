#include "progress.h"

#include <unistd.h>

#include <string>

namespace sondrel::render {

namespace {

void writeAll(const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace

ProgressBar::ProgressBar(std::int64_t total)
    : total_(total), enabled_(total > 0 && isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Update(std::int64_t done) {
  if (!enabled_) return;
  const int permille = static_cast<int>(done >= total_ ? 1000 : done * 1000 / total_);
  if (permille == shown_) return;
  shown_ = permille;
  constexpr int kWidth = 40;
  const int filled = permille * kWidth / 1000;
  std::string line = "\rrendering [";
  line.append(static_cast<size_t>(filled), '#');
  line.append(static_cast<size_t>(kWidth - filled), '.');
  line += "] ";
  const std::string percent = std::to_string(permille / 10);
  line.append(3 - percent.size(), ' ');
  line += percent + "%";
  writeAll(line);
}

void ProgressBar::Finish() {
  if (!enabled_) return;
  enabled_ = false;
  if (shown_ >= 0) writeAll("\r\033[K");
}

}  // namespace sondrel::render
