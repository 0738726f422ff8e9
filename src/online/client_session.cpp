#include "online/client_session.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>

#include "online/room_code.h"

namespace online {

namespace {

using json = nlohmann::json;

int IntOr(const json& j, const char* key, int fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

std::string TextOr(const json& j, const char* key, std::string fallback = "") {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool ReadMatch(const json& m, RoomState& s, std::string* why) {
    auto fail = [why](const char* what) {
        if (why) *why = std::string("the match state has a bad ") + what;
        return false;
    };
    classic_rules::MatchState match;
    match.quick = s.quick;
    if (!m.contains("order") || !m["order"].is_array()) return fail("order");
    for (const json& seat : m["order"]) {
        if (!seat.is_number_integer() || seat.get<int>() < 0 || seat.get<int>() >= board::kSeats) return fail("order");
        match.order.push_back(seat.get<int>());
    }
    if (m.contains("winners") && m["winners"].is_array())
        for (const json& seat : m["winners"])
            if (seat.is_number_integer()) match.winners.push_back(seat.get<int>());
    const int turn = IntOr(m, "turn", -1);
    const auto at = std::find(match.order.begin(), match.order.end(), turn);
    match.turnIndex = at == match.order.end() ? 0 : static_cast<int>(at - match.order.begin());
    const json& positions = m.value("positions", json::array());
    const json& lastTwo = m.value("lastTwo", json::array());
    const json& open = m.value("homePathOpen", json::array());
    if (!positions.is_array() || positions.size() != board::kSeats) return fail("positions");
    for (int id = 0; id < board::kSeats; ++id) {
        classic_rules::SeatState& seat = match.seats[static_cast<size_t>(id)];
        seat.id = id;
        const json& p = positions[static_cast<size_t>(id)];
        if (!p.is_array() || p.size() != board::kTokensPerSeat) return fail("positions");
        for (int t = 0; t < board::kTokensPerSeat; ++t) {
            const json& v = p[static_cast<size_t>(t)];
            if (!v.is_number_integer() || v.get<int>() < classic_rules::kStart - 1 || v.get<int>() > classic_rules::kFinal)
                return fail("position");
            seat.positions[static_cast<size_t>(t)] = v.get<int>();
        }
        if (lastTwo.is_array() && lastTwo.size() == board::kSeats && lastTwo[static_cast<size_t>(id)].is_array() &&
            lastTwo[static_cast<size_t>(id)].size() == 2)
            for (int k = 0; k < 2; ++k)
                if (const json& v = lastTwo[static_cast<size_t>(id)][static_cast<size_t>(k)]; v.is_number_integer())
                    seat.lastTwo[static_cast<size_t>(k)] = v.get<int>();
        if (open.is_array() && open.size() == board::kSeats && open[static_cast<size_t>(id)].is_boolean())
            seat.homePathOpen = open[static_cast<size_t>(id)].get<bool>();
    }
    s.match = std::move(match);
    return true;
}

}  // namespace

bool ReadRoomState(const std::string& text, RoomState& into, std::string* why) {
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object() || TextOr(j, "type") != "state") {
        if (why) *why = "not a room state";
        return false;
    }
    RoomState s = into;
    s.room = TextOr(j, "room");
    s.version = j.value("version", static_cast<std::int64_t>(-1));
    s.you = IntOr(j, "you", -1);
    s.phase = TextOr(j, "phase");
    s.host = IntOr(j, "host", 0);
    s.commitment = TextOr(j, "commitment");
    if (const json& settings = j.value("settings", json::object()); settings.is_object()) {
        s.seatCount = IntOr(settings, "seats", 0);
        s.computers = IntOr(settings, "computers", 0);
        s.turnSeconds = IntOr(settings, "turnSeconds", 30);
        s.quick = TextOr(settings, "rules") == "quick";
    }
    s.seats.clear();
    if (const json& seats = j.value("seats", json::array()); seats.is_array())
        for (const json& seat : seats) {
            if (!seat.is_object()) continue;
            SeatInfo info;
            info.seat = IntOr(seat, "seat", 0);
            info.name = TextOr(seat, "name");
            info.kind = TextOr(seat, "kind");
            info.clientSeed = TextOr(seat, "clientSeed");
            info.autoplay = seat.value("autoplay", false);
            info.timeouts = IntOr(seat, "timeouts", 0);
            s.seats.push_back(std::move(info));
        }
    s.hasMatch = j.contains("match") && j["match"].is_object();
    if (s.hasMatch && !ReadMatch(j["match"], s, why)) return false;
    s.hasPending = j.contains("pending") && j["pending"].is_object();
    s.movable.clear();
    if (s.hasPending) {
        const json& p = j["pending"];
        s.pendingN = IntOr(p, "n", 0);
        s.pendingSeat = IntOr(p, "seat", 0);
        s.pendingValue = IntOr(p, "value", 0);
        if (p.contains("movable") && p["movable"].is_array())
            for (const json& t : p["movable"])
                if (t.is_number_integer()) s.movable.push_back(t.get<int>());
    }
    s.awaiting = TextOr(j, "awaiting");
    s.deadlineMs = j.value("deadline", static_cast<std::int64_t>(0));
    s.serverSeed = TextOr(j, "serverSeed");

    // The log comes in pieces: each state carries what this connection has not had yet.
    const int from = IntOr(j, "logFrom", 0);
    if (from < 0 || from > static_cast<int>(s.log.size())) {
        if (why) *why = "the throw log has a gap";
        return false;
    }
    s.log.resize(static_cast<size_t>(from));
    if (const json& log = j.value("log", json::array()); log.is_array())
        for (const json& e : log) {
            if (!e.is_array() || e.size() != 4) continue;
            LogEntry entry;
            entry.n = e[0].get<int>();
            entry.seat = e[1].get<int>();
            entry.value = e[2].get<int>();
            entry.token = e[3].get<int>();
            s.log.push_back(entry);
        }
    into = std::move(s);
    return true;
}

std::string NewClientSeed() {
    std::random_device source;  // the system's strong source (/dev/urandom; crypto.getRandomValues in the page)
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < 8; ++i) {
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
    if (connection_) Send(json{{"type", "hello"}, {"protocol", kProtocolVersion}}.dump());
}

void ClientSession::SendIntent() {
    switch (intent_) {
    case Intent::Create:
        Send(json{{"type", "create"},
                  {"name", intentName_},
                  {"seats", intentSeats_},
                  {"computers", intentComputers_},
                  {"rules", intentQuick_ ? "quick" : "classic"}}
                 .dump());
        break;
    case Intent::Join: Send(json{{"type", "join"}, {"room", intentCode_}, {"name", intentName_}}.dump()); break;
    case Intent::Resume: Send(json{{"type", "resume"}, {"room", room_}, {"token", token_}}.dump()); break;
    case Intent::None: break;
    }
}

void ClientSession::Send(const std::string& text) {
    if (connection_) connection_->Send(text);
}

void ClientSession::Start() { Send(json{{"type", "start"}}.dump()); }
void ClientSession::Throw() { Send(json{{"type", "throw"}}.dump()); }
void ClientSession::Move(int token) { Send(json{{"type", "move"}, {"token", token}}.dump()); }

void ClientSession::Leave() {
    if (seated() && !left_) Send(json{{"type", "leave"}}.dump());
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
        for (ConnectionEvent& event : connection_->Poll()) {
            if (event.kind == ConnectionEvent::Kind::Message) {
                Handle(event.text);
            } else if (event.kind == ConnectionEvent::Kind::Closed) {
                if (left_) {
                    connection_.reset();
                } else if (seated()) {
                    Lost(event.text);
                } else {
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
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object()) return;
    const std::string type = TextOr(j, "type");
    if (type == "welcome") {
        welcomed_ = true;
        SendIntent();
    } else if (type == "seated") {
        const bool fresh = intent_ == Intent::Create || intent_ == Intent::Join;
        const std::string room = TextOr(j, "room");
        if (room != room_) state_ = RoomState{};  // another room: nothing of the last one carries over
        room_ = room;
        seat_ = IntOr(j, "seat", -1);
        token_ = TextOr(j, "token");
        state_.log.clear();  // the first state after a seat is taken carries the whole log
        intent_ = Intent::None;
        // The client seed is given once, after the commitment was seen.
        if (fresh) Send(json{{"type", "seed"}, {"clientSeed", NewClientSeed()}}.dump());
        if (reconnecting_) {
            reconnecting_ = false;
            retryDelay_ = kFirstRetrySeconds;
            Notice(SessionNotice::Kind::Reconnected);
        } else {
            Notice(SessionNotice::Kind::Seated);
        }
    } else if (type == "state") {
        RoomState next = state_;
        std::string why;
        if (!ReadRoomState(text, next, &why)) {
            Notice(SessionNotice::Kind::Error, "bad_state", "The server sent a state this game cannot read: " + why);
            return;
        }
        if (next.version <= state_.version && next.room == state_.room) return;  // an older one overtaken
        state_ = std::move(next);
        Notice(SessionNotice::Kind::State);
    } else if (type == "error") {
        const std::string code = TextOr(j, "code");
        if (intent_ == Intent::Resume && (code == "bad_token" || code == "room_unknown")) {
            // The seat is gone for good (the room expired): stop trying.
            reconnecting_ = false;
            token_.clear();
            intent_ = Intent::None;
        } else if (intent_ == Intent::Create || intent_ == Intent::Join) {
            intent_ = Intent::None;
        }
        Notice(SessionNotice::Kind::Error, code, TextOr(j, "message"));
    }
}

}  // namespace online
