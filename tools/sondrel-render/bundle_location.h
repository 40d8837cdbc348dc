// Where the tool finds the Sondrel bundle when none is named.
#pragma once

#include <string>
#include <vector>

namespace sondrel::render {

// The places looked at, in order: beside an installed tool (../lib/vst3), the
// build tree the tool was built in, then the folders Linux hosts search.
std::vector<std::string> DefaultBundleCandidates();

// The first candidate that holds a module file; empty when there is none.
std::string FindDefaultBundle();

}  // namespace sondrel::render
