// Host text read as a parameter value: the decimal reader, a list
// parameter's name and alias matching, and the text forms printed back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/casefold.h"
#include "framework/param/builder.h"
#include "framework/param/choice.h"
#include "framework/param/number.h"

namespace {

using namespace zarnek;

const param::Parameter& continuous() {
  static const auto p = param::New(0, "Mix").Range(-100, 100).Build();
  return *p;
}

const param::Parameter& list() {
  static const auto p =
      param::Choice(1, "Shape",
                    {{0, "Sine", {"SIN", "İX"}}, {1, "Σίσυφος", {" sq "}}, {2, "Straße", {}}})
          .Build();
  return *p;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const base::Result<double> number = param::ParseNumber(text);
  check(number.Ok() ? !std::isnan(number.value) && !std::isinf(number.value) : number.value == 0);

  for (const param::Parameter* p : {&continuous(), &list()}) {
    const base::Result<double> v = p->ParseValue(text);
    check(v.value >= 0 && v.value <= 1);
    if (v.Ok()) check(!p->FormatValue(v.value).empty());
  }

  // Folding is reflexive and symmetric, over any bytes.
  const std::string_view half = text.substr(0, size / 2);
  const std::string_view rest = text.substr(size / 2);
  check(base::EqualFold(text, text));
  check(base::EqualFold(half, rest) == base::EqualFold(rest, half));
  check(base::EqualFold(base::ToLower(text), base::ToLower(text)));
  return 0;
}
