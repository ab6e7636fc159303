#pragma once
// Quote, tick and instrument records handed to the chart by a host that streams quotes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vantor {

// A quote snapshot: five levels of bids and asks, the day's prices and totals.
struct TTDX_PKBASE {
    std::int32_t time = 0;
    std::array<float, 5> buy{}, sell{};       // bid and ask prices, level 1 first
    std::array<float, 5> buyQTY{}, sellQTY{}; // their quantities
    float last = 0;                           // previous close
    float open = 0, highest = 0, lowest = 0;
    float prize = 0; // current price
    float volume = 0, amount = 0;
    float tradeQTY = 0; // volume of the last trade
    float b = 0, s = 0; // inside and outside volume
    std::string code;
};

// The slots of the quote block (what DYNAINFO(N) reads) that a quote snapshot fills.
enum DynaInfoSlot : std::size_t {
    kDynaPrevClose = 3,
    kDynaOpen = 4,
    kDynaHigh = 5,
    kDynaLow = 6,
    kDynaPrice = 7,
    kDynaVolume = 8,
    kDynaLastVolume = 9, // volume of the last trade
    kDynaChange = 12,    // price - previous close
    kDynaAmplitude = 13, // (high - low) / low
    kDynaChangePercent = 14,
    kDynaBid = 20,
    kDynaAsk = 21,
    kDynaInside = 22, // inside volume
    kDynaOutside = 23,
};

// The feed hands the tick list over in blocks of this many ticks, newest block first; a
// shorter block is the last of a list, so the next block starts a new one.
constexpr int kTickBlock = 2000;

// One tick of the board's tick list (16 bytes in the data feed).
struct TTDX_DEALInfo {
    std::int32_t time = 0; // hhmm
    float price = 0;
    float volume = 0;
    std::int16_t direction = 0; // 1 sell, 0 buy, other none
    std::uint16_t trades = 0;
};

// The financial block of an instrument: two dates and its values (total shares first).
struct TStockZu {
    std::int32_t date1 = 0, date2 = 0;
    std::array<float, 40> Zl{};
};

// The instrument record: header (name, code, previous close), quote and financial block.
struct TStockinfoRecord {
    std::string Name; // at most 8 bytes are shown
    std::string code; // at most 6 bytes
    float YClose = 0;
    int FMARK = 0;
    int FTYPE = 0; // instrument type; 7 shows no bid and ask levels
    TTDX_PKBASE INFO;
    TStockZu Zu;
};

} // namespace vantor
