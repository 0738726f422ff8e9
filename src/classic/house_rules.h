#pragma once
// House rules: the options families play the classic match with, each off by default. With all
// of them off the match is the game's own. The pure rules take them; the turn speed changes only
// how long the scene's moves take, never what happens.
#include <optional>
#include <string>
#include <string_view>

#include "board/board_tables.h"

namespace classic_rules {

enum class TurnSpeed { Normal, Fast, Instant };

struct HouseRules {
    bool plainDice = false;      // fair 1-6 throws; a third six in a row moves nothing and ends the turn
    bool noSafeSquares = false;  // star and start squares protect nobody
    bool blocks = false;         // two tokens of one seat on a ring square: no opponent passes or lands
    bool leaveOnOne = false;     // a 1 also brings a token out of the yard
    bool teams = false;          // four seats: facing seats play together
    TurnSpeed speed = TurnSpeed::Normal;

    // Any option that changes what happens (the speed does not).
    bool ChangesPlay() const { return plainDice || noSafeSquares || blocks || leaveOnOne || teams; }
    friend bool operator==(const HouseRules&, const HouseRules&) = default;
};

// The partner of a seat under Teams: the seat facing it.
inline int PartnerOf(int seat) { return (seat + 2) % board::kSeats; }
// Seats that never capture or block each other: the same seat, or partners under Teams.
inline bool SameSide(int a, int b, const HouseRules& house) { return a == b || (house.teams && PartnerOf(a) == b); }

// The names the simulator and the files use: "plain-dice", "no-safe", "blocks", "leave-on-1",
// "teams"; a list joins them with commas ("" = none). The speed is not part of it.
std::string RuleList(const HouseRules& house);
// Reads such a list (any subset, any order, "" or "none" for none) into `house`'s rule flags;
// on an unknown name returns false and names it in `error`.
bool ParseRuleList(std::string_view list, HouseRules& house, std::string& error);
// "normal", "fast", "instant".
const char* SpeedName(TurnSpeed speed);
std::optional<TurnSpeed> SpeedFromName(std::string_view name);

}  // namespace classic_rules
