/*
 * Keeps one seat in an online room alive, turning connection events into session state and a queue
 * of notices. A request to create, join or resume is stored as an intent and a connection is
 * opened with a hello; the intent itself goes out when the server's welcome arrives. Update polls
 * the connection and Handle reads each message. A close while a seat is held leads to Lost, which
 * schedules the retries that Update carries out. All timing rests on the clock value passed to
 * Update.
 */
#include "online/client_session.h"

#include <algorithm>
#include <random>

#include "engine/json_reader.h"
#include "online/room_code.h"

namespace online {

// The log arrives in pieces: with 5 throws kept, a piece of 4 from logFrom 3 keeps the first 3 and
// gives 7, while logFrom 6 is refused because throw 6 would be missing.
bool TakeState(const StateView& v, RoomState& into, std::string* why) {
    if (v.logFrom < 0 || v.logFrom > static_cast<long>(into.log.size())) {
        if (why) *why = "the throw log has a gap";
        return false;
    }
    // Built aside, because the kept part of the log is still read from `into`. Starting from
    // defaults also means that an earlier pending throw does not linger.
    RoomState s;
    s.log.assign(into.log.begin(), into.log.begin() + v.logFrom);
    s.log.insert(s.log.end(), v.log.begin(), v.log.end());
    s.room = v.room;
    s.version = v.version;
    s.you = v.you;
    s.phase = v.phase;
    s.seatCount = v.settings.seats;
    s.computers = v.settings.computers;
    s.turnSeconds = v.settings.turnSeconds;
    s.quick = v.settings.quick;
    s.host = v.host;
    s.commitment = v.commitment;
    s.seats = v.seats;
    s.hasMatch = v.match.has_value() && !v.match->order.empty();
    if (v.match) s.match = *v.match;
    s.hasPending = v.pending.has_value();
    if (v.pending) {
        s.pendingN = v.pending->n;
        s.pendingSeat = v.pending->seat;
        s.pendingValue = v.pending->value;
        s.movable = v.pending->movable;
    }
    s.awaiting = v.awaiting;
    s.deadlineMs = v.deadline;
    s.serverSeed = v.serverSeed;
    into = std::move(s);
    return true;
}

std::string NewClientSeed() {
    std::random_device source;  // the system's strong source (/dev/urandom; crypto.getRandomValues in the page)
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < 8; ++i) {
        // Eight 32-bit words give the 32 bytes, each word written low byte first: 0x12345678
        // becomes "78563412".
        const std::uint32_t word = source();
        for (int b = 0; b < 4; ++b) {
            const unsigned byte = (word >> (8 * b)) & 0xFF;
            hex.push_back(kHex[byte >> 4]);
            hex.push_back(kHex[byte & 0xF]);
        }
    }
    return hex;
}

ClientSession::ClientSession(ConnectionOpener opener, std::string serverUrl)
    : opener_(std::move(opener)), url_(std::move(serverUrl)) {}

void ClientSession::Create(const std::string& name, int seats, int computers, bool quick) {
    intent_ = Intent::Create;
    intentName_ = name;
    intentSeats_ = seats;
    intentComputers_ = computers;
    intentQuick_ = quick;
    Open();
}

void ClientSession::Join(const std::string& typedCode, const std::string& name) {
    intent_ = Intent::Join;
    intentName_ = name;
    // A code that cannot be read goes out as typed, so the refusal comes from the server as an
    // ordinary Error notice.
    intentCode_ = ReadRoomCode(typedCode).value_or(typedCode);
    Open();
}

void ClientSession::Resume(const std::string& room, const std::string& token) {
    room_ = room;
    token_ = token;
    intent_ = Intent::Resume;
    Open();
}

void ClientSession::Open() {
    connection_ = opener_ ? opener_(url_) : nullptr;
    welcomed_ = false;
    if (connection_) Send(HelloMessage());
}

void ClientSession::SendIntent() {
    switch (intent_) {
    case Intent::Create: {
        RoomSettings settings;
        settings.seats = intentSeats_;
        settings.computers = intentComputers_;
        settings.quick = intentQuick_;
        Send(CreateMessage(settings, intentName_));
        break;
    }
    case Intent::Join: Send(JoinMessage(intentCode_, intentName_)); break;
    case Intent::Resume: Send(ResumeMessage(room_, token_)); break;
    case Intent::None: break;
    }
}

// Without a connection the text is dropped, not kept: a throw asked for between two attempts is
// not repeated after the seat is resumed.
void ClientSession::Send(const std::string& text) {
    if (connection_) connection_->Send(text);
}

void ClientSession::Start() { Send(SimpleMessage("start")); }
void ClientSession::Throw() { Send(SimpleMessage("throw")); }
void ClientSession::Move(int token) { Send(MoveMessage(token)); }

// token_ stays, so seated() remains true; it is left_ that makes a later close silent, and
// clearing reconnecting_ stops further attempts. A second call sends nothing.
void ClientSession::Leave() {
    if (seated() && !left_) Send(SimpleMessage("leave"));
    left_ = true;
    reconnecting_ = false;
    intent_ = Intent::None;
}

void ClientSession::Notice(SessionNotice::Kind kind, std::string code, std::string message) {
    notices_.push_back({kind, std::move(code), std::move(message)});
}

std::vector<SessionNotice> ClientSession::TakeNotices() {
    std::vector<SessionNotice> out;
    out.swap(notices_);
    return out;
}

// The first loss waits 0.5 seconds; each failed attempt after it doubles the wait to 1, 2, 4 and
// then 8, where it stays. lostAt_ and the ConnectionLost notice belong to the first loss alone, so
// secondsLost() counts the whole outage.
void ClientSession::Lost(const std::string& why) {
    (void)why;
    connection_.reset();
    welcomed_ = false;
    if (!reconnecting_) {
        reconnecting_ = true;
        lostAt_ = now_;
        retryDelay_ = kFirstRetrySeconds;
        Notice(SessionNotice::Kind::ConnectionLost);
    } else {
        retryDelay_ = std::min(retryDelay_ * 2, kLongestRetrySeconds);
    }
    retryAt_ = now_ + retryDelay_;
    intent_ = Intent::Resume;
}

void ClientSession::Update(double now) {
    now_ = now;
    if (connection_) {
        // Poll returns its events by value, so `event` stays valid when the connection is
        // destroyed inside the loop. Opened needs no branch, as the queued hello goes out by
        // itself.
        for (ConnectionEvent& event : connection_->Poll()) {
            if (event.kind == ConnectionEvent::Kind::Message) {
                Handle(event.text);
            } else if (event.kind == ConnectionEvent::Kind::Closed) {
                if (left_) {
                    connection_.reset();
                } else if (seated()) {
                    Lost(event.text);
                } else {
                    // No seat is held, so there is nothing to resume: an Error notice is given if
                    // a request was still unanswered.
                    connection_.reset();
                    if (intent_ != Intent::None)
                        Notice(SessionNotice::Kind::Error, "unreachable", "The game server cannot be reached. Try again later.");
                    intent_ = Intent::None;
                }
                break;
            }
            if (!connection_) break;
        }
    }
    if (reconnecting_ && !connection_ && now >= retryAt_) Open();
}

void ClientSession::Handle(const std::string& text) {
    ServerMessage m;
    try {
        m = ParseServerMessage(text);
    } catch (const engine::JsonError& e) {
        Notice(SessionNotice::Kind::Error, "bad_state", std::string("The server sent a message this game cannot read: ") + e.what());
        return;
    }
    if (m.type == "welcome") {
        welcomed_ = true;
        SendIntent();
    } else if (m.type == "seated") {
        // Read before intent_ is cleared: a resumed seat gives no second seed.
        const bool fresh = intent_ == Intent::Create || intent_ == Intent::Join;
        if (m.room != room_) state_ = RoomState{};  // another room: nothing of the last one carries over
        room_ = m.room;
        seat_ = m.seat;
        token_ = m.token;
        state_.log.clear();  // the first state after a seat is taken carries the whole log
        state_.version = -1;
        intent_ = Intent::None;
        // The client seed is given once, after the commitment was seen.
        if (fresh) Send(SeedMessage(NewClientSeed()));
        if (reconnecting_) {
            reconnecting_ = false;
            retryDelay_ = kFirstRetrySeconds;
            Notice(SessionNotice::Kind::Reconnected);
        } else {
            Notice(SessionNotice::Kind::Seated);
        }
    } else if (m.type == "state") {
        if (m.state.version <= state_.version && m.state.room == state_.room) return;  // an older one overtaken
        std::string why;
        if (!TakeState(m.state, state_, &why)) {
            Notice(SessionNotice::Kind::Error, "bad_state", "The server sent a state this game cannot use: " + why);
            return;
        }
        Notice(SessionNotice::Kind::State);
    } else if (m.type == "error") {
        const std::string& code = m.error.code;
        if (intent_ == Intent::Resume && (code == "bad_token" || code == "room_unknown")) {
            // The seat is gone for good (the room expired): stop trying.
            reconnecting_ = false;
            // An empty token makes seated() false, so a close that follows is not taken for a
            // loss.
            token_.clear();
            intent_ = Intent::None;
        } else if (intent_ == Intent::Create || intent_ == Intent::Join) {
            // The request has its answer; a later close adds no "unreachable" notice.
            intent_ = Intent::None;
        }
        Notice(SessionNotice::Kind::Error, code, m.error.message);
    }
}

}  // namespace online
