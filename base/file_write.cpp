/*
 * Writes a file by filling a hidden temporary file beside it, syncing it to the disk and renaming
 * it over the target. The callback overload does the work; the text overload clears the message
 * and passes a callback that writes the whole string at once.
 */
#include "base/file_write.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace vantor {

bool WriteFileReplacing(const std::string& path, const std::function<bool(std::FILE*)>& write,
                        std::string& sError) {
    fs::path target(path);
    // For "data/a.txt" the temporary file is "data/.a.txt.part", in the target's own folder.
    fs::path temp = target.parent_path() / ("." + target.filename().string() + ".part");
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
        sError = "无法写入文件：" + path;
        return false;
    }
    bool ok = write(out);
    // On the disk before it replaces the old file: a power cut leaves one or the other whole.
    ok = ok && std::fflush(out) == 0 && ::fsync(fileno(out)) == 0;
    // fclose runs even after a failed write, so the handle is always released, and a failed close
    // also counts as failure.
    ok = std::fclose(out) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(temp, target, ec);
    if (!ok || ec) {
        // On any failure the temporary file is removed and the target stays as it was; a message
        // the callback set is kept.
        fs::remove(temp, ec);
        if (sError.empty()) sError = "无法写入文件：" + path;
        return false;
    }
    return true;
}

bool WriteFileReplacing(const std::string& path, std::string_view text, std::string& sError) {
    sError.clear();
    return WriteFileReplacing(
        path,
        [&](std::FILE* out) {
            return std::fwrite(text.data(), 1, text.size(), out) == text.size();
        },
        sError);
}

} // namespace vantor
