#pragma once
// A practice session driven by text: one command a line, each answered by one JSON object
// with the controller's state after it. The same controller the window uses does the work;
// the host below collects what it would have shown and answers its questions, and its timers
// never fire, so a script runs the practice step by step and the same way every time.
//
// Commands (`#` starts a comment, blank lines are skipped):
//   load CODE [day|min] [row=N]   period 1m|3m|5m|15m|30m|60m|day|week|month|quarter|year
//   step [N]   back   skip N   nextday
//   mode close|open   fee turnover|lot   slip N   lots N   stop PRICE   autostop on|off
//   buy   sell   short   cover   reverse   flat   status   answer yes|no
//   order buy-limit|buy-stop|sell-limit|sell-stop PRICE LOTS [sl=PRICE|+N] [tp=PRICE|+N|2R]
//         [trail=N] [breakeven=N] [expiry=day]
//   sl PRICE|+N [long|short]   tp PRICE|+N|2R [long|short]   trail N [long|short]
//   breakeven N [long|short]   move ID PRICE   cancel ID|all   orders
// Every answer lists the working orders ("orders") and the fills the command made ("fills").

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "practice/practice.h"
#include "practice/practice_host.h"

namespace vantor {

// Collects the texts of messages and questions until they are taken, answers every question
// with `answer`, and hands out timers that only run when started and never tick.
class PracticeScriptHost : public PracticeHost {
public:
    bool answer = true;

    void Message(const std::string& text) override { texts_.push_back(text); }
    bool Confirm(const std::string& text, const std::string&) override {
        texts_.push_back(text);
        return answer;
    }
    bool Ask(const std::string& text) override {
        texts_.push_back(text);
        return answer;
    }
    void OpenPath(const std::string&) override {}
    std::unique_ptr<PracticeTimer> CreateTimer(std::function<void()>) override;

    // The texts shown since the last call.
    std::vector<std::string> TakeTexts();

private:
    std::vector<std::string> texts_;
};

// The answer to one command.
struct ScriptAnswer {
    bool ok = false;
    std::string json; // one line, without its line end
};

// Runs one line against `form`, whose host is `host`. False for a blank or comment line,
// which has no answer.
bool RunScriptLine(TForm1& form, PracticeScriptHost& host, const std::string& line,
                   ScriptAnswer& answer);

// Runs every line of `text`, handing each answer to `out`; returns the number of commands
// that answered "ok":false.
int RunScript(TForm1& form, PracticeScriptHost& host, const std::string& text,
              const std::function<void(const ScriptAnswer&)>& out);

} // namespace vantor
