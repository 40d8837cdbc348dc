// The version a bundle declares in its Contents/Resources/moduleinfo.json
// (the factory itself reports none).
#pragma once

#include <string>

namespace sondrel::render {

// The module's "Version", or "" when the bundle has no readable moduleinfo.json.
std::string BundleVersion(const std::string& bundle);

}  // namespace sondrel::render
