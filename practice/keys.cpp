// Keyboard-only practice: one key for every action of the trade panel, the replay and the
// trade marks. The desktop hands a key here only while no text box has the focus.

#include <Qt>

#include "practice/practice.h"

namespace vantor {

namespace {

// A table row binds one key and one Ctrl state to an action. A second key of the same action has
// null help texts, so the help lists that action once.
struct Shortcut {
    int key;
    bool ctrl;
    // A repeat of a key without this flag is swallowed, so holding A opens a single position.
    bool repeats;     // held down, the key acts again and again
    const char* keys; // as the help lists it; nullptr for a second key of an action
    const char* action;
    void (*run)(TForm1&);
};

// PracticeKey runs the first row whose key and Ctrl state match, and ShortcutHelpText lists the
// rows in this order.
const Shortcut kShortcuts[] = {
    {Qt::Key_Space, false, false, "空格", "播放 / 暂停（分时图中：分时回放开始 / 暂停）",
     [](TForm1& f) {
         // The chart gets the space first, for its intraday replay. Play / pause runs only when
         // the chart does not take the key.
         if (!f.ChartKey(Qt::Key_Space)) f.PlayPause();
     }},
    {Qt::Key_N, false, true, "N 或 Ctrl+→", "下一K线", [](TForm1& f) { f.NextBar(); }},
    {Qt::Key_Right, true, true, nullptr, nullptr, [](TForm1& f) { f.NextBar(); }},
    {Qt::Key_B, false, true, "B 或 Ctrl+←", "上一K线", [](TForm1& f) { f.PrevBar(); }},
    {Qt::Key_Left, true, true, nullptr, nullptr, [](TForm1& f) { f.PrevBar(); }},
    {Qt::Key_M, false, false, "M", "前进N根（根数取自前进根数框）",
     [](TForm1& f) { f.SkipBars(); }},
    {Qt::Key_J, false, false, "J", "跳到下一交易日", [](TForm1& f) { f.SkipToNextDay(); }},
    {Qt::Key_A, false, false, "A", "按买卖数量开多仓", [](TForm1& f) { f.TradeKey('A'); }},
    {Qt::Key_S, false, false, "S", "按买卖数量开空仓", [](TForm1& f) { f.TradeKey('S'); }},
    {Qt::Key_D, false, false, "D", "平掉全部多仓，没有多仓时平掉全部空仓",
     [](TForm1& f) { f.TradeKey('D'); }},
    {Qt::Key_Z, false, false, "Z", "多平（按买卖数量）", [](TForm1& f) { f.BuyCloseButton(); }},
    {Qt::Key_X, false, false, "X", "空平（按买卖数量）", [](TForm1& f) { f.SellCloseButton(); }},
    {Qt::Key_F, false, false, "F", "反手", [](TForm1& f) { f.ReverseButton(); }},
    {Qt::Key_C, false, false, "C", "一键平仓", [](TForm1& f) { f.CloseAllButton(); }},
    {Qt::Key_R, false, false, "R", "随机训练", [](TForm1& f) { f.RandomTraining(); }},
    {Qt::Key_1, false, false, "1 / 2 / 5 / 0", "买卖数量取 1 / 2 / 5 / 10 手",
     [](TForm1& f) { f.QuickLots(1); }},
    {Qt::Key_2, false, false, nullptr, nullptr, [](TForm1& f) { f.QuickLots(2); }},
    {Qt::Key_5, false, false, nullptr, nullptr, [](TForm1& f) { f.QuickLots(5); }},
    {Qt::Key_0, false, false, nullptr, nullptr, [](TForm1& f) { f.QuickLots(10); }},
    {Qt::Key_T, false, false, "T", "显示 / 隐藏成交标记",
     [](TForm1& f) { f.SetTradeMarkersShown(!f.TradeMarkersShown()); }},
};

} // namespace

bool TForm1::PracticeKey(int qtKey, bool ctrl, bool repeat) {
    for (const Shortcut& s : kShortcuts) {
        // Ctrl must match exactly: Ctrl+N finds no row, and Right without Ctrl is not a key of
        // this table.
        if (s.key != qtKey || s.ctrl != ctrl) continue;
        // A matching key returns true even when a repeat is swallowed, so the desktop does not
        // handle it again.
        if (!repeat || s.repeats) s.run(*this);
        return true;
    }
    return false;
}

// Only the lots box text changes. Notify refreshes the view so the box shows the new number.
void TForm1::QuickLots(int lots) {
    c_.lotsBox = std::to_string(lots);
    Notify();
}

std::string ShortcutHelpText() {
    std::string text;
    for (const Shortcut& s : kShortcuts)
        if (s.keys) text += std::string(s.keys) + "\t" + s.action + "\n";
    // These lines describe keys that are handled outside this table, so the loop above cannot list
    // them.
    text += "Alt+1 … Alt+6\t多开 / 多平 / 反手 / 空开 / 空平 / 一键平仓（交易按钮）\n";
    text += "Ctrl+1 … Ctrl+0\t一个窗口 … 十个窗口（窗口个数）\n";
    text += "L\t光标到买卖数量框\n";
    text += "Esc\t光标离开文字框，回到K线图\n";
    text += "F5 / Tab\t分时图开关 / 主图公式切换（K线图有焦点时）\n";
    return text;
}

} // namespace vantor
