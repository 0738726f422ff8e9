#pragma once
// The resumable match: a snapshot of a classic match or a challenge level at a rest point (the
// game waits for a throw), as plain data, its versioned JSON text, the checks a snapshot must pass
// before it is trusted, and the one-line summary the main menu shows.
#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "challenge/challenge_records.h"
#include "classic/computer_level.h"
#include "classic/house_rules.h"
#include "classic/offline_enums.h"
#include "engine/random.h"

namespace resume {

// Raised whenever the meaning of a key changes; a file of another version is set aside.
inline constexpr int kVersion = 1;
inline constexpr const char* kFileName = "resume.json";
// A snapshot is well under a kilobyte; anything much larger is not one of ours.
inline constexpr std::size_t kMaxFileBytes = 64 * 1024;
// Longer than any name the setup panel lets a player type (twelve characters of up to 4 bytes).
inline constexpr std::size_t kMaxNameBytes = 48;

enum class SeatStatus { Playing, Won, Removed };

struct SeatSnapshot {
    int seat = 0;  // playerId, 0..3
    std::string name;
    SeatStatus status = SeatStatus::Playing;
    std::array<int, 4> tokens{-1, -1, -1, -1};  // position index of each token by id
    std::array<int, 2> lastThrows{-1, -1};      // older first; -1 = none
    bool homePathOpen = true;                    // quick rules: the seat has captured
    int face = 1;                                // the face its dice shows (older files: 1)

    friend bool operator==(const SeatSnapshot&, const SeatSnapshot&) = default;
};

struct ClassicSnapshot {
    int players = 2;  // seats in the match, 2..4
    int colour = 0;   // colour index of seat 0
    OfflineGamePlayWithLocalOrComputer with = OfflineGamePlayWithLocalOrComputer::WITH_LOCAL_PLAYER;
    OfflineGamePlayMode rules = OfflineGamePlayMode::CLASSIC_MODE;
    // How the computer seats play; a file from before the levels has none and reads as Easy.
    classic_rules::ComputerLevel computerLevel = classic_rules::ComputerLevel::Easy;
    std::vector<SeatSnapshot> seats;  // in seating order
    int turnSeat = 0;                 // playerId of the seat on turn
    std::vector<int> winners;         // playerIds, finishing order
    int diceValue = 1;                // the last throw
    classic_rules::HouseRules house;  // "house": missing in older files, which read as all off

    friend bool operator==(const ClassicSnapshot&, const ClassicSnapshot&) = default;
};

struct LevelSnapshot {
    int levelIndex = 0;   // in the level file, 0-based
    int levelNumber = 1;  // the level's own number, checked against the file
    int throwsLeft = 0;
    int tokensNeeded = 0;
    std::vector<int> tokens;  // square of each token, -1 = yard
    // Hints taken so far cap the stars of the win; a file from before hints has none and reads as 0.
    int hintsUsed = 0;

    friend bool operator==(const LevelSnapshot&, const LevelSnapshot&) = default;
};

// An online room this player has a seat in: "Continue" takes the seat again. The token is the
// seat's secret; it is kept only here, as safely as the settings, and never logged.
struct OnlineSnapshot {
    std::string room;   // the room code, as the server spells it
    std::string token;  // 32 lower-case hex characters

    friend bool operator==(const OnlineSnapshot&, const OnlineSnapshot&) = default;
};

struct Snapshot {
    std::variant<ClassicSnapshot, LevelSnapshot, OnlineSnapshot> match;
    engine::Random::State random{};

    const ClassicSnapshot* classic() const { return std::get_if<ClassicSnapshot>(&match); }
    const LevelSnapshot* level() const { return std::get_if<LevelSnapshot>(&match); }
    const OnlineSnapshot* online() const { return std::get_if<OnlineSnapshot>(&match); }
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

std::string ToJson(const Snapshot& snapshot);
// Reads the text; throws engine::JsonError naming the key on anything malformed, of another
// version, or out of range. Board rules are checked separately.
Snapshot FromJson(const std::string& text, const std::string& source);

// Why the snapshot cannot be a position of the game (seats that cannot sit together, a token
// where the rules never put one, a level the file does not have), or nothing when it can.
std::optional<std::string> ClassicFault(const ClassicSnapshot& match);
std::optional<std::string> LevelFault(const LevelSnapshot& level, const Challanges& levels);

// "Classic, 4 players — Ann's turn", "Level 12, 5 throws left".
std::string Summary(const Snapshot& snapshot);

}  // namespace resume
