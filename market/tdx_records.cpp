/*
 * Decodes the 32-byte records of TDX day and minute files into text lines and converts a whole
 * file into its data file. ConvertTdxFile reads the file in blocks of whole records and hands them
 * to AppendTdxLines. AppendTdxLines formats each record with PutRecord into a fixed line buffer.
 * PutRecord picks the layout's field order and writes every number through the Put helpers, which
 * reproduce "%.4f" text without printf. The text is then written in one go, either merged with the
 * existing target's bars or replacing it; the name, filter and folder helpers are independent
 * string tests with no shared state.
 */
#include "market/tdx_records.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "market/data_files.h"

namespace fs = std::filesystem;

namespace vantor {

namespace {

// Fields are assembled byte by byte as little-endian, so the result does not depend on the host's
// byte order.
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int32_t I32(const unsigned char* p) {
    return static_cast<std::int32_t>(U32(p));
}
float F32(const unsigned char* p) {
    return std::bit_cast<float>(U32(p));
}

// Longest text of one number: a float's 39 integer digits, sign, point and four decimals.
constexpr std::size_t kNumberRoom = 64;

// Writes a float as "%.4f" would. A float times 10000 is exact in a double (24 + 14 bits),
// so rounding that product to an integer under the current rounding mode gives the digits
// printf gives; values too large for 64 bits take the general path.
char* PutFixed(char* p, float f) {
    // Example: 1.5f scales to 15000.0, giving integer part 1 and fraction 5000, so "1.5000";
    // -0.25f gives 2500 with the sign taken from the float, so "-0.2500".
    double scaled = static_cast<double>(f) * 10000.0;
    // The negated comparison also sends NaN and infinities to to_chars; the 9.0e18 bound keeps the
    // cast to std::uint64_t below in range.
    if (!(std::fabs(scaled) < 9.0e18))
        return std::to_chars(p, p + kNumberRoom, static_cast<double>(f), std::chars_format::fixed,
                             4)
            .ptr;
    auto n = static_cast<std::uint64_t>(std::fabs(std::nearbyint(scaled)));
    // The sign comes from the float rather than the rounded integer, so a small negative value
    // that rounds to zero still prints "-0.0000", as printf does.
    if (std::signbit(f)) *p++ = '-';
    p = std::to_chars(p, p + kNumberRoom, n / 10000).ptr;
    unsigned frac = static_cast<unsigned>(n % 10000);
    p[0] = '.';
    p[1] = static_cast<char>('0' + frac / 1000);
    p[2] = static_cast<char>('0' + frac / 100 % 10);
    p[3] = static_cast<char>('0' + frac / 10 % 10);
    p[4] = static_cast<char>('0' + frac % 10);
    return p + 5;
}

// Writes a price kept in hundredths as "%.4f" of hundredths / 100.0 would: the double's error
// is far below the fourth decimal, so the text is the exact hundredths and two zeros.
char* PutHundredths(char* p, std::int32_t v) {
    // Widened to 64 bits so negating the smallest int32 cannot overflow; -1234 hundredths writes
    // "-12.3400".
    std::int64_t n = v;
    if (n < 0) {
        *p++ = '-';
        n = -n;
    }
    p = std::to_chars(p, p + kNumberRoom, n / 100).ptr;
    unsigned frac = static_cast<unsigned>(n % 100);
    p[0] = '.';
    p[1] = static_cast<char>('0' + frac / 10);
    p[2] = static_cast<char>('0' + frac % 10);
    p[3] = '0';
    p[4] = '0';
    return p + 5;
}

// Writes a whole number as "%.4f" would.
char* PutWhole(char* p, std::int64_t v) {
    p = std::to_chars(p, p + kNumberRoom, v).ptr;
    // Only five characters are copied and no terminator is written; callers rely on the returned
    // end pointer.
    std::memcpy(p, ".0000", 5);
    return p + 5;
}

char* PutTwoDigits(char* p, unsigned v) {
    if (v < 10) *p++ = '0';
    return std::to_chars(p, p + kNumberRoom, v).ptr;
}

char* PutDate(char* p, std::uint16_t code) {
    // Example: 22838 gives year 11 + 2004 = 2015 and remainder 310, so month 03 and day 10,
    // written "20150310".
    unsigned r = code % 2048u;
    p = std::to_chars(p, p + kNumberRoom, code / 2048u + 2004u).ptr;
    p = PutTwoDigits(p, r / 100u);
    return PutTwoDigits(p, r % 100u);
}

char* PutTime(char* p, std::uint16_t minutes) {
    // Example: 571 minutes gives hour 9 and minute 31, written "0931".
    p = PutTwoDigits(p, minutes / 60u);
    return PutTwoDigits(p, minutes % 60u);
}

char* PutCount(char* p, std::uint32_t bits) {
    float f = std::bit_cast<float>(bits);
    // An integer such as 266 stored in the slot reads as a tiny non-zero float below 1, so it
    // takes the integer branch; NaN or infinite bits do the same.
    if (std::isfinite(f) && (f == 0.0f || std::fabs(f) >= 1.0f)) return PutFixed(p, f);
    return PutWhole(p, static_cast<std::int32_t>(bits));
}

// The part the extended-market day and the minute layouts share: ",open,high,low,close" as
// floats, then the count slot at 20 and the integer at 24.
char* PutFloatPricesAndCounts(char* p, const unsigned char* r) {
    // Offsets 4, 8, 12 and 16 hold open, high, low and close.
    for (int off = 4; off <= 16; off += 4) {
        *p++ = ',';
        p = PutFixed(p, F32(r + off));
    }
    *p++ = ',';
    p = PutCount(p, U32(r + 20));
    *p++ = ',';
    return PutWhole(p, I32(r + 24));
}

char* PutRecord(TdxLayout layout, const unsigned char* r, char* p) {
    switch (layout) {
    case TdxLayout::Day:
        p = std::to_chars(p, p + kNumberRoom, I32(r)).ptr;
        p = PutFloatPricesAndCounts(p, r);
        break;
    // The stock layout writes the int32 volume at 24 before the float amount at 20, while the
    // float layouts keep the slot order.
    case TdxLayout::StockDay:
        p = std::to_chars(p, p + kNumberRoom, I32(r)).ptr;
        for (int off = 4; off <= 16; off += 4) {
            *p++ = ',';
            p = PutHundredths(p, I32(r + off));
        }
        *p++ = ',';
        p = PutWhole(p, I32(r + 24));
        *p++ = ',';
        p = PutFixed(p, F32(r + 20));
        break;
    case TdxLayout::Minute:
        // The first four bytes split into a two-byte date code and two-byte minutes, so minute
        // lines carry one field more than day lines.
        p = PutDate(p, U16(r));
        *p++ = ',';
        p = PutTime(p, U16(r + 2));
        p = PutFloatPricesAndCounts(p, r);
        break;
    }
    *p++ = '\n';
    return p;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    // Only ASCII letters are folded; bytes of 128 and above, such as those of multibyte UTF-8
    // characters, must match exactly. An empty part matches at position 0.
    auto lower = [](unsigned char c) { return c < 128 ? std::tolower(c) : c; };
    if (part.size() > text.size()) return false;
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < part.size() && lower(text[i + k]) == lower(part[k])) ++k;
        if (k == part.size()) return true;
    }
    return false;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

std::string TdxDateText(std::uint16_t code) {
    char buf[kNumberRoom];
    return std::string(buf, PutDate(buf, code));
}

std::string TdxTimeText(std::uint16_t minutes) {
    char buf[kNumberRoom];
    return std::string(buf, PutTime(buf, minutes));
}

// The slot is formatted as its data-file text and parsed back, so the value equals what a
// converted line shows, rounded to four decimals.
double TdxCountSlot(std::uint32_t bits) {
    char buf[kNumberRoom];
    char* end = PutCount(buf, bits);
    double v = 0;
    std::from_chars(buf, end, v);
    return v;
}

std::size_t AppendTdxLines(TdxLayout layout, const unsigned char* data, std::size_t size,
                           std::string& out) {
    // A line holds at most 8 numbers of kNumberRoom characters, their commas and the line end.
    constexpr std::size_t kLineRoom = 8 * (kNumberRoom + 1) + 1;
    // kLineRoom is 8 × 65 + 1 = 521 bytes; kTypicalLine only sizes the reservation made once from
    // the record count before any append.
    constexpr std::size_t kTypicalLine = 96;
    // Integer division drops a trailing partial record: 100 bytes give 3 records.
    std::size_t records = size / kTdxRecordSize;
    out.reserve(out.size() + records * kTypicalLine);
    char line[kLineRoom];
    for (std::size_t i = 0; i < records; ++i) {
        char* end = PutRecord(layout, data + i * kTdxRecordSize, line);
        out.append(line, static_cast<std::size_t>(end - line));
    }
    return records;
}

std::string TdxCodeOfFileName(std::string_view fileName) {
    std::vector<std::string_view> parts;
    std::size_t i = 0, n = fileName.size();
    auto separator = [](char c) {
        return c == '#' || c == ',' || c == '.' || c == ':' || c == ';';
    };
    // Blanks before a part are skipped here and blanks after it below, so "47 # IF1509 .day"
    // splits into 47, IF1509 and day.
    while (i < n) {
        while (i < n && fileName[i] == ' ') ++i;
        std::size_t start = i;
        while (i < n && !separator(fileName[i])) ++i;
        std::size_t stop = i;
        while (stop > start && fileName[stop - 1] == ' ') --stop; // "IF1509 .day" as "IF1509"
        if (stop > start) parts.push_back(fileName.substr(start, stop - start));
        // Stepping one past the stop also passes over consecutive separators, which produce empty
        // parts that are never stored.
        ++i; // the separator
    }
    // A name with no separator yields a single part and so no code.
    if (parts.size() >= 3) return std::string(parts[1]);
    if (parts.size() == 2) return std::string(parts[0]);
    return {};
}

std::vector<std::string> SplitCodeFilter(std::string_view filter) {
    std::vector<std::string> parts;
    auto trim = [](char c) { return c == ' ' || c == '\t' || c == '$'; };
    std::size_t pos = 0;
    // Using <= also processes the part after the last comma, even when it is empty; an empty
    // filter yields no parts.
    while (pos <= filter.size()) {
        std::size_t end = filter.find(',', pos);
        if (end == std::string_view::npos) end = filter.size();
        // Only a leading '$' is removed; the trailing side trims just blanks and tabs, so "$IF, RB
        // " gives IF and RB.
        std::string_view part = filter.substr(pos, end - pos);
        while (!part.empty() && trim(part.front())) part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
        if (!part.empty()) parts.emplace_back(part);
        pos = end + 1;
    }
    return parts;
}

bool MatchesCodeFilter(std::string_view fileName, const std::vector<std::string>& parts) {
    if (parts.empty()) return true;
    // Only the last extension is removed, so the number before '#' in "47#IF1509.day" is searched
    // too and a part such as "47" matches it.
    std::size_t dot = fileName.rfind('.');
    std::string_view stem = dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
    for (const auto& part : parts)
        if (ContainsNoCase(stem, part)) return true;
    return false;
}

bool IsTdxDataFileName(TdxLayout layout, std::string_view fileName) {
    if (layout == TdxLayout::Minute)
        return ContainsNoCase(fileName, ".lc1") || ContainsNoCase(fileName, ".lc5");
    return ContainsNoCase(fileName, ".da") || ContainsNoCase(fileName, ".lc");
}

const char* TdxTargetFolder(TdxLayout layout, std::string_view fileName) {
    if (layout != TdxLayout::Minute) return "daydata";
    // ".lc5" files go to min5data, so a 5-minute file never lands on the 1-minute text file of its
    // code.
    return ContainsNoCase(fileName, ".lc5") ? "min5data" : "mindata";
}

bool ConvertTdxFile(const std::string& source, TdxLayout layout, const std::string& target,
                    std::size_t& lines, std::string& sError, DataFileOutcome* keepBars) {
    lines = 0;
    FilePtr in(std::fopen(source.c_str(), "rb"));
    if (!in) {
        sError = "无法读取文件：" + source;
        return false;
    }
    // One pass over the file in blocks of whole records; a partial record is carried over.
    constexpr std::size_t kBlock = kTdxRecordSize * 32768;
    // 32 × 32768 bytes, held on the heap rather than the stack.
    std::unique_ptr<unsigned char[]> block(new unsigned char[kBlock]);
    std::string converted;
    std::size_t carry = 0;
    for (;;) {
        // Reading after the carried bytes keeps each block starting on a record boundary.
        std::size_t got = std::fread(block.get() + carry, 1, kBlock - carry, in.get());
        std::size_t have = carry + got;
        // Example: 70 bytes give 64 whole bytes (two records); the 6 left over move to the front
        // for the next read.
        std::size_t whole = have - have % kTdxRecordSize;
        lines += AppendTdxLines(layout, block.get(), whole, converted);
        carry = have - whole;
        std::memmove(block.get(), block.get() + whole, carry);
        // A short read does not end the loop; only a read returning nothing does, and a carry left
        // then is a trailing partial record that is dropped.
        if (got == 0) break;
    }
    // A read error also ends the loop through a zero-byte read, so it is detected here and the
    // lines counted so far are discarded.
    if (std::ferror(in.get())) {
        sError = "无法读取文件：" + source;
        lines = 0;
        return false;
    }
    // An existing target keeps the bars the converted file lacks.
    sError.clear();
    // keepBars both selects the merging write and receives how the target was written and how many
    // old bars were kept.
    const bool ok = keepBars ? WriteDataFileKeepingBars(target, converted, keepBars->how,
                                                        keepBars->nKept, sError)
                             : WriteFileReplacing(target, converted, sError);
    if (!ok) {
        // Reset so a caller never counts lines that were not written.
        lines = 0;
        return false;
    }
    return true;
}

} // namespace vantor
