/*
 * Prepares formula text for compiling and splits what it compiles. It strips comment regions,
 * splits lines and argument lists, rewrites AND/OR words and alternate operator spellings into
 * single symbols, turns some double-quoted texts into single-quoted ones, decides whether a
 * statement goes on past its line, and cuts a statement into name, expression and attributes. The
 * functions keep no state between calls. The rewriters share OutsideQuotes, so text inside single
 * or double quotes is never changed by them.
 */
#include "formula/front_end.h"
#include "base/text.h"

#include <cstdlib>

namespace vantor {

// Entries give begin text, end text, replacement, and kind; the first entry in table order whose
// begin matches wins, so "{$" is listed before "{".
const std::vector<TModalStr>& FormulaModalTable() {
    static const std::vector<TModalStr> table = {
        {"'", "'", "", 1},   {"{$", "}", "", 2},        {"{", "}", "", 3},
        {"(*", "*)", "", 4}, {"//", "\r\n", "\r\n", 5},
    };
    return table;
}

// Regions whose kind is in keptKinds are copied with their delimiters; others are dropped and
// replaced by their replacement text at the close. With nothing kept, "a{x}b" gives "ab" and
// "a//c\r\nb" gives "a\r\nb", so line breaks survive. A region left open runs to the end.
std::string GetModalStr(std::string_view text, const std::vector<TModalStr>& table,
                        std::initializer_list<int> keptKinds) {
    auto kept = [&](int kind) {
        for (int k : keptKinds)
            if (k == kind) return true;
        return false;
    };
    std::string out;
    out.reserve(text.size());
    const TModalStr* region = nullptr;
    size_t i = 0;
    while (i < text.size()) {
        std::string_view rest = text.substr(i);
        if (!region) {
            for (const TModalStr& m : table) {
                if (!m.rBegin.empty() && rest.starts_with(m.rBegin)) {
                    region = &m;
                    break;
                }
            }
            if (region) {
                if (kept(region->rSingle)) out += region->rBegin;
                i += region->rBegin.size();
            } else {
                out += text[i++];
            }
            continue;
        }
        // The end is checked before anything else inside a region, so regions never nest.
        if (!region->rEnd.empty() && rest.starts_with(region->rEnd)) {
            out += kept(region->rSingle) ? region->rEnd : region->rAppend;
            i += region->rEnd.size();
            region = nullptr;
            continue;
        }
        if (kept(region->rSingle)) out += text[i];
        ++i;
    }
    return out;
}

static bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// CR, LF and CRLF each end a line, CRLF only once; "a\r\n\nb\n" gives "a", "" and "b", with no
// empty line after a final break.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

bool IsOperatorChar(char c) {
    switch (c) {
    case '!':
    case '&':
    case '*':
    case '+':
    case '-':
    case '/':
    case '<':
    case '=':
    case '>':
    case '^':
    case '|':
        return true;
    default:
        return false;
    }
}

bool IsFuncNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '"';
}

// Accepts an optional sign, digits and at most one point, with at least one digit: "-.5" is a
// number, "1e3", "+", " 1" and "1.2.3" are not.
bool ReadsAsNumber(std::string_view s, double* value) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t digits = 0, points = 0;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            ++digits;
        } else if (s[i] == '.') {
            if (++points > 1) return false;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    if (value) *value = std::strtod(std::string(s).c_str(), nullptr);
    return true;
}

int OperatorCount(std::string_view s) {
    // A plain number has no operators.
    if (s.empty() || ReadsAsNumber(s)) return 0;
    int count = 0;
    bool quote = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\'') {
            quote = !quote;
            continue;
        }
        if (quote || !IsOperatorChar(c)) continue;
        // A minus right after '(' or ',' is a sign and not counted.
        if (c == '-' && i > 0 && (s[i - 1] == '(' || s[i - 1] == ',')) continue;
        ++count;
        // "<=", ">=" and "!=" count once: "a>=b+c" gives 2.
        if ((c == '<' || c == '>' || c == '!') && i + 1 < s.size() && s[i + 1] == '=') ++i;
    }
    return count;
}

// Only single quotes protect commas; parentheses are not tracked, so "f(a,b),c" gives three parts.
// Empty text gives one empty part.
std::vector<std::string> SplitArgs(std::string_view s) {
    std::vector<std::string> out;
    bool quoted = false;
    std::string cur;
    for (char c : s) {
        if (c == '\'') quoted = !quoted;
        if (c == ',' && !quoted) {
            out.push_back(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    out.push_back(cur);
    return out;
}

namespace {

// Letters, digits and the bytes of non-ASCII characters (Chinese names) make up names.
bool IsNameByte(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '@';
}

// What may end the operand before a word operator, and start the one after it.
bool EndsOperand(char c) {
    return IsNameByte(c) || c == ')' || c == '\'' || c == '"';
}
bool StartsOperand(char c) {
    return IsNameByte(c) || c == '(' || c == '\'' || c == '"' || c == '-' || c == '!';
}

// Walks a text and calls step(i) for each position outside quoted texts (single or double);
// step returns how many characters it consumed (at least 1).
template <typename Step> void OutsideQuotes(std::string_view s, Step step) {
    // Inside quotes only the same quote character ends the text, and step is not called there.
    char quote = 0;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (quote) {
            if (c == quote) quote = 0;
            ++i;
        } else if (c == '\'' || c == '"') {
            quote = c;
            ++i;
        } else {
            i += step(i);
        }
    }
}

// The length of the word operator AND or OR at position i, 0 when there is none.
size_t WordOperatorAt(std::string_view s, size_t i) {
    // Matches case-insensitively and only as a whole word: "a and b" matches at 2, "band" does
    // not.
    for (std::string_view w : {std::string_view("and"), std::string_view("or")}) {
        if (i + w.size() > s.size() || LowerAscii(s.substr(i, w.size())) != w) continue;
        if (i > 0 && IsNameByte(s[i - 1])) continue;
        if (i + w.size() < s.size() && IsNameByte(s[i + w.size()])) continue;
        return w.size();
    }
    return 0;
}

} // namespace

// AND and OR become " & " and " | " only between an operand end and an operand start; the blanks
// around them are kept, so "a and b" becomes "a  &  b". A word at either end of the line is left
// unchanged.
std::string RewriteWordOperators(std::string_view line) {
    std::string out;
    size_t copied = 0;
    OutsideQuotes(line, [&](size_t i) -> size_t {
        const size_t len = WordOperatorAt(line, i);
        if (!len) return 1;
        size_t b = i, a = i + len;
        while (b > 0 && IsBlank(line[b - 1])) --b;
        while (a < line.size() && IsBlank(line[a])) ++a;
        if (b == 0 || a == line.size() || !EndsOperand(line[b - 1]) || !StartsOperand(line[a]))
            return len;
        out.append(line, copied, i - copied);
        out += len == 3 ? " & " : " | ";
        copied = i + len;
        return len;
    });
    out.append(line, copied, std::string_view::npos);
    return out;
}

// "a<>b&&c==d" becomes "a!=b&c=d"; "<=" and ">=" are not touched.
std::string RewriteOperatorSpellings(std::string_view packed) {
    std::string out;
    size_t copied = 0;
    OutsideQuotes(packed, [&](size_t i) -> size_t {
        // The last character cannot begin a pair.
        if (i + 1 >= packed.size()) return 1;
        const char a = packed[i], b = packed[i + 1];
        const char* to = nullptr;
        if (a == '=' && b == '=')
            to = "=";
        else if (a == '<' && b == '>')
            to = "!=";
        else if (a == '|' && b == '|')
            to = "|";
        else if (a == '&' && b == '&')
            to = "&";
        if (!to) return 1;
        out.append(packed, copied, i - copied);
        out += to;
        copied = i + 2;
        return 2;
    });
    out.append(packed, copied, std::string_view::npos);
    return out;
}

// A double-quoted text holding any character not allowed in a function name, with no single quote
// inside, becomes single-quoted: "x y" becomes 'x y', while "ma.ma1" stays double-quoted. An
// unclosed quote ends the scan.
std::string SingleQuoteTexts(std::string_view line) {
    std::string out(line);
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\'') { // a single-quoted text is passed over whole
            size_t end = out.find('\'', i + 1);
            if (end == std::string::npos) break;
            i = end;
            continue;
        }
        if (out[i] != '"') continue;
        size_t end = out.find('"', i + 1);
        if (end == std::string::npos) break;
        bool name = true;
        for (size_t k = i + 1; k < end; ++k)
            if (!IsFuncNameChar(out[k])) name = false;
        if (!name && out.find('\'', i + 1) > end) {
            out[i] = '\'';
            out[end] = '\'';
        }
        i = end;
    }
    return out;
}

// A statement goes on when parentheses are still open, or when its last character outside quotes
// is an operator or comma, or it ends with AND/OR after an operand; empty text or a final ';' ends
// it. "x:=a+" and "x:=a and" go on.
bool StatementContinues(std::string_view text) {
    int depth = 0;
    size_t last = std::string_view::npos; // the last character outside quotes and blanks
    OutsideQuotes(text, [&](size_t i) -> size_t {
        const char c = text[i];
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (!IsBlank(c)) last = i;
        return 1;
    });
    const size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string_view::npos || text[end] == ';') return false;
    if (depth > 0) return true;
    // The last character is inside a quoted text, so even a '+' there does not continue.
    if (last != end) return false; // the text ends with a quoted text
    if (IsOperatorChar(text[end]) || text[end] == ',') return true;
    for (size_t len : {size_t(3), size_t(2)}) {
        // Tries a three-letter word ("and") ending at the last character, then a two-letter one
        // ("or").
        if (end + 1 < len || WordOperatorAt(text, end + 1 - len) != len) continue;
        size_t b = end + 1 - len;
        while (b > 0 && IsBlank(text[b - 1])) --b;
        if (b > 0 && EndsOperand(text[b - 1])) return true;
    }
    return false;
}

// Name bytes, optional blanks, then ':'; ":=" qualifies too, and a line starting with ':' does
// not.
bool StartsNamedStatement(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && IsNameByte(line[i])) ++i;
    while (i < line.size() && IsBlank(line[i])) ++i;
    return i > 0 && i < line.size() && line[i] == ':';
}

// Looks only after the last ')' and returns the leftmost comma there:
// "ma(c,5),colorred,linethick2" gives the comma before colorred, and "ma(c,5)" gives npos.
size_t AttributeComma(std::string_view expr) {
    size_t comma = std::string_view::npos;
    for (size_t i = expr.size(); i-- > 0;) {
        if (expr[i] == ')') break;
        if (expr[i] == ',') comma = i;
    }
    return comma;
}

StatementParts ReadCompiledStatement(std::string_view statement) {
    StatementParts p;
    std::string s = LowerAscii(TrimBlanks(statement));
    // Empty statements and those starting with '#', '*' or '{' are skipped.
    if (s.empty() || s[0] == '#' || s[0] == '*' || s[0] == '{') {
        p.skip = true;
        return p;
    }
    size_t sep = s.find(":=");
    size_t exprStart = 0;
    if (sep != std::string::npos) {
        p.name = s.substr(0, sep);
        exprStart = sep + 2;
    } else {
        sep = s.find(':');
        // A ':' after the first single quote lies in quoted text and names nothing; with no quote,
        // find returns npos, which is greater than sep.
        if (sep != std::string::npos && s.find('\'') > sep) {
            p.name = s.substr(0, sep);
            p.output = true;
            exprStart = sep + 1;
        }
    }
    // The expression is cut to at most 1000 characters.
    std::string expr = s.substr(exprStart, 1000);
    size_t comma = AttributeComma(expr);
    if (comma != std::string::npos) {
        p.attrs = expr.substr(comma + 1);
        p.hasAttrs = true;
        expr.resize(comma);
    }
    p.expr = std::move(expr);
    return p;
}

} // namespace vantor
