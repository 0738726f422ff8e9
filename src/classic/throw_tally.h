#pragma once
// How often each face came up for each seat in this match, beside what the throw rule makes of a
// fair die for the same throws: each throw adds the share of every face its range allows (the
// rule forces a six after some histories and bans a third six, so the shares are not 1/6 each).
#include <array>

#include "classic/classic_rules.h"

namespace classic_rules {

struct ThrowTally {
    struct Seat {
        std::array<int, 6> counts{};       // faces 1..6 thrown
        std::array<double, 6> expected{};  // what the rule with a fair die gives for these throws
        int throws = 0;
    };
    std::array<Seat, board::kSeats> seats{};

    // One throw of `seat` that showed `face` out of `range`.
    void Add(int seat, ThrowFaces range, int face);
    void Clear() { seats = {}; }
};

}  // namespace classic_rules
