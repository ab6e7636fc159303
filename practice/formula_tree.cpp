/*
 * Keeps `cats_` as the tree's own copy of the library's categories and formula texts. Fill
 * rebuilds that copy, and Edit and Delete patch it only after the library call succeeds, so the
 * tree follows the library without a refill. A Node addresses the copy by the indexes (cat, item),
 * and IsCategory and IsFormula check them before any element is read. A formula's library name is
 * read back from its node text.
 */
#include "practice/formula_tree.h"

#include <algorithm>

#include "chart/tgp.h"
#include "formula/front_end.h"
#include "formula/func_str.h"
#include "library/formula_library.h"

namespace vantor {

namespace {

// FormulaName reads the name back up to this first blank.
std::string NodeText(const std::string& name, const std::string& title) {
    return name + " " + title;
}

} // namespace

TFormulaTree::TFormulaTree(TFormulaLibrary* library, FormulaHost& host, TGP& chart)
    : lib_(library), host_(host), chart_(chart) {}

void TFormulaTree::Fill() {
    // Cleared first, so a null library leaves the tree empty.
    cats_.clear();
    if (!lib_) return;
    for (const std::string& c : lib_->Categories()) {
        Category cat{c, {}};
        for (const LibraryFormula& f : lib_->FormulasOf(c))
            cat.formulas.push_back(NodeText(f.name, f.title));
        cats_.push_back(std::move(cat));
    }
}

bool TFormulaTree::IsCategory(Node n) const {
    // Any negative item counts as the category itself.
    return n.cat >= 0 && n.cat < static_cast<int>(cats_.size()) && n.item < 0;
}

bool TFormulaTree::IsFormula(Node n) const {
    return n.cat >= 0 && n.cat < static_cast<int>(cats_.size()) && n.item >= 0 &&
           n.item < static_cast<int>(cats_[n.cat].formulas.size());
}

std::string TFormulaTree::Text(Node n) const {
    if (IsFormula(n)) return cats_[n.cat].formulas[n.item];
    if (IsCategory(n)) return cats_[n.cat].name;
    return {};
}

std::string TFormulaTree::FormulaName(const std::string& nodeText) {
    // With no blank, `find` returns npos and the whole text is taken. "MACD 指数平滑" gives "MACD".
    return TrimBlanks(nodeText.substr(0, nodeText.find(' ')));
}

std::string TFormulaTree::EditCaption(Node n) const {
    return IsFormula(n) ? "编辑指标" : "新建指标";
}

bool TFormulaTree::Edit(Node& n) {
    // The bounds are checked here, so the `cats_[n.cat]` reads below are always in range.
    if (!lib_ || (!IsFormula(n) && !IsCategory(n))) return false;
    FormulaEdit edit;
    // From a category the editor starts empty. From a formula node it starts with the library
    // text, or empty text when the library no longer finds the name.
    if (IsFormula(n)) {
        edit.name = FormulaName(Text(n));
        LibraryFormula f;
        if (lib_->Find(edit.name, f)) edit.text = f.text;
    }
    if (!host_.EditFormula(edit)) return false;
    // The formula is saved into the node's category whichever node started the edit.
    const std::string category = cats_[n.cat].name;
    if (!lib_->Save(category, edit.name, edit.title, edit.text)) {
        host_.Message(lib_->error());
        return false;
    }
    // The node shows the name trimmed and in upper case, and the search below compares names in
    // that same form.
    const std::string name = UpperAscii(TrimBlanks(edit.name));
    const std::string text = NodeText(name, edit.title);
    std::vector<std::string>& list = cats_[n.cat].formulas;
    if (IsFormula(n)) {
        list[n.item] = text;
        return true;
    }
    // From a category: a formula of that name already shown there is renewed, not doubled.
    auto same = std::find_if(list.begin(), list.end(),
                             [&](const std::string& t) { return FormulaName(t) == name; });
    if (same != list.end()) {
        *same = text;
        // `n` now points at the node that shows the saved formula.
        n.item = static_cast<int>(same - list.begin());
    } else {
        list.push_back(text);
        n.item = static_cast<int>(list.size()) - 1;
    }
    return true;
}

bool TFormulaTree::Load(Node n) {
    if (!lib_ || !IsFormula(n)) return false;
    LibraryFormula f;
    // A formula with empty text counts as nothing to hand over.
    if (!lib_->Find(FormulaName(Text(n)), f) || f.text.empty()) return false;
    return chart_.SetWFCCurString(f.text);
}

bool TFormulaTree::Delete(Node n) {
    if (!lib_ || !IsFormula(n)) return false;
    const std::string name = FormulaName(Text(n));
    if (!host_.AskWarning("是否删除公式:" + name + "？", "警告")) return false;
    if (!lib_->Delete(name)) {
        host_.Message(lib_->error());
        return false;
    }
    // A formula saved from two categories shows under both; neither node may outlive the row.
    for (Category& c : cats_)
        std::erase_if(c.formulas, [&](const std::string& t) { return FormulaName(t) == name; });
    return true;
}

} // namespace vantor
