/*
 * Draws a 40-character bar with a percentage, and redraws only when the per-mille value or the
 * detail text has changed.
 */
#include "progress.h"

#include "console.h"

namespace sondrel::render {

ProgressBar::ProgressBar(std::int64_t total)
    : total_(total), enabled_(total > 0 && StatusLineShown()) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Update(std::int64_t done, const std::string& detail) {
  if (!enabled_) return;
  // The cap at 1000 holds the bar to its width when `done` overshoots; 1 of 3 gives 333, drawn as
  // 13 marks and 33%.
  const int permille = static_cast<int>(done >= total_ ? 1000 : done * 1000 / total_);
  if (permille == shown_ && detail == detail_) return;
  shown_ = permille;
  detail_ = detail;
  constexpr int kWidth = 40;
  const int filled = permille * kWidth / 1000;
  std::string line = "rendering [";
  line.append(static_cast<size_t>(filled), '#');
  line.append(static_cast<size_t>(kWidth - filled), '.');
  line += "] ";
  const std::string percent = std::to_string(permille / 10);
  line.append(3 - percent.size(), ' ');
  line += percent + "%";
  if (!detail.empty()) line += " " + detail;
  SetStatusLine(line);
}

// Further calls do nothing, so the destructor may follow an explicit Finish.
void ProgressBar::Finish() {
  if (!enabled_) return;
  enabled_ = false;
  if (shown_ >= 0) ClearStatusLine();
}

}  // namespace sondrel::render
