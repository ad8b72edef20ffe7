// Names that differ by host: "{host}" and "{rank}" in an argument, so that
// hosts, or ranks sharing one host or a file system, use files of their own.
#pragma once

#include <string>

namespace sweep {

std::string expand(const std::string& arg, const std::string& host, int rank);

}  // namespace sweep
