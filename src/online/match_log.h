#pragma once
// A match's log (one entry per finished throw) played on the plain match state, as the server
// plays it and as every client and the verifier replay it: one copy of how a logged throw moves
// the match, on the game's own rules.
#include <string>
#include <vector>

#include "classic/classic_match.h"
#include "online/fair_dice.h"

namespace online {

struct LogEntry {
    long n = 0;      // the throw's number in the match, from 1
    int seat = 0;    // who threw
    int value = 0;   // the face
    int token = -1;  // the token moved, -1 for none
    bool operator==(const LogEntry&) const = default;
};

// Whether a throw's move is made at once, without asking: nothing or one token to move, or all
// movable tokens on one square (moving any is the same move).
bool MovesAtOnce(const classic_rules::MatchState& match, const classic_rules::TokenIds& movable);

// Ends a throw already remembered by the seat on turn: moves `token` (-1 for none) and passes the
// turn as the rules say.
void FinishThrow(classic_rules::MatchState& match, int value, int token);

// Plays a logged throw on `match` after checking it against the rules (the seat on turn, a face
// the throw rule allows, a movable token or none when nothing may move). Returns "" or what is
// wrong; the match is unchanged when it is wrong.
std::string ReplayEntry(classic_rules::MatchState& match, const LogEntry& entry);

// Replays a whole log from a new match of `players` seats. Returns "" or the first fault.
std::string ReplayLog(classic_rules::MatchState& match, const std::vector<LogEntry>& log);

struct Verdict {
    bool ok = false;
    long throws = 0;
    std::string text;  // "all N throws match" or the first throw that does not
};
// The whole check of a finished match: the revealed seed against its commitment, every logged
// throw against the rules and against the fair-dice face of its number.
Verdict VerifyMatch(int players, bool quick, const std::string& serverSeedHex, const std::string& commitment,
                    const std::vector<std::string>& clientSeedsBySeat, const std::vector<LogEntry>& log);

}  // namespace online
