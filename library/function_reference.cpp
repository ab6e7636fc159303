/*
 * Looks up the shipped function reference, a text of blocks separated by blank lines, each headed
 * by a line starting with a word and a space.
 */
#include "formula/front_end.h"
#include "formula/func_str.h"
#include "library/formula_text.h"
#include "library/shipped_texts.h"

namespace vantor {

namespace {

const std::vector<std::string>& ReferenceLines() {
    // Split once on first use and shared by every later call.
    static const std::vector<std::string> lines = SplitTextLines(kFunctionReference);
    return lines;
}

} // namespace

std::vector<std::string> ReferenceEntry(const std::string& word) {
    const std::vector<std::string>& lines = ReferenceLines();
    // The trailing space makes "ma" match a line "MA ..." but not "MAX ...".
    const std::string start = UpperAscii(word) + " ";
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!TrimBlanks(lines[i]).starts_with(start)) continue;
        // An entry ends at the first blank line and is cut at 101 lines; no match gives an empty
        // list.
        for (std::size_t j = i; j < lines.size() && out.size() < 101; ++j) {
            std::string t = TrimBlanks(lines[j]);
            if (t.empty()) break;
            out.push_back(std::move(t));
        }
        break;
    }
    return out;
}

std::vector<std::string> ReferenceWords() {
    std::vector<std::string> words;
    bool atStart = true;
    for (const std::string& line : ReferenceLines()) {
        std::string t = TrimBlanks(line);
        if (t.empty()) {
            atStart = true;
            continue;
        }
        // The head word is the text before the first space, or the whole line when it has none.
        if (atStart) words.push_back(t.substr(0, t.find(' ')));
        atStart = false;
    }
    return words;
}

} // namespace vantor
