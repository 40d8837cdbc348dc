// The bundle's Turtle, generated from the published classes: manifest.ttl
// (each plug-in with its binary and file, each preset with its file) and one
// file per plug-in (ports, features, extension data, presets).
#pragma once

#include <string>
#include <string_view>

#include "lv2/plugin_classes.h"

namespace zarnek::lv2 {

// `binary` is the module's file name, relative to the bundle.
std::string ManifestTurtle(const ModuleClasses& module, std::string_view binary);
std::string PluginTurtle(const ModuleClasses& module, const PluginClass& pluginClass);

// Turtle's text forms: a quoted string literal, a decimal number (always with
// a point, so that it reads as xsd:decimal), and a relative IRI reference
// with every byte outside the unreserved set percent-encoded.
std::string TurtleString(std::string_view text);
std::string TurtleDecimal(double value);
std::string RelativeIRI(std::string_view path);

}  // namespace zarnek::lv2
