/*
 * Writes the Turtle text of an LV2 bundle: one manifest for the module and one description per
 * class. The manifest names the binary and points to the class files, which hold the ports and
 * then the presets. Both builders spell the plug-in and preset URIs the same way, which ties the
 * documents together, so a change to the spelling belongs in both. Names, numbers and file names
 * pass through TurtleString, TurtleDecimal and RelativeIRI. Port order comes from the stored
 * layout, while ranges, defaults and value labels come from a newly made processor.
 */
#include "lv2/turtle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

#include "framework/param/parameter.h"
#include "framework/param/registry.h"

namespace zarnek::lv2 {

namespace {

constexpr char kPrefixes[] =
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n\n";

// Scale points are listed for stepped parameters of at most this many values.
constexpr std::int32_t kMaxScalePoints = 128;

// A row of the tables below: the framework's label, then the prefixed Turtle name, whose prefix
// must be declared in kPrefixes.
struct NamePair {
  std::string_view from;
  std::string_view to;
};

// The unit labels that have an LV2 unit.
constexpr NamePair kUnits[] = {
    {"%", "units:pc"},
    {"dB", "units:db"},
    {"Hz", "units:hz"},
    {"kHz", "units:khz"},
    {"MHz", "units:mhz"},
    {"ms", "units:ms"},
    {"s", "units:s"},
    {"min", "units:min"},
    {"cent", "units:cent"},
    {"cents", "units:cent"},
    {"st", "units:semitone12TET"},
    {"semitones", "units:semitone12TET"},
    {"oct", "units:oct"},
    {"bpm", "units:bpm"},
    {"BPM", "units:bpm"},
    {"samples", "units:frame"},
    {"deg", "units:degree"},
    {"\xC2\xB0", "units:degree"},
    {"m", "units:m"},
    {"cm", "units:cm"},
    {"mm", "units:mm"},
};

// The class categories that have an LV2 plug-in class.
constexpr NamePair kCategories[] = {
    {"Spatial", "lv2:SpatialPlugin"},       {"Delay", "lv2:DelayPlugin"},
    {"Reverb", "lv2:ReverbPlugin"},         {"EQ", "lv2:EQPlugin"},
    {"Filter", "lv2:FilterPlugin"},         {"Dynamics", "lv2:DynamicsPlugin"},
    {"Distortion", "lv2:DistortionPlugin"}, {"Modulation", "lv2:ModulatorPlugin"},
    {"Analyzer", "lv2:AnalyserPlugin"},     {"Generator", "lv2:GeneratorPlugin"},
    {"Pitch Shift", "lv2:PitchPlugin"},     {"Tools", "lv2:UtilityPlugin"},
};

// The match is exact and case-sensitive. An unknown name gives an empty view, which callers take
// as "write nothing".
std::string_view lookUp(const auto& table, std::string_view name) {
  for (const NamePair& pair : table) {
    if (pair.from == name) return pair.to;
  }
  return {};
}

// The category is a list separated by '|'. "Foo|Delay" skips the unknown part and adds only
// lv2:DelayPlugin to the two base types.
std::string pluginClasses(std::string_view category) {
  std::string classes = "lv2:Plugin, doap:Project";
  while (!category.empty()) {
    const std::size_t bar = category.find('|');
    const std::string_view lv2Class = lookUp(kCategories, category.substr(0, bar));
    if (!lv2Class.empty()) classes += ", " + std::string(lv2Class);
    category = bar == std::string_view::npos ? std::string_view() : category.substr(bar + 1);
  }
  return classes;
}

// The version's second and third numbers (0 where missing), as LV2 counts them.
std::pair<int, int> minorMicro(std::string_view version) {
  // "1.4.2" gives {4, 2} and "3" gives {0, 0}; the first number is parsed only to get past it.
  int parts[3] = {0, 0, 0};
  for (int& part : parts) {
    const char* end = version.data() + version.size();
    const auto [next, ec] = std::from_chars(version.data(), end, part);
    // Covers an empty, non-numeric or too large part. Parsing still goes on if a dot follows, so
    // "1..2" gives {0, 2}.
    if (ec != std::errc()) part = 0;
    // The end test must come first, as next may not be read there. Text after a number stops the
    // scan: "2.1b.3" gives {1, 0}.
    if (next == end || *next != '.') break;
    version.remove_prefix(static_cast<std::size_t>(next - version.data()) + 1);
  }
  return {parts[1], parts[2]};
}

std::string integerText(long long value) { return std::to_string(value); }

// Appends the properties of one parameter port. Whichever branches run, the text ends in " ;\n",
// and PluginTurtle relies on that when it cuts the last three characters.
void addControlPort(std::string& out, const Port& port, std::uint32_t index,
                    const param::Parameter& parameter) {
  const bool input = port.kind == PortKind::ControlInput;
  out += "    a lv2:" + std::string(input ? "InputPort" : "OutputPort") + ", lv2:ControlPort ;\n";
  out += "    lv2:index " + integerText(index) + " ;\n";
  out += "    lv2:symbol " + TurtleString(port.symbol) + " ;\n";
  out += "    lv2:name " + TurtleString(port.name) + " ;\n";
  // For the enabled port the parameter's minimum maps to 1 and its maximum to 0, so the ends are
  // sorted again before they are written as minimum and maximum.
  const double low = PortValue(port, parameter, parameter.min);
  const double high = PortValue(port, parameter, parameter.max);
  // The default is held normalized, so it is turned into a plain value before PortValue, which
  // expects one.
  const double defaultPlain = parameter.Denormalize(parameter.defaultValue);
  out += "    lv2:default " + TurtleDecimal(PortValue(port, parameter, defaultPlain)) + " ;\n";
  out += "    lv2:minimum " + TurtleDecimal(std::min(low, high)) + " ;\n";
  out += "    lv2:maximum " + TurtleDecimal(std::max(low, high)) + " ;\n";
  if (port.enabledDesignation) {
    out += "    lv2:designation lv2:enabled ;\n    lv2:portProperty lv2:toggled, lv2:integer ;\n";
  } else if (parameter.stepCount > 0) {
    // stepCount is one less than the number of values, so the strict comparison allows 127 steps,
    // which is 128 points.
    const bool listed = parameter.stepCount < kMaxScalePoints;
    out += "    lv2:portProperty lv2:integer";
    out += listed ? ", lv2:enumeration ;\n" : " ;\n";
    // Points lie one plain unit apart, both ends included: min 1 with stepCount 3 lists 1, 2, 3
    // and 4. When not listed, the loop ends at once.
    for (std::int32_t k = 0; listed && k <= parameter.stepCount; ++k) {
      const double plain = parameter.min + k;
      out += std::string(k == 0 ? "    lv2:scalePoint " : ", ") + "[ rdfs:label " +
             TurtleString(parameter.FormatPlain(plain)) + " ; rdf:value " + TurtleDecimal(plain) +
             " ]";
    }
    if (listed) out += " ;\n";
  }
  const std::string_view unit = lookUp(kUnits, parameter.unit);
  // The enabled port carries an on/off value, so the parameter's unit would not apply to it.
  if (!unit.empty() && !port.enabledDesignation)
    out += "    units:unit " + std::string(unit) + " ;\n";
}

}  // namespace

// Returns a quoted Turtle literal, quotes included, so callers add none of their own.
std::string TurtleString(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += kHex[static_cast<unsigned char>(c) >> 4];
          out += kHex[static_cast<unsigned char>(c) & 15];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Fixed notation avoids an exponent, which would make the Turtle literal a double instead of a
// decimal. Without a precision, to_chars writes the shortest digits that read back as the same
// value. Infinities and NaN have no decimal form and become 0.
std::string TurtleDecimal(double value) {
  if (!std::isfinite(value)) value = 0;
  if (value == 0) value = 0;  // no "-0.0"
  // Large enough for fixed notation at both extremes: the greatest double has 309 digits before
  // the point, and the tiniest ones need somewhat over 320 characters.
  char buffer[400];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
  // 20 prints as "20", which Turtle reads as an integer; the suffix makes it the decimal 20.0.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// Percent-encodes byte by byte: "My Plug.so" becomes "My%20Plug.so", and a UTF-8 character becomes
// one escape per byte. A slash is encoded as well, so the argument has to be a single file name,
// not a path with directories.
std::string RelativeIRI(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    const bool unreserved = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                            (u >= '0' && u <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

// `binary` is the file name as it stands in the bundle, shared by the module's classes. With no
// classes the result is the prefixes alone.
std::string ManifestTurtle(const ModuleClasses& module, std::string_view binary) {
  std::string out = kPrefixes;
  for (const PluginClass& c : module.classes) {
    const std::string file = "<" + RelativeIRI(c.fileName) + ">";
    out += "<" + c.uri + ">\n    a lv2:Plugin ;\n    lv2:binary <" + RelativeIRI(binary) +
           "> ;\n    rdfs:seeAlso " + file + " .\n\n";
    // Presets are numbered by position, so reordering the factory programs changes which program a
    // preset URI means.
    for (std::size_t i = 0; i < c.presets.size(); ++i) {
      out += "<" + c.uri + ":preset:" + std::to_string(i) + ">\n    a pset:Preset ;\n" +
             "    lv2:appliesTo <" + c.uri + "> ;\n    rdfs:seeAlso " + file + " .\n\n";
    }
  }
  return out;
}

std::string PluginTurtle(const ModuleClasses& module, const PluginClass& pluginClass) {
  // Has to stay alive to the end of the port loop, because the parameters looked up there belong
  // to its registry.
  std::unique_ptr<plugin::Processor> processor = pluginClass.plugin->CreateProcessor();
  param::Registry* registry = processor != nullptr ? processor->GetParameters() : nullptr;
  const PortLayout& layout = pluginClass.layout;
  const auto [minor, micro] = minorMicro(pluginClass.info.version);
  // A class without a vendor of its own falls back to the module's.
  const std::string& vendor =
      pluginClass.info.vendor.empty() ? module.vendor : pluginClass.info.vendor;

  std::string out = kPrefixes;
  out += "<" + pluginClass.uri + ">\n";
  out += "    a " + pluginClasses(pluginClass.info.category) + " ;\n";
  out += "    doap:name " + TurtleString(pluginClass.info.name) + " ;\n";
  out += "    doap:maintainer [ foaf:name " + TurtleString(vendor) + " ] ;\n";
  out += "    lv2:minorVersion " + integerText(minor) + " ;\n";
  out += "    lv2:microVersion " + integerText(micro) + " ;\n";
  out += "    lv2:optionalFeature lv2:hardRTCapable, urid:map, opts:options ;\n";
  out += "    opts:supportedOption bufsz:maxBlockLength, bufsz:nominalBlockLength ;\n";
  // Left without a terminator: the first port adds the ";", and a class with no ports goes
  // straight to the closing " .".
  out += "    lv2:extensionData state:interface";
  for (std::uint32_t index = 0; index < layout.ports.size(); ++index) {
    const Port& port = layout.ports[index];
    // Ports form one object list under a single lv2:port, so the first opens the property and
    // later ones follow a comma.
    out += index == 0 ? " ;\n    lv2:port [\n" : " , [\n";
    switch (port.kind) {
      case PortKind::AudioInput:
      case PortKind::AudioOutput:
        out += "    a lv2:" +
               std::string(port.kind == PortKind::AudioInput ? "InputPort" : "OutputPort") +
               ", lv2:AudioPort ;\n";
        out += "    lv2:index " + integerText(index) + " ;\n";
        out += "    lv2:symbol " + TurtleString(port.symbol) + " ;\n";
        out += "    lv2:name " + TurtleString(port.name);
        // The name line above is left open so that this property can still follow; the last
        // property in a port's brackets is written without a semicolon.
        if (port.optional) out += " ;\n    lv2:portProperty lv2:connectionOptional";
        out += "\n";
        break;
      case PortKind::ControlInput:
      case PortKind::ControlOutput: {
        const param::Parameter* parameter =
            registry != nullptr ? registry->Get(port.paramID) : nullptr;
        // The layout was made from an earlier processor of the class. A parameter missing from
        // this one means the two disagree, so no description is returned.
        if (parameter == nullptr) {
          throw std::runtime_error("parameter " + std::to_string(port.paramID) + " vanished");
        }
        std::string body;
        addControlPort(body, port, index, *parameter);
        // Works because addControlPort ends its text with exactly these three characters.
        body.resize(body.size() - 3);  // the last " ;\n"
        out += body + "\n";
        break;
      }
      case PortKind::Latency:
        out += "    a lv2:OutputPort, lv2:ControlPort ;\n";
        out += "    lv2:index " + integerText(index) + " ;\n";
        out += "    lv2:symbol " + TurtleString(port.symbol) + " ;\n";
        out += "    lv2:name " + TurtleString(port.name) + " ;\n";
        out += "    lv2:designation lv2:latency ;\n";
        out += "    lv2:portProperty lv2:reportsLatency, lv2:integer ;\n";
        out += "    units:unit units:frame\n";
        break;
    }
    out += "    ]";
  }
  out += " .\n";

  // Preset subjects follow the plug-in's closing full stop as statements of their own. The URI
  // must match the one in the manifest, whose seeAlso leads to this file.
  for (std::size_t i = 0; i < pluginClass.presets.size(); ++i) {
    const Preset& preset = pluginClass.presets[i];
    out += "\n<" + pluginClass.uri + ":preset:" + std::to_string(i) + ">\n";
    out += "    a pset:Preset ;\n    lv2:appliesTo <" + pluginClass.uri + "> ;\n";
    out += "    rdfs:label " + TurtleString(preset.name);
    for (std::size_t v = 0; v < preset.portValues.size(); ++v) {
      const auto& [port, value] = preset.portValues[v];
      out += v == 0 ? " ;\n    lv2:port " : " , ";
      // The stored index is resolved to the port's symbol, since presets identify ports by symbol.
      // It must therefore come from this same layout.
      out += "[ lv2:symbol " + TurtleString(layout.ports[port].symbol) + " ; pset:value " +
             TurtleDecimal(value) + " ]";
    }
    out += " .\n";
  }
  return out;
}

}  // namespace zarnek::lv2
