// What a copy says on standard error: "plomet.exe: <line>", with the
// control characters of the devices' names in it, and their bytes of no
// UTF-8, escaped (common/text.h), so that a name never drives the terminal;
// and the lines its steps hand back when the copy cannot go on, which its
// main says so.
#pragma once

#include <cstdint>
#include <string>

#include "platform/error.h"

namespace plm {

void message(const std::string& line);

// A count, size or offset as the lines write it.
std::string num(std::uint64_t v);

// `why` for a system error: "<name>: <what>: <the system's text>"; false.
bool sys(const char* name, const std::string& what, plat::err e, std::string& why);

// `msg` into `why`; false.
bool say(std::string msg, std::string& why);

}  // namespace plm
