// Text from a sweep's files put into a page or a drawing: HTML and SVG
// alike, said once, so that no name can become markup.
#pragma once

#include <string>
#include <string_view>

namespace sweep {

// `s` as text or as an attribute's value (quoted either way) in HTML or
// XML: & < > " ' as references, and each control character and byte of
// no UTF-8 character shown as \xHH, as the terminal is shown them
// (common/text.h), never passed through; the line break stays.
std::string markup(std::string_view s);

}  // namespace sweep
