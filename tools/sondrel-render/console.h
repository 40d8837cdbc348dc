// The tool's terminal output: result lines on stdout, warnings and errors on
// stderr, and one status line (a progress bar) kept at the bottom of stderr
// when it is a terminal. Safe to call from several threads.
#pragma once

#include <string_view>

namespace sondrel::render {

// A line of results on stdout ('\n' added).
void PrintResult(std::string_view line);
// From now on result lines go to stderr too: stdout carries audio.
void SendResultsToStandardError();
// "sondrel-render: warning: ..." on stderr.
void PrintWarning(std::string_view message);
// "sondrel-render: ..." on stderr.
void PrintError(std::string_view message);

// Whether stderr is a terminal, where a status line can be redrawn.
bool StatusLineShown();
// Replaces the status line; nothing when stderr is not a terminal.
void SetStatusLine(std::string_view text);
// Removes the status line so the next output starts on a clean line.
void ClearStatusLine();

}  // namespace sondrel::render
