#include "practice/stop_fill.h"

namespace vantor {

std::optional<double> StopFill(double level, double before, const RevealedBar& bar,
                               bool openChecked) {
    if (!(level > 0)) return std::nullopt;
    // Nothing traded between the price before and the open: a gap across the level fills
    // at the first price there was, the open.
    const bool gap = before > 0 &&
                     ((before > level && bar.open < level) || (before < level && bar.open > level));
    if (gap && !openChecked) return bar.open;
    if (bar.low <= level && level <= bar.high) return level;
    return std::nullopt;
}

} // namespace vantor
