// Trimming of user-entered text (port names, endpoints) by the Unicode White_Space property,
// so that a pasted no-break or ideographic space counts as blank like an ASCII one.
#pragma once

#include <string_view>

namespace korvane {

// `text` (UTF-8) without the white-space characters at either end. Bytes that are not valid
// UTF-8 are never white space.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace korvane
