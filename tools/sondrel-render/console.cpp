/*
 * Writes the tool's output straight to file descriptors while keeping one redrawable line at the
 * bottom of the terminal. A single mutex covers both the stored line and the writes, so each
 * message goes out as one sequence: erase the line, print, draw it again. Without a terminal the
 * stored line stays empty and messages are written alone.
 */
#include "console.h"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

namespace sondrel::render {

namespace {

std::mutex& consoleMutex() {
  static std::mutex mutex;
  return mutex;
}

// Read and changed only with consoleMutex held.
std::string& statusLine() {
  static std::string line;
  return line;
}

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    // A write may take only part of the text, so the rest is offered again.
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

// Writes `text` to `fd` with the status line taken down first and drawn again
// after, so that lines never mix with the bar.
void writeAround(int fd, const std::string& text) {
  std::lock_guard lock(consoleMutex());
  const std::string& status = statusLine();
  // Carriage return, then the escape that erases to the end of the line.
  if (!status.empty()) writeAll(STDERR_FILENO, "\r\033[K");
  writeAll(fd, text);
  if (!status.empty()) writeAll(STDERR_FILENO, status);
}

}  // namespace

namespace {
std::atomic<int> resultsTo{STDOUT_FILENO};
}  // namespace

void SendResultsToStandardError() { resultsTo = STDERR_FILENO; }

void PrintResult(std::string_view line) { writeAround(resultsTo, std::string(line) + "\n"); }

void PrintWarning(std::string_view message) {
  writeAround(STDERR_FILENO, "sondrel-render: warning: " + std::string(message) + "\n");
}

void PrintError(std::string_view message) {
  writeAround(STDERR_FILENO, "sondrel-render: " + std::string(message) + "\n");
}

bool StatusLineShown() {
  static const bool terminal = isatty(STDERR_FILENO) == 1;
  return terminal;
}

void SetStatusLine(std::string_view text) {
  if (!StatusLineShown()) return;
  std::lock_guard lock(consoleMutex());
  // Kept so that writeAround can draw it again after a message.
  statusLine() = text;
  writeAll(STDERR_FILENO, "\r\033[K" + std::string(text));
}

void ClearStatusLine() {
  if (!StatusLineShown()) return;
  std::lock_guard lock(consoleMutex());
  if (statusLine().empty()) return;
  statusLine().clear();
  writeAll(STDERR_FILENO, "\r\033[K");
}

}  // namespace sondrel::render
