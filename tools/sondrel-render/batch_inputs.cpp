/*
 * Expands command line arguments into pairs of input and output paths, and gives a reason for each
 * argument it refuses. Arguments are first sorted into files, folders to walk and refusals, which
 * yields inputs with a relative output name. A second pass settles each name's extension and lets
 * only one input have any given output path. Paths are compared as text there, whereas the output
 * folder is recognised during a walk by its identity on disk.
 */
#include "batch_inputs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "audio_file.h"

namespace sondrel::render {

namespace {

bool isAudioName(const std::string& name) {
  const auto& known = InputExtensions();
  return !name.empty() && name.front() != '.' &&
         std::find(known.begin(), known.end(), LowerExtension(name)) != known.end();
}

std::string withExtension(const std::string& path, const std::string& extension) {
  if (extension.empty()) return path;
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // The dot must come after the last slash: "x.d/take" has no extension and becomes
  // "x.d/take.wav", while "take.2.aiff" becomes "take.2.wav".
  const bool hasOne = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasOne ? path.substr(0, dot) : path) + "." + extension;
}

std::string baseName(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Walker {
  struct stat outputFolder {};
  bool haveOutputFolder = false;
  std::vector<std::pair<std::string, std::string>> found;  // input, relative output

  bool IsOutputFolder(const struct stat& st) const {
    // Device and inode together identify a folder, so it is recognised through a link or another
    // spelling of its path. The flag covers an output folder that does not exist yet.
    return haveOutputFolder && st.st_dev == outputFolder.st_dev && st.st_ino == outputFolder.st_ino;
  }

  // The audio files below `folder`, named relative to the walk's start.
  void Walk(const std::string& folder, const std::string& relative) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    // The names are gathered and the handle closed before going deeper, so nested folders do not
    // hold one open handle per level.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && name.front() != '.') names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order; sorting makes the batch order, and which of two clashing inputs
    // wins, repeatable.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
      const std::string path = folder + "/" + name;
      struct stat st {};
      // stat follows links, so linked files and folders are taken like real ones, and a link
      // without a target is passed over.
      if (stat(path.c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        if (!IsOutputFolder(st)) Walk(path, relative + name + "/");
      } else if (S_ISREG(st.st_mode) && isAudioName(name)) {
        found.emplace_back(path, relative + name);
      }
    }
  }
};

}  // namespace

BatchInputs CollectBatchInputs(const std::vector<std::string>& arguments,
                               const std::string& outputDir, const std::string& extension,
                               bool recursive) {
  Walker walker;
  walker.haveOutputFolder = stat(outputDir.c_str(), &walker.outputFolder) == 0;
  BatchInputs inputs;
  for (const auto& argument : arguments) {
    struct stat st {};
    // Tested before stat, so that "-" means standard input even where a file of that name exists.
    if (IsStandardStream(argument)) {
      inputs.refused.push_back("- (standard input) renders one file: leave out --output-dir");
    } else if (stat(argument.c_str(), &st) != 0) {
      inputs.refused.push_back(argument + ": no such file or folder");
    } else if (S_ISDIR(st.st_mode)) {
      if (!recursive) {
        inputs.refused.push_back(argument + ": a folder (--recursive renders what it holds)");
      } else {
        std::string folder = argument;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        walker.Walk(folder, "");
      }
    } else {
      // A file named outright is taken whatever its extension, and keeps just its last path part:
      // "in/a.wav" is written as "a.wav".
      walker.found.emplace_back(argument, baseName(argument));
    }
  }
  std::set<std::string> outputs;
  for (const auto& [input, relative] : walker.found) {
    // A type the tool reads but does not write becomes a WAV file.
    const std::string ext = LowerExtension(relative);
    // Only the extension matters for this question, so a bare "." and the extension stand in for a
    // path.
    const bool writable = ChooseOutputFormat("." + ext, std::nullopt).Ok();
    const std::string output =
        outputDir + "/" +
        withExtension(relative, extension.empty() && !writable ? "wav" : extension);
    // The first input keeps the output and later ones are refused. With "wav" as the extension,
    // x.flac and x.aiff in one folder both lead to x.wav, and two jobs could otherwise write it at
    // once.
    if (!outputs.insert(output).second) {
      inputs.refused.push_back(input + ": another input is also rendered to " + output);
      continue;
    }
    inputs.items.push_back({input, output});
  }
  return inputs;
}

}  // namespace sondrel::render
