/*
 * Turns measured ResponseCurves into text: ResponseSvg draws a graph and ResponseCsv writes a
 * table, both returned as strings for the caller to store. The path index ties everything
 * together, so magnitudeDb, kPathNames, kColours, kDashes and the CSV heading must keep the same
 * order. ResponseSvg first fixes the dB range, then builds the two axis mappings that the grid and
 * curves share, and appends elements back to front. Non-finite magnitudes mean silence and break a
 * curve instead of being drawn.
 */
#include "response_plot.h"

#include <algorithm>
#include <cmath>

#include "numbers.h"

namespace sondrel::render {

const std::array<const char*, 4> kPathNames = {
    "left in to left out (direct)", "right in to left out (cross)",
    "right in to right out (direct)", "left in to right out (cross)"};

namespace {

// Indexed by path. With the dashes below, solid lines are the paths into the left output and
// dashed ones those into the right. The dashed curves are drawn later, so a solid curve they cover
// still shows through the gaps.
constexpr std::array<const char*, 4> kColours = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e"};
constexpr std::array<const char*, 4> kDashes = {"", "", "6,3", "6,3"};

// Needed for the title, which carries plug-in and parameter names. It works byte by byte, and
// UTF-8 passes unchanged because the bytes of multi-byte characters never equal these ASCII ones.
std::string escapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string num(double v) { return FormatFixed(v, 2); }

std::string frequencyLabel(double f) {
  if (f >= 1000) return FormatShortest(f / 1000) + "k";
  return FormatShortest(f);
}

}  // namespace

std::string ResponseSvg(const ResponseCurves& curves) {
  constexpr double kWidth = 900, kHeight = 540;
  constexpr double kLeft = 70, kRight = 20, kTop = 50, kBottom = 140;
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  const double fLow = 20, fHigh = curves.sampleRate / 2;

  // The dB range: the finite values rounded out to 6 dB, within -60..+24 dB.
  double lo = 0, hi = 0;
  // Starting both ends at 0 keeps the 0 dB line in the graph. Values from -13 to 3.2 give -24 to
  // 12: each end is rounded outwards to a multiple of 6, then moved one more step.
  for (const auto& curve : curves.magnitudeDb) {
    for (double v : curve) {
      if (!std::isfinite(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  lo = std::max(-60.0, std::floor(lo / 6) * 6 - 6);
  hi = std::min(24.0, std::ceil(hi / 6) * 6 + 6);
  if (hi - lo < 12) hi = lo + 12;

  // Logarithmic, so each decade takes the same width. At 48000 Hz the axis runs from 20 to 24000
  // Hz, and 200 Hz lands at 70 + 810 * (1 / 3.08), about 333. The sample rate must be above 40 Hz,
  // or the divisor is not positive.
  const auto x = [&](double f) {
    return kLeft + plotW * (std::log10(f / fLow) / std::log10(fHigh / fLow));
  };
  // SVG y grows downwards, so `hi` maps to the top edge. Values outside the range are clamped and
  // run along the border.
  const auto y = [&](double db) {
    return kTop + plotH * (hi - std::clamp(db, lo, hi)) / (hi - lo);
  };

  std::string svg;
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(kWidth) + "\" height=\"" +
         num(kHeight) + "\" viewBox=\"0 0 " + num(kWidth) + " " + num(kHeight) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += "<text x=\"" + num(kWidth / 2) + "\" y=\"24\" text-anchor=\"middle\" font-size=\"15\">" +
         escapeXml(curves.title) + "</text>\n";

  // Grid and tick labels: 1-2-5 steps per decade, 6 dB steps.
  svg += "<g stroke=\"#dddddd\" stroke-width=\"1\">\n";
  // Kept apart until the grid group is closed, since text inside it would inherit the grey stroke.
  std::string labels;
  // Starts at 10 so that 20 and 50 Hz come out of the first decade; 10 itself falls below fLow and
  // is skipped.
  for (double decade = 10; decade < fHigh; decade *= 10) {
    for (double m : {1.0, 2.0, 5.0}) {
      const double f = decade * m;
      if (f < fLow || f > fHigh) continue;
      svg += "<line x1=\"" + num(x(f)) + "\" y1=\"" + num(kTop) + "\" x2=\"" + num(x(f)) +
             "\" y2=\"" + num(kTop + plotH) + "\"/>\n";
      labels += "<text x=\"" + num(x(f)) + "\" y=\"" + num(kTop + plotH + 16) +
                "\" text-anchor=\"middle\">" + frequencyLabel(f) + "</text>\n";
    }
  }
  for (double db = lo; db <= hi + 1e-9; db += 6) {
    svg += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(y(db)) + "\" x2=\"" + num(kLeft + plotW) +
           "\" y2=\"" + num(y(db)) + "\"/>\n";
    labels += "<text x=\"" + num(kLeft - 6) + "\" y=\"" + num(y(db) + 4) +
              "\" text-anchor=\"end\">" + FormatShortest(db) + "</text>\n";
  }
  svg += "</g>\n" + labels;
  svg += "<rect x=\"" + num(kLeft) + "\" y=\"" + num(kTop) + "\" width=\"" + num(plotW) +
         "\" height=\"" + num(plotH) + "\" fill=\"none\" stroke=\"black\"/>\n";
  svg += "<text x=\"" + num(kLeft + plotW / 2) + "\" y=\"" + num(kTop + plotH + 36) +
         "\" text-anchor=\"middle\">Frequency (Hz)</text>\n";
  svg += "<text transform=\"translate(20 " + num(kTop + plotH / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">Magnitude (dB)</text>\n";

  // One polyline per path; stretches where the path passes nothing are left out.
  for (size_t p = 0; p < curves.magnitudeDb.size(); ++p) {
    const auto& curve = curves.magnitudeDb[p];
    std::string points;
    // Ends the current stretch. Clearing `points` makes the next finite value start a new
    // polyline, so no line bridges a silent gap.
    const auto flush = [&] {
      if (points.empty()) return;
      svg +=
          "<polyline fill=\"none\" stroke=\"" + std::string(kColours[p]) + "\" stroke-width=\"2\"" +
          (kDashes[p][0] != '\0' ? " stroke-dasharray=\"" + std::string(kDashes[p]) + "\"" : "") +
          " points=\"" + points + "\"/>\n";
      points.clear();
    };
    for (size_t i = 0; i < curves.frequencies.size() && i < curve.size(); ++i) {
      if (!std::isfinite(curve[i])) {
        flush();
        continue;
      }
      points += num(x(curves.frequencies[i])) + "," + num(y(curve[i])) + " ";
    }
    flush();
  }

  // Legend below the axis labels.
  for (size_t p = 0; p < kPathNames.size(); ++p) {
    // Two columns and two rows: path 3 goes to the right column (475) and the second row (484).
    const double lx = kLeft + (p % 2) * (plotW / 2);
    const double ly = kTop + plotH + 62 + (p / 2) * 22;
    // A single finite value clears this; a curve without values also counts as silent.
    bool silent = true;
    for (double v : curves.magnitudeDb[p]) silent = silent && !std::isfinite(v);
    svg += "<line x1=\"" + num(lx) + "\" y1=\"" + num(ly) + "\" x2=\"" + num(lx + 30) + "\" y2=\"" +
           num(ly) + "\" stroke=\"" + kColours[p] + "\" stroke-width=\"2\"" +
           (kDashes[p][0] != '\0' ? " stroke-dasharray=\"" + std::string(kDashes[p]) + "\"" : "") +
           "/>\n";
    svg += "<text x=\"" + num(lx + 38) + "\" y=\"" + num(ly + 4) + "\">" + kPathNames[p] +
           (silent ? " (silent)" : "") + "</text>\n";
  }
  svg += "</svg>\n";
  return svg;
}

std::string ResponseCsv(const ResponseCurves& curves) {
  // The column names follow the order of magnitudeDb. A curve shorter than the frequency list
  // leaves its field empty, so the columns stay aligned.
  std::string csv =
      "frequency_hz,left_to_left_db,right_to_left_db,right_to_right_db,left_to_right_db\n";
  for (size_t i = 0; i < curves.frequencies.size(); ++i) {
    csv += FormatShortest(curves.frequencies[i]);
    for (const auto& curve : curves.magnitudeDb) {
      csv += ",";
      csv += i < curve.size() ? FormatShortest(curve[i]) : "";
    }
    csv += "\n";
  }
  return csv;
}

}  // namespace sondrel::render
