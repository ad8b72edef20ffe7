// A system error number and its text, one kind for every program: errno
// on POSIX, GetLastError() on Windows.
#pragma once

#include <cstddef>
#include <string>

namespace plat {

using err = int;

// The text for `e`, on one line and without a closing period, as the C
// runtime's texts are: on Windows the C runtime's own where it says the
// same ("No such file or directory"), else the system's, else "error N".
// Into `buf`, cut to `size`, allocating nothing; returns `buf`.
const char* err_text(err e, char* buf, std::size_t size);
std::string err_text(err e);

}  // namespace plat
