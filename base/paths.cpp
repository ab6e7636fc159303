/*
 * Resolves program-folder paths one component at a time, matching each name without regard to
 * letter case, and tells a missing file from an empty one.
 */
#include "base/paths.h"

#include "base/text.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace vantor {

std::string FindPathNoCase(const std::string& base, std::string_view relative) {
    fs::path current = base.empty() ? fs::path(".") : fs::path(base);
    bool exists = true;
    std::size_t pos = 0;
    // Once a component has no match, `exists` stays false and later components are appended as
    // given without scanning folders. Under "base" holding "data/x.txt", "Data/X.txt" gives
    // "base/data/x.txt"; empty components from doubled or trailing slashes are skipped.
    while (pos <= relative.size()) {
        std::size_t next = relative.find('/', pos);
        if (next == std::string_view::npos) next = relative.size();
        std::string_view part = relative.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty()) continue;
        fs::path candidate = current / std::string(part);
        std::error_code ec;
        if (exists && !fs::exists(candidate, ec)) {
            exists = false;
            for (const auto& entry : fs::directory_iterator(current, ec)) {
                if (EqualNoCase(entry.path().filename().string(), part)) {
                    candidate = entry.path();
                    exists = true;
                    break;
                }
            }
        }
        current = candidate;
    }
    return current.generic_string();
}

bool MissingOrEmpty(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    auto size = fs::file_size(path, ec);
    // A size that cannot be read counts as not empty.
    return !ec && size == 0;
}

} // namespace vantor
