/*
 * Backs the rows of the parameter-adjustment window. The constructor copies the window's program
 * text and its declared parameters. Each change clamps the value, rewrites that parameter's INPUT
 * line in the held copy through RewriteInputLine, and hands the whole text back to the chart to
 * run. text_ keeps every change, so each later edit builds on the earlier ones.
 */
#include "chart/document/param_adjust.h"
#include "base/text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "chart/tgp.h"

namespace vantor {

std::string RewriteInputLine(const std::string& text, const std::string& label, const Param& p) {
    const std::string start = label + "=";
    char args[64];
    std::snprintf(args, sizeof args, "%d,%d,%d,%d", p.min1, p.max1, p.def1, p.val1);
    size_t pos = 0;
    // Scans one line at a time. pos equal to the size still enters once, so a text ending in a
    // newline gets its empty last line checked; pos = end + 1 then passes the size and ends the
    // loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        if (text.compare(pos, start.size(), start) == 0) {
            // Only the INPUT call's four numbers change: its description, what follows the
            // call on the line (the ";") and the line end stay as they were.
            const std::string line = UpperAscii(text.substr(pos, end - pos));
            const size_t call = line.find("INPUT(", start.size());
            if (call != std::string::npos) {
                const size_t from = call + 6;
                size_t to = from;
                // Stops at the closing parenthesis or at the fourth comma, so a fifth argument
                // survives: with p = 1,100,12,20, "N:=INPUT(1,100,12,12,DESC);" becomes
                // "N:=INPUT(1,100,12,20,DESC);".
                for (int commas = 0; to < line.size(); ++to) {
                    if (line[to] == ')' || (line[to] == ',' && ++commas == 4)) break;
                }
                if (to < line.size())
                    return text.substr(0, pos + from) + args + text.substr(pos + to);
            }
            // A trailing '\r' is left outside the replaced span, so a CRLF line end stays intact.
            size_t stop = end > pos && text[end - 1] == '\r' ? end - 1 : end;
            return text.substr(0, pos) + UpperAscii(label + "=input(" + args + ")") + text.substr(stop);
        }
        pos = end + 1;
    }
    return text;
}

ParamAdjust::ParamAdjust(TGP& chart, ChartWindow& window)
    : chart_(chart), window_(window), text_(window.prog()->ProgText()) {
    for (const Param& p : window.prog()->Params()) {
        if (rows_.size() == 51) break;
        rows_.push_back({UpperAscii(p.Name) + ":", p});
    }
}

int ParamAdjust::SetValue(size_t row, int value) {
    if (row >= rows_.size()) return 0;
    Param& p = rows_[row].param;
    // min/max put the bounds in order, so a range given as min1=100, max1=1 still works: 150
    // becomes 100.
    const int lo = std::min(p.min1, p.max1), hi = std::max(p.min1, p.max1);
    p.val1 = std::clamp(value, lo, hi);
    text_ = RewriteInputLine(text_, rows_[row].label, p);
    // Every call reruns the window at once, so RestoreDefaults runs it once per row.
    chart_.SetWindowProgram(&window_, text_);
    return p.val1;
}

int ParamAdjust::SetTyped(size_t row, const std::string& typed) {
    if (row >= rows_.size()) return 0;
    size_t b = typed.find_first_not_of(' '), e = typed.find_last_not_of(' ');
    long long v = 0;
    if (b != std::string::npos) {
        const char* first = typed.data() + b;
        const char* last = typed.data() + e + 1;
        // from_chars rejects a leading '+', so it is skipped here; " +42 " then parses as 42.
        if (*first == '+') ++first;
        auto [ptr, ec] = std::from_chars(first, last, v);
        // Overflow of long long saturates toward the sign. Values that fit long long but not int
        // are clamped below, and SetValue then clamps them to the row's range.
        if (ec == std::errc::result_out_of_range)
            v = *first == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        else if (ec != std::errc() || ptr != last)
            return rows_[row].param.val1;
    } else {
        return rows_[row].param.val1;
    }
    v = std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return SetValue(row, static_cast<int>(v));
}

void ParamAdjust::RestoreDefaults() {
    for (size_t r = 0; r < rows_.size(); ++r) SetValue(r, rows_[r].param.def1);
}

} // namespace vantor
