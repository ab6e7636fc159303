#pragma once
// The one routine through which the program writes its files.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace vantor {

// Replaces the file `path` by `text`: the text goes to a temporary file beside it, is flushed
// to the disk and renamed into place, so a failure or a crash leaves the previous file as it
// was and never a partial one. Every file the program writes goes through here. On failure
// returns false with the message in `sError`.
bool WriteFileReplacing(const std::string& path, std::string_view text, std::string& sError);
// The same for content written piece by piece: `write` fills the temporary file and returns
// false to give up (with its own message in `sError`, or the routine's).
bool WriteFileReplacing(const std::string& path, const std::function<bool(std::FILE*)>& write,
                        std::string& sError);

} // namespace vantor
