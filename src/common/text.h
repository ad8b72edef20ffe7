// Names as text. A device's or a file's name is bytes: on Linux any but
// 0 and the slash, so it may be no UTF-8 at all, or hold the control
// characters that drive a terminal. What every program does with such a
// name, said once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rav {

// The length of the UTF-8 character at the start of `s` and its code
// point, or 0 for a byte that begins none (overlong forms, surrogates and
// beyond U+10FFFF too, and an empty `s`).
std::size_t utf8_char(std::string_view s, std::uint32_t& cp);

// C0, DEL and C1.
bool control(std::uint32_t cp);

// `s` as a terminal or a log may be given it: each control character but
// the line break, and each byte that is no part of a UTF-8 character, as
// \xHH (a C1 control's UTF-8 as \u00HH); the rest as it is. Text that is
// shown so already comes back the same.
std::string escaped(std::string_view s);

}  // namespace rav
