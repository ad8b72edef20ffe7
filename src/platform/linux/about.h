// What about.h reads on Linux that can be told apart from the system:
// the processor's model in /proc/cpuinfo. Internal to the Linux files of
// the platform layer.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// The first processor's model: its "model name" line, or on systems that
// have none the line that names it there ("Processor", "cpu model",
// "cpu"); "" if none does.
std::string cpuinfo_model(std::string_view text);

}  // namespace plat
