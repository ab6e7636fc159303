#include "market/bar_merge.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "market/data_files.h"
#include "market/price.h"

namespace vantor {

namespace {

struct BarLine {
    std::int64_t key; // yyyymmdd * 10000 + hhmm
    std::string_view line;
};

// The number of fields of a line and its first two, as SplitBarFields finds them. A plain
// line (no blanks, quotes or empty fields, as the imports write them) is read by its commas
// alone, without building the list of fields.
std::size_t BarFieldsHead(std::string_view line, std::string_view& first,
                          std::string_view& second) {
    // One pass: the commas and their first two places, or the first sign of a line that is
    // not plain.
    std::size_t commas = 0, a = std::string_view::npos, b = std::string_view::npos;
    bool plain = !line.empty() && line.front() != ',' && line.back() != ',';
    for (std::size_t i = 0; plain && i < line.size(); ++i) {
        const char c = line[i];
        if (c == ',') {
            if (line[i - 1] == ',') plain = false;
            if (++commas == 1) a = i;
            if (commas == 2) b = i;
        } else if (c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '\r' || c == '\n') {
            plain = false;
        }
    }
    if (!plain) {
        const std::vector<std::string_view> fields = SplitBarFields(line);
        if (fields.size() > 0) first = fields[0];
        if (fields.size() > 1) second = fields[1];
        return fields.size();
    }
    first = line.substr(0, a);
    if (a != std::string_view::npos) second = line.substr(a + 1, b - a - 1);
    return commas + 1;
}

// The date and time of a data-file line as one number; false for a line that is no bar.
bool BarKey(std::string_view line, std::int64_t& key) {
    std::string_view first, second;
    const std::size_t count = BarFieldsHead(line, first, second);
    if (count < 7 || count > 9) return false;
    const std::int64_t date = BarDateNumber(ShortStr(first));
    const std::int64_t time = count == 7 ? 0 : BarTimeNumber(ShortStr(second));
    key = date * 10000 + time;
    return true;
}

// The lines of `text` (without their line ends) that are bars, with their keys; `all`
// also keeps the lines that are not, under the key of the bar before them.
std::vector<BarLine> BarLines(std::string_view text, bool all) {
    std::vector<BarLine> lines;
    std::int64_t last = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = end + 1;
        std::int64_t key = 0;
        if (BarKey(line, key))
            lines.push_back({last = key, line});
        else if (all && !line.empty())
            lines.push_back({last, line});
    }
    return lines;
}

bool ByKey(const BarLine& a, const BarLine& b) {
    return a.key < b.key;
}

} // namespace

std::size_t MergeBarTexts(std::string_view oldText, std::string_view newText, std::string& merged) {
    merged.clear();
    if (oldText == newText) return 0; // importing the same file again
    const std::vector<BarLine> fresh = BarLines(newText, true);
    std::vector<std::int64_t> keys;
    keys.reserve(fresh.size());
    for (const BarLine& b : fresh) keys.push_back(b.key);
    std::sort(keys.begin(), keys.end());
    std::vector<BarLine> kept;
    for (const BarLine& b : BarLines(oldText, false))
        if (!std::binary_search(keys.begin(), keys.end(), b.key)) kept.push_back(b);
    if (kept.empty()) return 0;

    // New lines first, so that a stable sort keeps them in their order among equal keys.
    std::vector<BarLine> all = fresh;
    all.insert(all.end(), kept.begin(), kept.end());
    std::stable_sort(all.begin(), all.end(), ByKey);
    const std::string_view lineEnd = newText.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    std::size_t size = 0;
    for (const BarLine& b : all) size += b.line.size() + lineEnd.size();
    merged.reserve(size);
    for (const BarLine& b : all) {
        merged += b.line;
        merged += lineEnd;
    }
    return kept.size();
}

bool PlanDataFileWrite(const std::string& path, std::string_view newText, DataFileWrite& how,
                       std::size_t& kept, std::string& text, std::string& sError) {
    kept = 0;
    text.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        how = DataFileWrite::Created;
        return true;
    }
    if (std::filesystem::is_directory(path, ec)) { // a folder of that name takes no file
        sError = "无法写入文件：" + path;
        return false;
    }
    std::string old;
    if (!ReadFileText(path, old)) {
        sError = "无法读取文件：" + path;
        return false;
    }
    kept = MergeBarTexts(old, newText, text);
    how = kept > 0 ? DataFileWrite::Merged : DataFileWrite::Replaced;
    return true;
}

bool WriteDataFileKeepingBars(const std::string& path, std::string_view newText, DataFileWrite& how,
                              std::size_t& kept, std::string& sError) {
    std::string merged;
    if (!PlanDataFileWrite(path, newText, how, kept, merged, sError)) return false;
    return WriteFileReplacing(path, how == DataFileWrite::Merged ? merged : newText, sError);
}

} // namespace vantor
