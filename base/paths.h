#pragma once
// Files of the program folder, found without regard to letter case.

#include <string>
#include <string_view>

namespace vantor {

// Resolves `relative` (components separated by '/') below `base`, matching every component
// without regard to letter case. Returns the existing path when one matches; otherwise the
// path built from the components as given. An empty `base` means the current folder.
std::string FindPathNoCase(const std::string& base, std::string_view relative);

// True when `path` names no file, or an empty one: a database whose creation was cut short
// holds no tables yet and is created again.
bool MissingOrEmpty(const std::string& path);

} // namespace vantor
