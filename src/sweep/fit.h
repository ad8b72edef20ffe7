// The user's text as a chart can hold it: shown as one line of plain
// text, wrapped to a title's width, fitted into a key's entry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sweep {

// `s` as a chart shows it, one line of plain text: every control
// character (and with `utf8`, every byte of no UTF-8 character) becomes
// U+FFFD.
std::string shown(std::string_view s, bool utf8 = true);

// `s` (as shown() gives it) in lines that each fit `px` pixels of the
// charts' font, broken after blanks, slashes and commas where they can be,
// else between characters, so that the lines joined are `s` again; a text
// of more than six such lines keeps its first two and its last three,
// where a device's name ends, with "…" for what is left out between.
std::vector<std::string> wrap(std::string_view s, int px);

// `s` (as shown() gives it) in `chars` characters at most, those of three
// bytes or more in UTF-8 counted twice, as gnuplot does when it sizes a
// key: where it is longer, the devices after its first " on " named by
// their last path parts after "…" (or, where that leaves no room, its
// beginning and "…").
std::string fitted(std::string_view s, std::size_t chars);

// Why the charts cannot be named by `prefix` (a control character in it),
// or "".
std::string bad_prefix(const std::string& prefix);

}  // namespace sweep
