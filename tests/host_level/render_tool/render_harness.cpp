/*
 * Starts the render tool with posix_spawn, collects what it prints through pipes, and makes, reads
 * and compares the files around such a run. The two Run functions drain the output pipes until
 * both have ended and only then wait for the process, so a talkative tool cannot block on a full
 * pipe. The two Start functions return while the tool is still running and leave waiting for it to
 * the caller. Audio goes through libsndfile as interleaved floats, and failures to set up a run or
 * a file are mostly thrown as std::runtime_error.
 */
#include "render_harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <stdexcept>

// Handed to posix_spawn so that the tool runs in the test's own environment.
extern char** environ;

namespace render_test {

namespace {

// Starts the tool with `args` and the given descriptor actions, which it then destroys.
// Returns posix_spawn's result.
int spawnTool(const std::vector<std::string>& args, posix_spawn_file_actions_t& actions,
              pid_t& pid) {
  std::vector<std::string> all = {RENDER_TOOL};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `all`, so they are taken after its last insertion; a
  // later one could move the strings.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid, RENDER_TOOL, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned;
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& args, const std::string& workingDir) {
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  // The child must not keep the read ends: while it held one itself, writing to a pipe whose
  // reader is gone would not fail.
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  pid_t pid = 0;
  const int spawned = spawnTool(args, actions, pid);
  // The parent's copies of the write ends have to go, or the reads below would never see the end
  // of the output.
  close(outPipe[1]);
  close(errPipe[1]);
  if (spawned != 0) throw std::runtime_error("cannot start the tool");
  ToolResult result;
  // Both pipes are watched together. Reading one to its end first could hang, with the tool
  // blocked on the other once that is full.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // poll skips a negative descriptor, which is how a finished pipe is taken out. Any event
      // leads to a read, since a hang-up shows as a read of 0 bytes.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A signal is folded into the exit code as a shell does it: SIGSEGV, 11 on Linux, gives 139.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

ToolResult RunToolOnPipes(const std::vector<std::string>& args, const std::string& input,
                          size_t outputLimit) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  // A child that kept the write end of its own input would never see that input end.
  for (int fd : {inPipe[1], outPipe[0], errPipe[0]})
    posix_spawn_file_actions_addclose(&actions, fd);
  pid_t pid = 0;
  const int spawned = spawnTool(args, actions, pid);
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  if (spawned != 0) throw std::runtime_error("cannot start the tool");
  // This process must outlive a tool that stops reading its input.
  signal(SIGPIPE, SIG_IGN);
  // A blocking write of a large input could stop here while the tool is stopped on its full
  // output, each waiting for the other. Non-blocking, a write takes what fits and the loop goes
  // on.
  fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
  ToolResult result;
  size_t fed = 0;
  pollfd fds[3] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}, {inPipe[1], POLLOUT, 0}};
  // With nothing to feed, closing at once gives the tool an immediate end of input.
  if (input.empty()) close(inPipe[1]), fds[2].fd = -1;
  // The outputs decide when the loop ends, not the input: a tool may exit without reading
  // everything.
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (poll(fds, 3, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      std::string& into = i == 0 ? result.out : result.err;
      if (n > 0) into.append(buffer, static_cast<size_t>(n));
      // A read takes up to 65536 bytes, so more than the limit may be collected before the close.
      // The default, npos, is not reached.
      if (n <= 0 || (i == 0 && into.size() >= outputLimit)) {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
    if (fds[2].fd >= 0 && fds[2].revents != 0) {
      const ssize_t n = write(fds[2].fd, input.data() + fed, input.size() - fed);
      if (n > 0) fed += static_cast<size_t>(n);
      // An error, such as the tool having closed its input, ends the feeding without failing the
      // run; the exit code tells the rest.
      if (n < 0 || fed == input.size()) {
        close(fds[2].fd);
        fds[2].fd = -1;
      }
    }
  }
  if (fds[2].fd >= 0) close(fds[2].fd);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// The caller has to wait for the process returned. Its standard input is the test's own.
int StartTool(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (spawnTool(args, actions, pid) != 0) throw std::runtime_error("cannot start the tool");
  return pid;
}

int StartToolOnAStalledInput(const std::vector<std::string>& args, const std::string& fifo,
                             const Audio& audio, int& feeder) {
  const std::string whole = fifo + ".whole.wav";
  WriteAudio(whole, audio);
  const std::string bytes = ReadText(whole);
  // Removed before the tool starts, so the folder holds the FIFO but not this helper file.
  unlink(whole.c_str());
  if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  // The tool must be started first, because opening a FIFO for writing blocks until it has a
  // reader.
  const int pid = StartTool(args);
  feeder = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // waits for the tool to open it
  // No more than a pipe holds: a write that had to wait for the tool to read
  // could wait for ever on a tool that reads no further.
  const std::size_t part = std::min<std::size_t>(bytes.size() / 2, 16384);
  if (feeder < 0 || write(feeder, bytes.data(), part) <= 0) {
    throw std::runtime_error("cannot feed " + fifo);
  }
  return pid;
}

void WriteAudio(const std::string& path, const Audio& audio) {
  SF_INFO info{};
  info.samplerate = audio.rate;
  info.channels = audio.channels;
  info.format = audio.format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (f == nullptr) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
  // Set before the samples, so that the strings can go into the header.
  for (const auto& [type, text] : audio.tags) sf_set_string(f, type, text.c_str());
  sf_writef_float(f, audio.samples.data(), audio.Frames());
  sf_close(f);
}

Audio ReadAudio(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (f == nullptr) throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
  Audio audio;
  audio.rate = info.samplerate;
  audio.channels = info.channels;
  audio.format = info.format;
  for (int type : {SF_STR_TITLE, SF_STR_COPYRIGHT, SF_STR_SOFTWARE, SF_STR_ARTIST, SF_STR_COMMENT,
                   SF_STR_DATE, SF_STR_ALBUM, SF_STR_LICENSE, SF_STR_TRACKNUMBER, SF_STR_GENRE}) {
    // A string the file lacks comes back as null and gets no entry, so `tags.at` throws for it.
    if (const char* text = sf_get_string(f, type)) audio.tags[type] = text;
  }
  audio.samples.resize(static_cast<size_t>(info.frames * info.channels));
  // A file cut short holds fewer frames than its header says.
  const sf_count_t read = sf_readf_float(f, audio.samples.data(), info.frames);
  // If the header promises 1000 stereo frames and 600 can be read, 2000 samples shrink to 1200; a
  // negative count is taken as 0.
  audio.samples.resize(static_cast<size_t>(std::max<sf_count_t>(read, 0) * info.channels));
  sf_close(f);
  return audio;
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void WriteText(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("cannot write " + path);
  }
  close(fd);
}

std::string ReadText(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot read " + path);
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return text;
}

double ParseNumber(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text has to be used up: "1,5" stops at the comma and is refused.
  if (ec != std::errc() || ptr != end) throw std::runtime_error("not a number: " + text);
  return value;
}

Audio Noise(int rate, long frames, int channels, unsigned seed) {
  Audio audio;
  audio.rate = rate;
  audio.channels = channels;
  audio.samples.resize(static_cast<size_t>(frames * channels));
  unsigned x = seed * 2654435761u + 12345u;
  for (auto& s : audio.samples) {
    x = x * 1664525u + 1013904223u;
    // The upper 24 bits are scaled to 0 up to just below 1 and shifted: 0 gives -0.5, 8388608
    // gives 0. Such steps fit a float exactly.
    s = static_cast<float>((x >> 8) / 16777216.0 - 0.5);
  }
  return audio;
}

ScratchDir::ScratchDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr ? base : "/tmp") + "/sondrel-render-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // Depth first, so a folder is empty when its turn comes, and without following symbolic links,
  // so their targets stay.
  nftw(
      path_.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); },
      16, FTW_DEPTH | FTW_PHYS);
}

std::map<std::string, std::string> Snapshot(const std::string& folder, bool withModes) {
  std::map<std::string, std::string> files;
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return files;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    // lstat describes a link itself, which lets a dangling one be recorded too.
    lstat(path.c_str(), &st);
    const std::string mode = withModes ? " mode " + std::to_string(st.st_mode & 07777) : "";
    if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = readlink(path.c_str(), target, sizeof target);
      files[name] = "-> " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
    } else if (S_ISDIR(st.st_mode)) {
      for (const auto& [inner, content] : Snapshot(path, withModes)) {
        files[name + "/" + inner] = content;
      }
      // The folder gets its own entry, so an empty one shows as well. Modes are printed in
      // decimal: 0755 reads 493.
      files[name + "/"] = mode;
    } else if (S_ISREG(st.st_mode)) {
      files[name] = ReadText(path) + mode;
    } else {
      // Not opened, since reading a FIFO without a writer would block.
      files[name] = "special file" + mode;
    }
  }
  closedir(d);
  return files;
}

std::vector<std::string> ScratchDir::Entries() const {
  std::vector<std::string> names;
  if (DIR* d = opendir(path_.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

}  // namespace render_test
