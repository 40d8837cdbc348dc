// Magnitude responses of the four stereo paths, drawn as an SVG graph or
// listed as CSV.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace sondrel::render {

struct ResponseCurves {
  double sampleRate = 0;
  std::string title;
  std::vector<double> frequencies;  // Hz, rising
  // magnitudeDb[path][i]: left->left, right->left, right->right, left->right
  // in the order of kPathNames; -inf where the path passes nothing.
  std::array<std::vector<double>, 4> magnitudeDb;
};

// "left in -> left out (direct)" and so on, in the order of magnitudeDb.
extern const std::array<const char*, 4> kPathNames;

std::string ResponseSvg(const ResponseCurves& curves);
std::string ResponseCsv(const ResponseCurves& curves);

}  // namespace sondrel::render
