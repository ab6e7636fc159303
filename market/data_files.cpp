/*
 * Finds and reads the text data files: InstrumentFile builds an instrument's path under its period
 * folder, ListInstruments collects codes from a folder tree, and ReadFileText loads a file whole.
 * TextLines::Read keeps that text and records each line's offset and length. ReadLines then copies
 * those lines into separate strings.
 */
#include "market/data_files.h"

#include "base/file_write.h"
#include "base/paths.h"
#include "base/text.h"

#include "market/large_pages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace vantor {

std::string InstrumentFile(const std::string& programDir, std::string_view code,
                           int basePeriodChoice) {
    // Any choice other than 0 selects DayData.
    std::string folder = basePeriodChoice == 0 ? "MinData" : "DayData";
    // Blanks around the code are trimmed first, so " ABC " and "ABC" give the same file.
    return FindPathNoCase(programDir, folder + "/" + TrimBlanks(code) + ".TXT");
}

std::vector<std::string> ListInstruments(const std::string& folder) {
    std::vector<std::string> codes;
    std::error_code ec;
    // Errors end the walk instead of throwing: an error code set here or by increment stops the
    // loop, and folders that can't be entered are skipped.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const auto& p = it->path();
        if (!it->is_regular_file(ec)) continue;
        // The extension is compared without case, so .TXT and .txt both count. The stem keeps its
        // own case, and equal stems from different sub-folders both stay.
        if (EqualNoCase(p.extension().string(), ".txt")) codes.push_back(p.stem().string());
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

bool ReadFileText(const std::string& path, std::string& text) {
    text.clear();
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    // Read straight into a string of the file's size, then whatever follows if it grew.
    std::error_code ec;
    // If the size can't be read, text stays empty and the block loop below reads the whole file.
    auto size = fs::file_size(path, ec);
    if (!ec) {
        text.reserve(static_cast<std::size_t>(size));
        PreferLargePages(text.data(), text.capacity());
        text.resize(static_cast<std::size_t>(size));
    }
    std::size_t have = std::fread(text.data(), 1, text.size(), in);
    // A file that shrank since the size was read is cut to the bytes actually read.
    text.resize(have);
    char block[1 << 16];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
    // A read error fails the call, though text keeps what was read.
    bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

std::string SafeFileName(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        // Bytes 0x80 and above are kept, so multi-byte characters survive.
        if (u < 0x20 || u == 0x7F ||
            std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    return out;
}

bool TextLines::Read(const std::string& path) {
    clear();
    if (!ReadFileText(path, text_)) {
        text_.clear();
        return false;
    }
    const char* const data = text_.data();
    const std::size_t n = text_.size();
    // Newlines plus one is an upper bound on the lines: "a\nb\n" counts 3 but gives 2 spans, and
    // an empty file gives none.
    std::size_t count = 1;
    const char* at = data;
    while ((at = static_cast<const char*>(std::memchr(at, '\n', n - (at - data)))) != nullptr) {
        ++count;
        ++at;
    }
    spans_.reserve(count);
    std::size_t pos = 0;
    while (pos < n) {
        const void* nl = std::memchr(data + pos, '\n', n - pos);
        const std::size_t end =
            nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - data) : n;
        std::size_t stop = end;
        // A CR just before the line end is dropped, so CRLF and LF files split alike; a CR
        // elsewhere stays.
        if (stop > pos && data[stop - 1] == '\r') --stop;
        spans_.push_back({pos, stop - pos});
        // A last line without a newline ends the loop with pos at n + 1.
        pos = end + 1;
    }
    return true;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    TextLines text;
    if (!text.Read(path)) return false;
    lines.clear();
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) lines.emplace_back(text[i]);
    return true;
}

} // namespace vantor
