#pragma once
// A room as the server keeps it in Redis: seats, secrets, the match and its log; and every
// change a message or the turn clock may make to it, as plain functions (no network, no Redis,
// no clock of their own: `now` is given). A refused change returns an error code and leaves the
// room as it was.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classic/classic_match.h"
#include "online/match_log.h"
#include "online/protocol.h"

namespace online {

struct RoomSeat {
    int seat = 0;
    std::string kind = "open";  // "person", "computer", "open"
    std::string name;
    std::string tokenHash;   // SHA-256 of the seat's session token: the token itself is kept nowhere
    std::string clientSeed;  // 64 hex, or ""
    bool autoplay = false;   // the computer plays it (a computer seat, three timeouts, or left)
    int timeouts = 0;        // timed-out turns in a row
    bool left = false;
};

struct Room {
    std::string code;
    long version = 0;             // set by the store: one more with every change
    std::string phase = "lobby";  // "lobby", "playing", "over", "closed"
    RoomSettings settings;
    int host = 0;
    std::string serverSeed;  // 64 hex, secret until the match is over
    std::string commitment;
    std::vector<RoomSeat> seats;
    std::optional<classic_rules::MatchState> match;
    std::optional<PendingThrow> pending;
    std::vector<LogEntry> log;
    std::int64_t deadline = 0;  // Unix ms when the turn clock runs out, 0 none
};

// The record kept in Redis (secrets included) and read back; nothing for a damaged record.
std::string RoomRecord(const Room& room);
std::optional<Room> ReadRoomRecord(const std::string& record);

// What seat `you` sees: no token, the server seed only once the match is over, the log from
// entry `logFrom` on.
StateView ViewOf(const Room& room, int you, long logFrom);

Room NewRoom(const std::string& code, const RoomSettings& settings, const std::string& hostName,
             const std::string& serverSeedHex, const std::string& hostTokenHash);

// Each returns "" or an error code of the protocol.
std::string JoinRoom(Room& room, const std::string& name, const std::string& tokenHash, int* seat);
// The seat whose token hashes to `tokenHash` (compared in constant time); a person coming back
// takes the seat from the computer again.
std::string ResumeSeat(Room& room, const std::string& tokenHash, int* seat);
std::string GiveSeed(Room& room, int seat, const std::string& clientSeed);
std::string StartMatch(Room& room, int seat, std::int64_t now);
std::string ThrowDice(Room& room, int seat, std::int64_t now);
std::string MoveToken(Room& room, int seat, int token, std::int64_t now);
std::string LeaveRoom(Room& room, int seat, std::int64_t now);
// Plays the turn of the seat on turn with the computer chain when its clock has run out;
// false when it has not.
bool PlayTimedOutTurn(Room& room, std::int64_t now);

// The one place the server asks the computer for a move among `movable` (in id order).
int ComputerChoiceFor(const classic_rules::MatchState& match, const classic_rules::TokenIds& movable, int thrown);

}  // namespace online
