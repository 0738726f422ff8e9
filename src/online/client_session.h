#pragma once
// The game's side of the protocol (docs/online.md): one person's seat in one room, kept through
// lost connections. It sends what the person asks for, keeps the latest room state the server
// sent (with the whole throw log), and tells the game what happened since it last asked. Nothing
// of the rules is decided here: the server answers every request with a state. Driven by polling
// (`Update`) from the frame loop; it never blocks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classic/classic_match.h"
#include "online/client_connection.h"
#include "online/protocol.h"

namespace online {

// The room as this seat last had it from the server, with the whole throw log put together
// from the pieces each state carries.
struct RoomState {
    std::string room;
    long version = -1;
    int you = -1;
    std::string phase;  // "lobby", "playing", "over", "closed"
    int seatCount = 0, computers = 0, turnSeconds = 30, host = 0;
    bool quick = false;
    std::string commitment;
    std::vector<SeatView> seats;
    bool hasMatch = false;
    classic_rules::MatchState match;  // turnIndex points at the seat on turn in `order`
    bool hasPending = false;
    long pendingN = 0;
    int pendingSeat = 0, pendingValue = 0;
    std::vector<int> movable;
    std::string awaiting;         // "throw", "move" or ""
    std::int64_t deadlineMs = 0;  // Unix milliseconds, 0 when no clock runs
    std::vector<LogEntry> log;    // every finished throw so far
    std::string serverSeed;       // given once the match is over
};

// Takes a state message in: its log piece goes on from `logFrom`. False with `why` when the piece
// does not fit the log kept (a gap).
bool TakeState(const StateView& view, RoomState& into, std::string* why);

// What the game shows of a session's life.
struct SessionNotice {
    enum class Kind {
        Seated,          // a seat was taken (created, joined or resumed)
        State,           // a newer room state arrived
        Error,           // the server refused something, or no server answered: `code`, `message`
        ConnectionLost,  // "Reconnecting..." from now on
        Reconnected,     // the seat is taken again
    };
    Kind kind = Kind::State;
    std::string code, message;
};

class ClientSession {
public:
    // Backoff between attempts to reach the server again, in seconds.
    static constexpr double kFirstRetrySeconds = 0.5;
    static constexpr double kLongestRetrySeconds = 8;
    // After this long without the server, the game offers "Leave".
    static constexpr double kOfferLeaveSeconds = 60;

    ClientSession(ConnectionOpener opener, std::string serverUrl);

    // Each opens a connection and asks for a seat; the answer comes as notices.
    void Create(const std::string& name, int seats, int computers, bool quick);
    void Join(const std::string& typedCode, const std::string& name);
    void Resume(const std::string& room, const std::string& token);

    void Start();
    void Throw();
    void Move(int token);
    // Gives the seat up (the computer plays it on) and closes the connection.
    void Leave();

    // Reads what arrived and tries to reconnect when due; `now` in seconds on any steady clock.
    void Update(double now);
    std::vector<SessionNotice> TakeNotices();

    bool seated() const { return !token_.empty(); }
    bool reconnecting() const { return reconnecting_; }
    // Seconds without the server, while reconnecting.
    double secondsLost(double now) const { return reconnecting_ ? now - lostAt_ : 0; }
    const RoomState& state() const { return state_; }
    const std::string& room() const { return room_; }
    // The seat's secret: it takes the seat again. Never logged or shown.
    const std::string& token() const { return token_; }
    int seat() const { return seat_; }
    void SetServer(std::string url) { url_ = std::move(url); }

private:
    enum class Intent { None, Create, Join, Resume };
    void Open();
    void Handle(const std::string& text);
    void SendIntent();
    void Send(const std::string& text);
    void Lost(const std::string& why);
    void Notice(SessionNotice::Kind kind, std::string code = "", std::string message = "");

    ConnectionOpener opener_;
    std::string url_;
    std::unique_ptr<ClientConnection> connection_;
    bool welcomed_ = false;
    Intent intent_ = Intent::None;
    std::string intentName_, intentCode_;
    int intentSeats_ = 2, intentComputers_ = 0;
    bool intentQuick_ = false;

    std::string room_, token_;
    int seat_ = -1;
    RoomState state_;
    bool reconnecting_ = false;
    double lostAt_ = 0, retryAt_ = 0, retryDelay_ = kFirstRetrySeconds, now_ = 0;
    bool left_ = false;
    std::vector<SessionNotice> notices_;
};

// 32 random bytes from the system's strong source, as 64 lower-case hex characters.
std::string NewClientSeed();

}  // namespace online
