#pragma once
// Text helpers for ASCII letter case and blanks, shared by every target. Bytes of 128 and
// above (UTF-8 Chinese) pass through unchanged.

#include <string>
#include <string_view>

namespace vantor {

// `s` without the blanks (space, tab, CR, LF) at its ends.
std::string TrimBlanks(std::string_view s);
// The same as a view into `s`.
std::string_view TrimView(std::string_view s);
// `s` with the ASCII letters in upper case / lower case.
std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
// True when `a` and `b` are equal but for the letter case of ASCII letters.
bool EqualNoCase(std::string_view a, std::string_view b);

} // namespace vantor
