// A host's part of a run as text, the form it travels in between hosts:
// ravelor-sweep-mpi's alone, for on one host a part stays as it is.
#pragma once

#include <string>
#include <string_view>

#include "sweep/result.h"

namespace sweep {

std::string encode(const host_part& h);
bool decode(std::string_view text, host_part& h, std::string& why);

}  // namespace sweep
