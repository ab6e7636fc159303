#pragma once
// CompiledProgram: what the compiler makes of a formula text, built once and never changed
// after. A run reads its statements as data; it never parses text.

#include <string>
#include <unordered_set>
#include <vector>

#include "formula/func_list.h"

namespace vantor {

// One statement of the compiled program, read from its line when the program is built.
// Names are bound to series and constants at run time.
struct CompiledStatement {
    enum Kind { kSkip, kHeader, kCall, kReference, kPlain };
    Kind kind = kSkip;
    std::string text; // the compiled line
    std::string name; // lower case, empty when unnamed
    bool output = false;
    std::string expr;  // lower case
    std::string attrs; // attribute list without its leading comma
    bool hasColor = false;
    std::string func; // call: function name; reference: the reference text
    SubFunc handler = nullptr;
    bool drawing = false; // a drawing call: records itself, never named @TT_
    TXX args;             // call arguments, with "::" + attributes after the last
    std::string argText;  // reference: the argument text
};

class CompiledProgram {
public:
    CompiledProgram() = default;
    // Reads every compiled line into a statement, binding calls to the handlers of `funcs`.
    CompiledProgram(std::vector<std::string> source, std::vector<std::string> compiled,
                    const TFunclist& funcs);

    bool empty() const { return statements_.empty(); }
    size_t size() const { return statements_.size(); }
    // The source lines, comments removed (pg).
    const std::vector<std::string>& Source() const { return source_; }
    // The compiled lines, one statement each (pg1).
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<CompiledStatement>& Statements() const { return statements_; }
    const CompiledStatement& operator[](size_t i) const { return statements_[i]; }
    // Whether some statement writes the series `lowerName` (a named result or an unnamed
    // call's @tt_N).
    bool WritesSeries(const std::string& lowerName) const { return results_.count(lowerName) > 0; }

private:
    std::vector<std::string> source_;
    std::vector<std::string> lines_;
    std::vector<CompiledStatement> statements_;
    std::unordered_set<std::string> results_;
};

} // namespace vantor
