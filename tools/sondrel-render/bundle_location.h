// Where the tool finds the Sondrel bundle when none is named.
//
// A tool run from its build tree uses that tree's bundle and nothing else, so
// a build never picks up an installed bundle by accident. An installed tool
// looks beside itself (<prefix>/lib/vst3), then in the folders Linux hosts
// search: ~/.vst3, /usr/local/lib/vst3, /usr/lib/vst3.
#pragma once

#include <string>
#include <vector>

namespace sondrel::render {

// The bundles looked at, in order.
std::vector<std::string> DefaultBundleCandidates();

// The first candidate that holds a module file; empty when there is none.
std::string FindDefaultBundle();

// The search order in words, for --help and --list.
std::string DescribeBundleSearch();

}  // namespace sondrel::render
