// What the sweep writes to a terminal or a log: its table on standard
// output, its messages on standard error. Names in them (devices, hosts,
// files, what a copy said of them) are the user's bytes: their control
// characters are shown escaped, never sent to the terminal.
#pragma once

#include <cstdio>
#include <string>

namespace sweep {

// `text` on `to`, escaped as common/text.h says.
void put(std::FILE* to, const std::string& text);

// "<program>: <what>": what a message of this program says.
std::string voiced(const std::string& what);

// voiced(what) and a line break on standard error.
void say(const std::string& what);

}  // namespace sweep
