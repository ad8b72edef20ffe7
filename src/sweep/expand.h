// Names that differ by host: "{host}" and "{rank}" in an argument, so that
// hosts, or ranks sharing one host or a file system, use files of their own.
#pragma once

#include <string>

namespace sweep {

std::string expand(const std::string& arg, const std::string& host, int rank);

// This host's name, for "{host}", the table, the rows and the folder:
// "localhost" where the system tells none.
std::string this_host();

}  // namespace sweep
