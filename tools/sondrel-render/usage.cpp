/*
 * Declares the tool's command line for CLI11 and ties each option to the variable that receives
 * it. DefineOptions only registers names, targets and help text; values are stored when the app
 * parses later, so `options` and `version` must still exist then. The footer adds the examples,
 * the bundle search and the exit codes to the help.
 */
#include "usage.h"

#include "bundle_location.h"

namespace sondrel::render {

namespace {

// Two raw strings around a call, so the search description is made at run time, each time
// DefineOptions runs. Inside a raw string, line breaks and spaces count as typed, and a closing
// parenthesis right before a double quote would end it.
std::string footer() {
  return R"(
Examples:
  sondrel-render song.flac song-crossfed.wav
  sondrel-render --set Effect=70 --set Model="matched IRCAM" song.wav out.flac
  sondrel-render --normalize -1 --bit-depth 16 song.wav out.wav
  sondrel-render --output-dir crossfed --recursive --format flac music/
  flac -dc song.flac | sondrel-render - - | aplay
  sondrel-render --demo demo.wav
  sondrel-render --state-in ~/.vst3/presets/Velloran/Sondrel/Mine.vstpreset in.wav out.wav
  sondrel-render --list

Without --bundle, the bundle is )" +
         DescribeBundleSearch() + R"(.

Exit codes:
  0  done
  1  failed: nothing was written (in a batch: at least one file failed, the
     others were written); an existing output is never replaced from an
     input that is cut short or holds NaN or infinite samples
  2  the command line is wrong: nothing was read or written
  3  written, but clipped (or, for Ogg, Opus and MP3, above full scale), from
     an input shorter than its header says, or from one holding NaN or
     infinite samples (see --allow-clip, --allow-short)
)";
}

}  // namespace

void DefineOptions(CLI::App& app, Options& options, bool& version) {
  app.name("sondrel-render");
  app.description(
      "Renders an audio file through a VST 3 effect bundle (by default the Sondrel crossfeed).");
  // The demo's default name is taken from kDefaultDemoOutput, so the help follows the constant.
  // type_name, here and below, changes only the label shown in the help; it checks no value.
  app.add_option("files", options.files,
                 "INPUT OUTPUT (- for standard input or output). Read: WAV, W64, RF64, "
                 "FLAC, AIFF, CAF, AU, Ogg Vorbis, Opus, MP3; written: .wav, .flac, .aiff, "
                 ".ogg, .opus, .mp3. With --demo only OUTPUT (default " +
                     std::string(kDefaultDemoOutput) + "); with --output-dir the inputs")
      ->type_name("FILE...");
  app.add_option("--bundle", options.bundle, "the VST 3 bundle (default: see below)")
      ->type_name("FILE");
  app.add_option("--class", options.className,
                 "the plug-in class by name (in any case) or by the number --list shows "
                 "(default: the first)")
      ->type_name("NAME|NUMBER");
  // Without allow_extra_args(false) a list option goes on taking arguments, and "--set Effect=70
  // song.wav out.flac" would lose both files to --set.
  app.add_option("--set", options.sets,
                 "a parameter (name or ID) and its value as text; one value per --set, "
                 "repeat it for more")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
  // The order is fixed by PrepareInstance, not by the command line: a --set typed before --program
  // is still applied after it.
  app.add_option("--program", options.program,
                 "a factory program by name or index, before the --set values")
      ->type_name("NAME|INDEX");
  app.add_option("--automation", options.automation,
                 "parameter changes over time: 'SECONDS PARAMETER VALUE' lines")
      ->type_name("FILE");
  // The 512 is plain text that matches InstanceSettings::blockSize; it does not follow a change
  // made there.
  app.add_option("--block-size", options.blockSize, "frames per block (default 512)")
      ->type_name("FRAMES");
  app.add_option("--bit-depth", options.bitDepth,
                 "16, 24 or 32 (float) (default: the input's 16 or 24 bits, else 32-bit float; "
                 "24 for FLAC)")
      ->type_name("BITS");
  // The limit in this text is the one in SampleQuantizer::DitheredByDefault: 16 bits gets dither,
  // 24 does not.
  app.add_option("--dither", options.dither,
                 "tpdf or none: integer outputs below 24 bits get TPDF dither (default tpdf); "
                 "all integer outputs are rounded to nearest")
      ->type_name("tpdf|none");
  app.add_option("--gain", options.gain, "a gain applied after the plug-in")->type_name("DB");
  app.add_option("--normalize", options.normalize,
                 "bring the output's peak to this level (renders twice)")
      ->type_name("DBFS");
  app.add_flag("--allow-clip", options.allowClip, "exit 0 even when an integer output clipped");
  app.add_flag("--allow-short", options.allowShort,
               "exit 0 even when an input holds fewer frames than its header says");
  app.add_flag("--upmix", options.upmix, "feed a mono input to both channels");
  app.add_option("--state-in", options.stateIn,
                 "load a saved plug-in state before rendering: a .vstpreset file (also its "
                 "base64 text from a DAW project) or the raw state")
      ->type_name("FILE");
  // StateFileBytes decides by IsPresetPath, which ignores case, so a name ending in .VSTPRESET
  // gives a preset file as well.
  app.add_option("--state-out", options.stateOut,
                 "save the plug-in state after rendering: a .vstpreset file when the name ends "
                 "so, else the raw state")
      ->type_name("FILE");
  app.add_flag("--demo", options.demo, "render the built-in demo signal instead of a file");
  // One file per --response, for the same reason as --set: a song named after it must stay a
  // positional argument.
  app.add_option("--response", options.responses,
                 "measured magnitude responses of the four paths, as .svg or .csv")
      ->type_name("FILE")
      ->allow_extra_args(false);
  app.add_option("--output-dir", options.outputDir,
                 "render every input (files or folders) into this folder")
      ->type_name("DIR");
  app.add_flag("--recursive", options.recursive, "with --output-dir: go into sub-folders");
  app.add_option("--format", options.format,
                 "with --output-dir: the output type for all files; with - as OUTPUT: the type "
                 "written to standard output (default: the input's)")
      ->type_name("wav|flac|aiff|ogg|opus|mp3");
  app.add_option("--jobs", options.jobs,
                 "with --output-dir: files rendered at once (default: "
                 "the number of cores it may run on)")
      ->type_name("N");
  app.add_flag("--overwrite", options.overwrite,
               "with --output-dir: replace outputs that exist (default: skip them)");
  app.add_flag("--list", options.list, "print the bundle's classes and parameters");
  app.add_flag("--verbose", options.verbose, "with --list: class IDs, flags and raw values too");
  // Stored in a variable of its own, not in `options`.
  app.add_flag("--version", version, "print the tool's and the bundle's versions");
  // CLI11 prints the footer after the options, which is why the text of --bundle can say "see
  // below".
  app.footer(footer());
}

}  // namespace sondrel::render
