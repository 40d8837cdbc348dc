/*
 * Builds a stepped parameter whose plain values are shown and parsed as option names. Choice moves
 * the options into one table shared by the formatter and parser closures, so it lives as long as
 * either of them; range, steps and default come from its first and last entries. Parsing goes
 * through the table in order, trying an entry's name before its aliases and ignoring case, so the
 * earlier of two equal names wins.
 */
#include "framework/param/choice.h"

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/casefold.h"
#include "base/format.h"
#include "framework/param/errors.h"

namespace zarnek::param {
namespace {

// The white space that trimming removes: ASCII spaces and controls and the
// Unicode space characters, as UTF-8.
constexpr std::string_view kSpaces[] = {
    " ",      "\t",     "\n",     "\v",     "\f",     "\r",     "\u0085", "\u00A0", "\u1680",
    "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
    "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

std::string_view trimSpace(std::string_view text) {
  // Passes repeat until one removes nothing, since taking off one space can expose another that
  // the pass has already tried: a tab followed by a space needs a second pass for the space.
  for (bool trimmed = true; trimmed && !text.empty();) {
    trimmed = false;
    for (std::string_view s : kSpaces) {
      if (text.starts_with(s)) {
        text.remove_prefix(s.size());
        trimmed = true;
      }
      if (text.ends_with(s)) {
        text.remove_suffix(s.size());
        trimmed = true;
      }
    }
  }
  return text;
}

struct Entry {
  double value;
  std::string name;
  std::vector<std::string> loweredAliases;
};

using Entries = std::vector<Entry>;

std::string formatChoice(const Entries& entries, double plain) {
  for (const Entry& e : entries) {
    if (e.value == plain) return e.name;
  }
  // Compared as doubles first: NaN, infinities and huge values have no index.
  const double index = std::trunc(plain);
  // A value that equals no entry is taken as a position: with values 0, 10, 20 a plain 1 shows the
  // second entry's name.
  if (!(index >= 0 && index < static_cast<double>(entries.size()))) return "Unknown";
  return entries[static_cast<std::size_t>(index)].name;
}

base::Result<double> parseChoice(const Entries& entries, std::string_view text) {
  const std::string needle = base::ToLower(trimSpace(text));
  for (const Entry& e : entries) {
    if (base::EqualFold(e.name, text)) return e.value;
    for (const std::string& alias : e.loweredAliases) {
      if (base::EqualFold(alias, needle)) return e.value;
    }
  }
  return base::Error::WithCause("unknown option: " + std::string(text), ErrUnknownOption);
}

}  // namespace

Builder Choice(std::uint32_t id, std::string name, std::vector<ChoiceOption> options) {
  // The name is copied, not moved, as the error below still quotes it.
  Builder b(id, name);
  if (options.empty()) {
    // With the null parser, Parameter::ParseValue falls back to reading a number; the error
    // recorded next comes out in TryBuild.
    b.Formatter([](double) { return std::string(); }, nullptr);
    b.Err(base::Error::Wrap(base::Quote(name), ErrNoOptions));
    return b;
  }
  auto entries = std::make_shared<Entries>();
  entries->reserve(options.size());
  for (ChoiceOption& o : options) {
    Entry e{o.value, std::move(o.name), {}};
    for (const std::string& alias : o.aliases) e.loweredAliases.push_back(base::ToLower(alias));
    entries->push_back(std::move(e));
  }
  // Values 0, 1, 2 give range 0..2 in 2 steps. Values 0, 5, 10 also give 2 steps, but over a span
  // of 10, which TryBuild refuses.
  b.Range(entries->front().value, entries->back().value)
      .Steps(static_cast<std::int32_t>(entries->size() - 1))
      .Default(entries->front().value)
      .AddFlags(kIsList)
      .Formatter([entries](double plain) { return formatChoice(*entries, plain); },
                 [entries](std::string_view text) { return parseChoice(*entries, text); });
  return b;
}

}  // namespace zarnek::param
