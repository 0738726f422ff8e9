#pragma once
// The online protocol (docs/online.md): JSON messages over WebSocket. Reading and checking what
// a client sends, writing what the server sends, and reading it back on the client side. No
// network code here: the server, the bot and the game's client all link it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "classic/classic_match.h"
#include "online/match_log.h"

namespace online {

inline constexpr int kProtocolVersion = 1;
inline constexpr size_t kMaxClientMessageBytes = 4096;
inline constexpr size_t kMaxServerMessageBytes = 256 * 1024;
inline constexpr int kMinTurnSeconds = 10;
inline constexpr int kMaxTurnSeconds = 120;

// What a room is played with. New options are added here (with defaults), never renamed.
struct RoomSettings {
    int seats = 4;         // 2..4
    int computers = 0;     // the last seats are computer players, 0..seats-1
    bool quick = false;    // the rule set: "classic" or "quick"
    int turnSeconds = 30;  // the turn clock
    bool operator==(const RoomSettings&) const = default;
};

// The seat numbers of a room of `seats` seats, in seat order (the board's colour slots).
std::vector<int> SeatNumbers(int seats);

enum class ClientType { Hello, Create, Join, Resume, Seed, Start, Throw, Move, Leave, Ping };

struct ClientMessage {
    ClientType type = ClientType::Hello;
    int protocol = 0;          // hello
    std::string name;          // create, join: cleaned
    RoomSettings settings;     // create
    std::string room;          // join, resume: the code as read (ReadRoomCode)
    std::string token;         // resume: 32 hex
    std::string clientSeed;    // seed: 64 hex
    int moveToken = -1;        // move: 0..3
    std::int64_t pingId = 0;   // ping
};

struct ProtocolError {
    std::string code;     // e.g. "bad_field"
    std::string message;  // for people
    std::string about;    // the refused message's type, or ""
};

// Checks one text frame from a client: size, JSON, type, fields. Names are cleaned as the
// game's name fields clean typed text.
std::variant<ClientMessage, ProtocolError> ParseClientMessage(std::string_view text);

// ---- what the server sends ----

struct SeatView {
    int seat = 0;
    std::string name;
    std::string kind = "open";  // "person", "computer", "open"
    std::string clientSeed;     // "" until given
    bool autoplay = false;
    int timeouts = 0;
    bool operator==(const SeatView&) const = default;
};

struct PendingThrow {
    long n = 0;
    int seat = 0;
    int value = 0;
    std::vector<int> movable;
    bool operator==(const PendingThrow&) const = default;
};

// The room state message: what every seat sees (no token, no unrevealed seed).
struct StateView {
    std::string room;
    long version = 0;
    int you = -1;
    std::string phase = "lobby";  // "lobby", "playing", "over", "closed"
    RoomSettings settings;
    int host = 0;
    std::string commitment;
    std::vector<SeatView> seats;
    std::optional<classic_rules::MatchState> match;
    std::optional<PendingThrow> pending;
    std::string awaiting;  // "throw", "move" or ""
    std::int64_t deadline = 0;
    long logFrom = 0;
    std::vector<LogEntry> log;  // entries from logFrom on
    std::string serverSeed;     // "" until the match is over
};

std::string WelcomeMessage();
std::string SeatedMessage(const std::string& room, int seat, const std::string& token, const std::string& commitment);
std::string ErrorMessage(const ProtocolError& error);
std::string PongMessage(std::int64_t id);
std::string StateMessage(const StateView& state);

// ---- what a client sends and reads ----

std::string HelloMessage();
std::string CreateMessage(const RoomSettings& settings, const std::string& name);
std::string JoinMessage(const std::string& room, const std::string& name);
std::string ResumeMessage(const std::string& room, const std::string& token);
std::string SeedMessage(const std::string& clientSeed);
std::string SimpleMessage(const char* type);  // "start", "throw", "leave"
std::string MoveMessage(int token);
std::string PingMessage(std::int64_t id);

// A server message as read by a client: its type and, for the types that carry them, the
// fields. Throws engine::JsonError on a malformed message.
struct ServerMessage {
    std::string type;
    std::string room, token, commitment, server;
    int seat = -1;
    int protocol = 0;
    std::int64_t pingId = 0;
    ProtocolError error;
    StateView state;
};
ServerMessage ParseServerMessage(std::string_view text);

}  // namespace online
