/*
 * Runs practice commands against the controller without a window, one text line at a time, and
 * answers each with a JSON picture of the practice afterwards. RunScript splits the text into
 * lines. RunScriptLine splits a line into words (dropping everything after '#'), clears messages
 * and fills left from earlier, runs one Command and builds the answer with StateJson. Command
 * handles settings and answers first, then load, then the working-order commands, then replay and
 * trade commands, which need bars loaded. Most replay and trade commands count as done only when
 * something visible changed: the replay position, the journal's write count or the account's lots.
 */
#include "practice/practice_script.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "base/numbers.h"
#include "market/data_files.h"

namespace vantor {

namespace {

// A timer that only records that it was started and at what interval and never calls back, so
// play, tick and delayed-save timers never fire in a script; only explicit commands move the
// replay.
class InertTimer : public PracticeTimer {
public:
    void Start(int ms) override {
        active_ = true;
        interval_ = ms;
    }
    void Stop() override { active_ = false; }
    bool Active() const override { return active_; }
    int Interval() const override { return interval_; }

private:
    bool active_ = false;
    int interval_ = 0;
};

// The period commands of the tool bar, by the names the command line uses elsewhere.
struct PeriodName {
    const char* name;
    TWeekStyle period;
    int value;
};
// The second number is passed to PeriodCommand as its value, for example "week" gives
// PeriodCommand(wsWeek, 5).
constexpr PeriodName kPeriods[] = {
    {"1m", wsmin1, 1},      {"3m", wsMin3, 3},     {"5m", wsMin5, 5},     {"15m", wsMin15, 15},
    {"30m", wsMin30, 30},   {"60m", wsMin60, 60},  {"day", wsDay, 1},     {"week", wsWeek, 5},
    {"month", wsMonth, 22}, {"quarter", wsJi, 66}, {"year", wsYear, 250},
};

// Names a chart period for the JSON answer by the first matching table entry; a period missing
// from the table falls back to PeriodCaption.
std::string PeriodText(TWeekStyle w) {
    for (const PeriodName& p : kPeriods)
        if (p.period == w) return p.name;
    return PeriodCaption(w);
}

// Appends `text` as a JSON string; bytes that are not UTF-8 become U+FFFD.
void JsonString(std::string& out, const std::string& text) {
    out += '"';
    // Bytes below 0x80 are escaped one by one; any other byte starts a multi-byte check.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c == '\n' || c == '\r' || c == '\t') {
                out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
            } else if (c < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                out += esc;
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // Lead bytes C2–DF take 2 bytes, E0–EF take 3 and F0–F4 take 4. F5–FF also get 3 here but
        // fail the next check, and bytes 80–C1 get 0, which makes them invalid.
        const std::size_t n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        bool valid = n > 0 && i + n <= text.size() && !(c >= 0xF0 && n != 4);
        for (std::size_t k = 1; valid && k < n; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid) {
            out.append(text, i, n);
            i += n;
        } else {
            // An invalid byte yields one U+FFFD and the scan moves on by a single byte, so each
            // bad byte gives its own replacement character.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
}

// Money and prices to the cent, as a JSON number without trailing zeros.
std::string JsonNumber(double v) {
    // Non-finite values become JSON null. "%.2f" always prints a '.', so the zero-stripping loop
    // below stops there at the latest. For example 12.50 gives "12.5", 3.00 gives "3", and -0.001
    // gives "-0.00", then "-0", then "0".
    if (!std::isfinite(v)) return "null";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// A blank or comment-only line gives no words, and RunScriptLine skips such lines without an
// answer.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The replay position is the store's row together with whether the newest bar is shown in full. In
// 二踢脚 mode a step can reveal only part of a bar and leave the row unchanged, so comparing both
// fields still catches that step.
struct Replay {
    int index;
    bool full;
    bool operator==(const Replay&) const = default;
};

Replay Position(const TForm1& form) {
    return {form.Store().nIndex, form.FullBarShown()};
}

// One command; false when it could not be done, with the reason in `why` unless the
// controller has shown one.
class Command {
public:
    // Keeps a reference to the word vector, so a Command must not outlive the words it was built
    // from; RunScriptLine uses it as a temporary.
    Command(TForm1& form, PracticeScriptHost& host, const std::vector<std::string>& words)
        : f_(form), host_(host), w_(words) {}

    bool Run(std::string& why);

private:
    TForm1& f_;
    PracticeScriptHost& host_;
    const std::vector<std::string>& w_;

    // The number after the command word; false with the message when it is missing or bad.
    bool Number(std::size_t i, double& v, std::string& why) const {
        // A missing value is reported under the command word, and a value that does not parse, or
        // parses to a non-finite number, is reported under the value itself.
        if (i >= w_.size()) {
            why = "缺少数值：" + w_[0];
            return false;
        }
        if (!ParseNumber(w_[i], v) || !std::isfinite(v)) {
            why = "数值不对：" + w_[i];
            return false;
        }
        return true;
    }
    bool Choice(const char* a, const char* b, bool& first, std::string& why) const {
        // Only a single argument equal to a or b is accepted; `first` is true for a.
        if (w_.size() == 2 && (w_[1] == a || w_[1] == b)) {
            first = w_[1] == a;
            return true;
        }
        why = w_[0] + " 只能是 " + a + " 或 " + b;
        return false;
    }
    bool Load(std::string& why);
    // The working-order commands; false when `w_[0]` is none of them.
    bool OrderCommand(bool& ok, std::string& why);
    bool Steps(int n);
    bool Trade(void (TForm1::*button)());
};

// Options after the code are "day" or "min" (base period 1 or 0) and "row=N" with N a whole number
// from 1 to 1e9; any other word rejects the whole command before anything changes.
bool Command::Load(std::string& why) {
    if (w_.size() < 2) {
        why = "缺少代码：load";
        return false;
    }
    int base = f_.Controls().basePeriod;
    std::string row;
    for (std::size_t i = 2; i < w_.size(); ++i) {
        if (w_[i] == "day" || w_[i] == "min") {
            base = w_[i] == "day" ? 1 : 0;
        } else if (w_[i].rfind("row=", 0) == 0) {
            row = w_[i].substr(4);
            double v = 0;
            if (!ParseNumber(row, v) || v != std::floor(v) || !(v >= 1 && v <= 1e9)) {
                why = "数值不对：" + w_[i];
                return false;
            }
        } else {
            why = "load 不认识：" + w_[i];
            return false;
        }
    }
    // While zcc() is nonzero, CodeEnter is called only so that the controller shows its own
    // refusal; the command fails with no reason of its own.
    if (f_.Account().zcc() != 0) {
        f_.CodeEnter(); // refused with the controller's message
        return false;
    }
    const std::string file = InstrumentFile(f_.ProgramDir(), w_[1], base);
    std::error_code ec;
    // The file is checked before the base period changes, so a missing instrument leaves the
    // settings as they were.
    if (!std::filesystem::is_regular_file(file, ec)) {
        why = "文件：" + file + "不存在";
        return false;
    }
    if (base != f_.Controls().basePeriod) f_.SetBasePeriod(base);
    f_.SetCodeText(w_[1]);
    f_.CodeEnter();
    // The load counts only when the store now holds this very file and it has bars.
    if (f_.Store().fileName != file || f_.Store().fcount == 0) return false;
    if (row.empty()) return true;
    f_.SetStartRowText(row);
    f_.StartRowEnter();
    // Rows are 1-based in the box and nIndex is 0-based, so row=30 succeeds when nIndex is 29.
    return f_.Store().nIndex == static_cast<int>(NumberOr(row, 0)) - 1;
}

// Returns true whenever the word is an order command, with the result in `ok`; false lets Run try
// the replay and trade commands.
bool Command::OrderCommand(bool& ok, std::string& why) {
    const std::string& c = w_[0];
    const auto arg = [&](std::size_t i) { return i < w_.size() ? w_[i] : std::string(); };
    ok = false;
    if (c == "orders") {
        // "orders" takes no arguments and changes nothing; its answer is the state JSON, order
        // list included.
        ok = w_.size() == 1;
        if (!ok) why = "orders 不认识：" + w_[1];
        return true;
    }
    if (c == "order") {
        if (w_.size() < 4) {
            why = "缺少数值：order";
            return true;
        }
        // The first three words fill the entry texts in order; each later word must be key=value
        // with a known key, and a repeated key keeps its last value.
        EntryTexts t{w_[1], w_[2], w_[3]};
        for (std::size_t i = 4; i < w_.size(); ++i) {
            const std::size_t eq = w_[i].find('=');
            const std::string key = w_[i].substr(0, eq);
            std::string* box = eq == std::string::npos ? nullptr
                               : key == "sl"           ? &t.sl
                               : key == "tp"           ? &t.tp
                               : key == "trail"        ? &t.trail
                               : key == "breakeven"    ? &t.breakeven
                               : key == "expiry"       ? &t.expiry
                                                       : nullptr;
            if (!box) {
                why = "order 不认识：" + w_[i];
                return true;
            }
            *box = w_[i].substr(eq + 1);
        }
        ok = f_.PlaceOrder(t);
        return true;
    }
    if (c == "sl" || c == "tp" || c == "trail" || c == "breakeven") {
        if (w_.size() < 2 || w_.size() > 3) {
            why = "缺少数值：" + c;
            return true;
        }
        // The optional third word is passed as the side; these commands never pass a lots text, so
        // the whole side is meant.
        ok = c == "sl"      ? f_.SetSideStopLoss(w_[1], arg(2))
             : c == "tp"    ? f_.SetSideTakeProfit(w_[1], arg(2))
             : c == "trail" ? f_.SetSideTrailing(w_[1], arg(2))
                            : f_.SetSideBreakeven(w_[1], arg(2));
        return true;
    }
    if (c == "cancel" || c == "move") {
        double id = 0, price = 0;
        // "cancel all" needs exactly two words; any other cancel or move needs a numeric id.
        if (c == "cancel" && arg(1) == "all" && w_.size() == 2) {
            ok = f_.CancelAllOrders();
            return true;
        }
        if (!Number(1, id, why) || (c == "move" && !Number(2, price, why))) return true;
        // The id must be whole and within ±1e9 before it is cast to int (2.5 is refused), and the
        // word count must be exact, so "move 3 10 x" is refused.
        if (id != std::floor(id) || std::fabs(id) > 1e9 || w_.size() != (c == "move" ? 3u : 2u)) {
            why = "数值不对：" + w_[1];
            return true;
        }
        ok = c == "cancel" ? f_.CancelOrder(static_cast<int>(id))
                           : f_.MoveOrder(static_cast<int>(id), price);
        return true;
    }
    return false;
}

// Stops with false at the first step that leaves the replay position unchanged, such as at the end
// of the data or when the controller refuses, and the bars already stepped stay stepped.
bool Command::Steps(int n) {
    for (int i = 0; i < n; ++i) {
        const Replay before = Position(f_);
        f_.NextBar();
        if (Position(f_) == before) return false;
    }
    return true;
}

// The button methods return nothing, so a trade counts as made when the journal's write count went
// up; a refused trade writes no row.
bool Command::Trade(void (TForm1::*button)()) {
    const long long writes = f_.JournalWrites();
    (f_.*button)();
    return f_.JournalWrites() > writes;
}

bool Command::Run(std::string& why) {
    const std::string& c = w_[0];
    double v = 0;
    bool first = false;
    // Settings and questions need no instrument.
    if (c == "status") return true;
    // Sets the host's answer for questions the controller asks in later commands.
    if (c == "answer") {
        if (!Choice("yes", "no", first, why)) return false;
        host_.answer = first;
        return true;
    }
    if (c == "mode") {
        if (!Choice("close", "open", first, why)) return false;
        // "close" selects item 1 (收盘价) and "open" item 0 (二踢脚).
        f_.SetMode(first ? 1 : 0);
        return true;
    }
    if (c == "fee") {
        if (!Choice("turnover", "lot", first, why)) return false;
        f_.SetFeeModel(first ? 1 : 0);
        return true;
    }
    if (c == "autostop") {
        if (!Choice("on", "off", first, why)) return false;
        f_.SetAutoStop(first);
        return true;
    }
    if (c == "slip" || c == "lots" || c == "stop") {
        if (!Number(1, v, why)) return false;
        if (c == "slip" && !(v >= 0 && v <= 1e6)) {
            why = "数值不对：" + w_[1]; // ten-thousandths of a point, as the settings take it
            return false;
        }
        if (c == "slip")
            f_.SetSlippage(w_[1]);
        else if (c == "lots")
            f_.SetLotsText(w_[1]);
        else
            f_.SetStopPriceText(w_[1]);
        return true;
    }
    if (c == "load") return Load(why);
    if (bool ok = false; OrderCommand(ok, why)) return ok;

    // The command word is checked against this list before the loaded check, so a misspelt command
    // reports 未知命令 even when nothing is loaded.
    static const char* const kReplayOrTrade[] = {"period",  "step",    "back", "skip",
                                                 "nextday", "buy",     "sell", "short",
                                                 "cover",   "reverse", "flat"};
    bool known = false;
    for (const char* k : kReplayOrTrade) known = known || c == k;
    if (!known) {
        why = "未知命令：" + c;
        return false;
    }
    if (f_.Store().fcount == 0) {
        why = "尚未载入！";
        return false;
    }
    if (c == "period") {
        for (const PeriodName& p : kPeriods)
            if (w_.size() == 2 && w_[1] == p.name) {
                f_.PeriodCommand(p.period, p.value);
                // Success is judged by the chart's period afterwards; when it did not change, the
                // daily-base message is given.
                if (f_.Chart().ZhouQi() == p.period) return true;
                why = "基础周期为日线时不能切换到分钟周期";
                return false;
            }
        why = "周期不对：" + (w_.size() > 1 ? w_[1] : std::string());
        return false;
    }
    if (c == "step") {
        if (w_.size() == 1) return Steps(1);
        if (!Number(1, v, why)) return false;
        if (!(v >= 1 && v <= 1e6)) {
            why = "数值不对：" + w_[1];
            return false;
        }
        return Steps(static_cast<int>(v));
    }
    // Taken before back, skip and nextday, each of which counts as done only when the position
    // moved.
    const Replay before = Position(f_);
    if (c == "back") {
        f_.PrevBar();
        return Position(f_) != before;
    }
    if (c == "skip" || c == "nextday") {
        if (c == "skip") {
            if (!Number(1, v, why)) return false;
            // Only the value's being a number is checked here; SkipBars reads the box text for its
            // count.
            f_.SetSkipBarsText(w_[1]);
            f_.SkipBars();
        } else {
            f_.SkipToNextDay();
        }
        return Position(f_) != before;
    }
    if (c == "buy") return Trade(&TForm1::BuyOpenButton);
    if (c == "sell") return Trade(&TForm1::BuyCloseButton);
    if (c == "short") return Trade(&TForm1::SellOpenButton);
    if (c == "cover") return Trade(&TForm1::SellCloseButton);
    // The lots before the command, so that reverse can be checked as a swap, for example long 2
    // short 0 becoming long 0 short 2.
    const double longLots = f_.Account().ddcc, shortLots = f_.Account().kdcc;
    if (c == "reverse") {
        if (longLots + shortLots <= 0) {
            why = "当前没有持仓，无法反手";
            return false;
        }
        f_.ReverseButton();
        return f_.Account().ddcc == shortLots && f_.Account().kdcc == longLots;
    }
    // Every word left at this point is "flat", which succeeds when zcc() is zero afterwards.
    f_.CloseAllButton(); // flat
    return f_.Account().zcc() == 0;
}

std::string StateJson(TForm1& form, const std::string& cmd, bool ok,
                      const std::vector<std::string>& texts, const std::vector<OrderFill>& fills) {
    const TqhAcount& a = form.Account();
    Price bar;
    // Without bars, or without a current bar, code, period, date and time are written as empty
    // strings, while the account numbers are written anyway.
    const bool shown = form.Store().fcount > 0 && form.Store().CurValue(bar);
    std::string j = "{\"cmd\":";
    JsonString(j, cmd);
    j += std::string(",\"ok\":") + (ok ? "true" : "false") + ",\"messages\":[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) j += ',';
        JsonString(j, texts[i]);
    }
    j += "],\"code\":";
    JsonString(j, shown ? TrimBlanks(form.Controls().codeBox) : std::string());
    j += ",\"period\":";
    JsonString(j, shown ? PeriodText(form.Chart().ZhouQi()) : std::string());
    j += ",\"date\":";
    JsonString(j, shown ? bar.Srq.str() : std::string());
    j += ",\"time\":";
    JsonString(j, shown ? bar.Ssj.str() : std::string());
    const std::pair<const char*, double> numbers[] = {
        {"price", a.jsj()},    {"funds", a.kyzj()},    {"equity", a.dtqy()},
        {"margin", a.Bzjzy()}, {"floating", a.Fdyk()}, {"long", a.ddcc},
        {"longAvg", a.ddccj},  {"short", a.kdcc},      {"shortAvg", a.kdccj},
    };
    for (const auto& [name, value] : numbers)
        j += ",\"" + std::string(name) + "\":" + JsonNumber(value);
    j += ",\"orders\":[";
    for (const WorkingOrder& o : form.WorkingOrders().Orders()) {
        // The array opens with '[', so a comma goes before every element except the first.
        if (j.back() != '[') j += ',';
        j += "{\"id\":" + std::to_string(o.id) + ",\"kind\":";
        JsonString(j, OrderKindName(o));
        j += ",\"side\":";
        JsonString(j, o.side == Side::Long ? "long" : "short");
        j += ",\"price\":" + JsonNumber(o.price) + ",\"lots\":" + JsonNumber(o.lots) + ",\"sl\":";
        JsonString(j, ExitRuleText(o.sl));
        j += ",\"tp\":";
        JsonString(j, ExitRuleText(o.tp));
        j += '}';
    }
    j += "],\"fills\":[";
    for (const OrderFill& fill : fills) {
        if (j.back() != '[') j += ',';
        // A scratch order carrying only the fill's kind and trailing flag, built just to name the
        // fill's kind the way orders are named.
        WorkingOrder o;
        o.kind = fill.kind;
        o.trail = fill.trailing ? 1 : 0;
        char time[16] = "";
        // Times are zero-padded to four digits, for example 930 gives "0930"; a time of 0 or less
        // is written as "".
        if (fill.time > 0) std::snprintf(time, sizeof time, "%04d", fill.time);
        j += "{\"kind\":";
        JsonString(j, OrderKindName(o));
        j += ",\"side\":";
        JsonString(j, fill.side == Side::Long ? "long" : "short");
        j += ",\"price\":" + JsonNumber(fill.tradePrice) + ",\"lots\":" + JsonNumber(fill.lots) +
             ",\"date\":\"" + std::to_string(fill.date) + "\",\"time\":\"" + time + "\"}";
    }
    return j + "]}";
}

} // namespace

// The callback is dropped along with the timer's firing; see InertTimer.
std::unique_ptr<PracticeTimer> PracticeScriptHost::CreateTimer(std::function<void()>) {
    return std::make_unique<InertTimer>();
}

std::vector<std::string> PracticeScriptHost::TakeTexts() {
    std::vector<std::string> texts;
    // Swapping hands back every message collected so far and leaves the host's list empty.
    texts.swap(texts_);
    return texts;
}

// Returns false only for a line with no words. The messages are the host's, then the command's
// reason, then "无法执行：" and the command when it failed with neither.
bool RunScriptLine(TForm1& form, PracticeScriptHost& host, const std::string& line,
                   ScriptAnswer& answer) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return false;
    // Clearing messages and fills here makes the answer cover only this command's effects.
    host.TakeTexts(); // what came before belongs to no command
    form.TakeOrderFills();
    std::string why;
    answer.ok = Command(form, host, words).Run(why);
    std::string cmd;
    // The command as echoed in the answer: its words joined by single spaces, with any comment
    // dropped.
    for (const std::string& w : words) cmd += (cmd.empty() ? "" : " ") + w;
    std::vector<std::string> texts = host.TakeTexts();
    if (!answer.ok && !why.empty()) texts.push_back(why);
    if (!answer.ok && texts.empty()) texts.push_back("无法执行：" + cmd);
    answer.json = StateJson(form, cmd, answer.ok, texts, form.TakeOrderFills());
    return true;
}

// Returns the number of commands that failed; `out` receives one answer for each non-blank line,
// in order, and a failure does not stop the lines that follow.
int RunScript(TForm1& form, PracticeScriptHost& host, const std::string& text,
              const std::function<void(const ScriptAnswer&)>& out) {
    int failed = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        ScriptAnswer answer;
        if (!RunScriptLine(form, host, line, answer)) continue;
        failed += !answer.ok;
        out(answer);
    }
    return failed;
}

} // namespace vantor
