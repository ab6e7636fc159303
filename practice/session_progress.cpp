// The progress line of the status bar.

#include "practice/session_progress.h"

#include <algorithm>
#include <cstdio>

#include "practice/practice.h"

namespace vantor {

std::string SessionProgressText(const Price& bar, int index, int count, double result) {
    if (count <= 0 || index < 0) return {};
    const std::string d(bar.Srq.view()), t(bar.Ssj.view());
    std::string when =
        d.size() == 8 ? d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6) : d;
    if (t.size() == 4)
        when += " " + t.substr(0, 2) + ":" + t.substr(2);
    else if (!t.empty())
        when += " " + t;
    const int shown = std::min(index + 1, count);
    char text[160];
    // One decimal of percent: a step of a long minute file still moves the figure.
    std::snprintf(text, sizeof text, "  进度 %.1f%%  剩余 %d 根  本次盈亏 %+.2f",
                  100.0 * shown / count, count - shown, result == 0 ? 0.0 : result);
    return when + text;
}

std::string TForm1::ProgressText() const {
    Price bar;
    if (sessionHeld_ || !store_.CurValue(bar)) return {};
    return SessionProgressText(bar, store_.nIndex, store_.fcount, account_.dtqy() - sessionEquity_);
}

} // namespace vantor
