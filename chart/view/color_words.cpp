/*
 * Breaks a formula output record into its kind, its arguments and its attribute words, and turns
 * colour and line words into colours and pen settings. ParseRecord runs SplitQuoted three times:
 * at "::" for the attribute part, at "=" for the kind, and at "," for the arguments and the
 * attribute words. ColorOfWord resolves one colour word and falls back to a formula constant's
 * text through the callback. ApplyLineAttrs resets the canvas pen and brush, then applies each
 * attribute word in order, so a later word overrides an earlier one.
 */
#include "chart/view/color_words.h"
#include "base/text.h"

#include <cctype>

namespace vantor {

std::vector<std::string> SplitQuoted(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        // A single quote flips the quoted state and stays in the piece, so "A='x,y',B" split at
        // "," gives "A='x,y'" and "B".
        if (text[i] == '\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        // Once 39 pieces are cut no further separator is matched, so the 40th piece keeps the rest
        // of the text; near the end, compare against the shorter tail simply fails to match.
        if (!quoted && out.size() < 39 && text.compare(i, sep.size(), sep) == 0) {
            out.emplace_back(text.substr(start, i - start));
            i += sep.size();
            start = i;
            continue;
        }
        ++i;
    }
    // The tail after the last separator is always appended, so empty text yields one empty piece.
    out.emplace_back(text.substr(start));
    return out;
}

const std::string& OutputRecord::arg(int i) const {
    static const std::string empty;
    // An index outside 1..size gets a reference to a function-local static empty string, which
    // stays valid for the caller.
    return i >= 1 && i <= static_cast<int>(args.size()) ? args[static_cast<size_t>(i - 1)] : empty;
}

OutputRecord ParseRecord(std::string_view record) {
    OutputRecord r;
    auto parts = SplitQuoted(record, "::");
    std::string left = parts[0];
    if (parts.size() > 1) r.attrs = parts[1];
    // Only the text before "::" is searched for "=", and only the piece after the first unquoted
    // "=" becomes the argument list.
    auto eq = SplitQuoted(left, "=");
    r.kind = eq[0];
    if (eq.size() > 1) r.args = SplitQuoted(eq[1], ",");
    // Padding to 40 entries lets callers index args directly; arg() still checks its own range.
    r.args.resize(40);
    if (!r.attrs.empty()) r.attrWords = SplitQuoted(r.attrs, ",");
    return r;
}

namespace {

struct NamedColor {
    const char* name;
    TColor color;
};
constexpr NamedColor kNamed[] = {
    {"COLORBLACK", 0x000000},  {"COLORBLUE", 0xFF0000},   {"COLORGREEN", 0x00FF00},
    {"COLORCYAN", 0xFFFF00},   {"COLORRED", 0x0000FF},    {"COLORMAGENTA", 0xFF00FF},
    {"COLORBROWN", 0x008080},  {"COLORYELLOW", 0x00FFFF}, {"COLORLIGRAY", 0xC0C0C0},
    {"COLORGRAY", 0x808080},   {"COLORLIBLUE", 0xC0C000}, {"COLORLIGREEN", 0x40C040},
    {"COLORLICYAN", 0x808000}, {"COLORLIRED", 0x8080FF},  {"COLORLIMAGENTA", 0xFF00FF},
    {"COLORWHITE", 0xFFFFFF},
};

} // namespace

TColor ColorOfWord(std::string_view word, const ConstTextFn& constText) {
    std::string w = UpperAscii(word);
    // A word with no COLOR anywhere is taken as a constant name: its lowercased form is looked up,
    // and empty text, or no callback, gives white.
    if (w.find("COLOR") == std::string::npos) {
        w = constText ? UpperAscii(constText(LowerAscii(word))) : std::string();
        if (w.empty()) return kWhite;
    }
    for (const auto& n : kNamed)
        if (w == n.name) return n.color;
    // COLOR followed by six hex digits reads them left to right, four bits each, so COLOR0000FF
    // gives 0x0000FF; lowercase digits pass because the word was uppercased, and any other
    // character gives white.
    if (w.size() == 11 && w.compare(0, 5, "COLOR") == 0) {
        TColor v = 0;
        for (size_t i = 5; i < 11; ++i) {
            char ch = w[i];
            int d;
            if (ch >= '0' && ch <= '9')
                d = ch - '0';
            else if (ch >= 'A' && ch <= 'F')
                d = ch - 'A' + 10;
            else
                return kWhite;
            v = (v << 4) | static_cast<TColor>(d);
        }
        return v;
    }
    return kWhite;
}

void ApplyLineAttrs(Canvas& c, const std::vector<std::string>& words,
                    const ConstTextFn& constText) {
    // The reset happens on every call, so words from an earlier record never carry over.
    c.SetPen(kWhite, 1, PenStyle::Solid);
    c.SetBrushClear();
    auto starts = [](const std::string& w, std::string_view p) {
        return w.compare(0, p.size(), p) == 0;
    };
    // Words are lowercased before matching; linethick takes the single digit at index 9, so
    // linethick3 sets width 3, linethick12 sets width 1, and linethick0 leaves the width
    // unchanged.
    for (const std::string& word : words) {
        const std::string w = LowerAscii(word);
        // Prefix tests run longest first, because linedashdotdot also starts with linedashdot and
        // linedash.
        if (starts(w, "linedashdotdot"))
            c.SetPenStyle(PenStyle::DashDotDot);
        else if (starts(w, "linedashdot"))
            c.SetPenStyle(PenStyle::DashDot);
        else if (starts(w, "linedash"))
            c.SetPenStyle(PenStyle::Dash);
        else if (starts(w, "dotline") || starts(w, "linedot"))
            c.SetPenStyle(PenStyle::Dot);
        else if (starts(w, "color")) {
            // One colour word sets both the pen and the font colour.
            TColor col = ColorOfWord(w, constText);
            c.SetPenColor(col);
            c.SetFontColor(col);
        } else if (starts(w, "linethick") && w.size() >= 10 && w[9] >= '1' && w[9] <= '9')
            c.SetPenWidth(w[9] - '0');
    }
}

} // namespace vantor
