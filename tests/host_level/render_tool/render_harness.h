// Runs sondrel-render as a child process and reads and writes the small audio
// files the tests hand it.
#pragma once

#include <sndfile.h>

#include <map>
#include <string>
#include <vector>

namespace render_test {

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the tool with `args` (no shell involved), in `workingDir` when given.
ToolResult RunTool(const std::vector<std::string>& args, const std::string& workingDir = "");
// Runs the tool with `input` on its standard input; when `outputLimit` is
// given, its standard output is closed after that many bytes were read (a
// reader that goes away early).
ToolResult RunToolOnPipes(const std::vector<std::string>& args, const std::string& input,
                          size_t outputLimit = std::string::npos);
// Starts the tool with `args`, its output discarded; returns its process id.
int StartTool(const std::vector<std::string>& args);

struct Audio {
  int rate = 48000;
  int channels = 2;
  int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  std::vector<float> samples;       // interleaved
  std::map<int, std::string> tags;  // libsndfile's SF_STR_... and the text

  long Frames() const { return channels > 0 ? static_cast<long>(samples.size()) / channels : 0; }
  float At(long frame, int channel) const { return samples[frame * channels + channel]; }
};

void WriteAudio(const std::string& path, const Audio& audio);
Audio ReadAudio(const std::string& path);
bool FileExists(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
// A whole decimal number, read without the C locale; throws when it is none.
double ParseNumber(const std::string& text);
std::string ReadText(const std::string& path);

// Starts the tool with `args`, one of which is the FIFO `fifo`, and feeds it
// the start of `audio` as a WAV file (half of it, at most what a pipe holds);
// the tool then waits for the rest, in the middle of its render, until it is
// stopped. Returns the process id; `feeder` is the FIFO's write end, to be
// closed by the caller.
int StartToolOnAStalledInput(const std::vector<std::string>& args, const std::string& fifo,
                             const Audio& audio, int& feeder);

// Deterministic stereo noise in -0.5..0.5.
Audio Noise(int rate, long frames, int channels = 2, unsigned seed = 1);

// Every file under `folder` (recursively, by path relative to it) with its
// bytes, a symbolic link as "-> target"; with `withModes`, the permission bits
// too. Two equal snapshots mean nothing was created, removed or changed.
std::map<std::string, std::string> Snapshot(const std::string& folder, bool withModes = true);

// A fresh folder for one test, removed with its contents at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }
  // The names of the files in the folder.
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

}  // namespace render_test
