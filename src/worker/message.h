// What a copy says on standard error: "plomet.exe: <line>", with the
// control characters of the devices' names in it, and their bytes of no
// UTF-8, escaped (common/text.h), so that a name never drives the terminal.
#pragma once

#include <string>

namespace plm {

void message(const std::string& line);

}  // namespace plm
