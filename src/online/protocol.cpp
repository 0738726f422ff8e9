/*
 * Translates the game protocol between JSON text and typed messages, for both ends. Client
 * messages go through ParseClientMessage, where Read picks fields by type and a bad one is thrown
 * as a Refusal that ends up as a returned ProtocolError. Server messages go through
 * ParseServerMessage, which reports faults by throwing engine::JsonError. The writers build the
 * same keys that the readers look up, so a key changed in StateJson, MatchJson or a message
 * builder has to change in its reader too.
 */
#include "online/protocol.h"

#include <nlohmann/json.hpp>

#include "engine/json_reader.h"
#include "engine/unicode_text.h"
#include "online/room_code.h"

namespace online {

using nlohmann::json;
namespace rules = classic_rules;

// Three seats give {0, 1, 2}; more than four still give four numbers, and zero or less gives an
// empty list.
std::vector<int> SeatNumbers(int seats) {
    if (seats == 2) return {0, 2};  // opposite yards, as the offline game seats two
    std::vector<int> out;
    for (int s = 0; s < seats && s < 4; ++s) out.push_back(s);
    return out;
}

namespace {

// Thrown by Refuse and caught in ParseClientMessage, so the field readers can give up at any depth
// without passing errors back.
struct Refusal {
    ProtocolError error;
};

[[noreturn]] void Refuse(const std::string& code, const std::string& message, const std::string& about) {
    throw Refusal{{code, message, about}};
}

// Reads checked fields of one message; `about` is the message type that a refusal names. It keeps
// a reference to the JSON, which has to outlive it.
struct Fields {
    const json& j;
    std::string about;

    const json* Find(const char* key) const {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }
    // Both bounds are inclusive. A missing field takes the fallback, or is refused without one; a
    // field that is present but wrong is refused even when there is a fallback.
    std::int64_t Int(const char* key, std::int64_t low, std::int64_t high, std::optional<std::int64_t> fallback = {}) const {
        const json* v = Find(key);
        if (!v) {
            if (fallback) return *fallback;
            Refuse("bad_field", std::string("\"") + key + "\" is missing", about);
        }
        // A value parsed as floating point, such as 2.0, does not count as whole.
        if (!v->is_number_integer()) Refuse("bad_field", std::string("\"") + key + "\" must be a whole number", about);
        // An unsigned number above `high` becomes high + 1 and fails the range check. Converting
        // it directly could wrap: 18446744073709551615 would turn into -1, which the ping id
        // allows. `high` must be neither negative nor the largest 64-bit value.
        const std::int64_t n = v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(high)
                                   ? high + 1
                                   : v->get<std::int64_t>();
        if (n < low || n > high)
            Refuse("bad_field", std::string("\"") + key + "\" must be " + std::to_string(low) + " to " + std::to_string(high), about);
        return n;
    }
    std::string Text(const char* key, size_t maxBytes) const {
        const json* v = Find(key);
        if (!v) Refuse("bad_field", std::string("\"") + key + "\" is missing", about);
        if (!v->is_string()) Refuse("bad_field", std::string("\"") + key + "\" must be a text", about);
        const std::string& s = v->get_ref<const std::string&>();
        if (s.size() > maxBytes) Refuse("bad_field", std::string("\"") + key + "\" is too long", about);
        return s;
    }
    // Text caps the length, so a longer value is refused as too long, and a shorter one or a wrong
    // character by the hex check.
    std::string Hex(const char* key, size_t length) const {
        std::string s = Text(key, length);
        if (!IsLowerHex(s, length))
            Refuse("bad_field", std::string("\"") + key + "\" must be " + std::to_string(length) + " lower-case hex characters", about);
        return s;
    }
    // The 256 bytes bound the raw input; the limit on characters is handed to the cleaning.
    std::string Name() const { return engine::CleanTypedText(Text("name", 256), engine::kNameCharacterLimit); }
    std::string Room() const {
        std::optional<std::string> code = ReadRoomCode(Text("room", 64));
        if (!code) Refuse("bad_field", "\"room\" is not a room code", about);
        return *code;
    }
};

struct TypeName {
    const char* name;
    ClientType type;
};
constexpr TypeName kClientTypes[] = {
    {"hello", ClientType::Hello}, {"create", ClientType::Create}, {"join", ClientType::Join},
    {"resume", ClientType::Resume}, {"seed", ClientType::Seed}, {"start", ClientType::Start},
    {"throw", ClientType::Throw}, {"move", ClientType::Move}, {"leave", ClientType::Leave},
    {"ping", ClientType::Ping},
};

// Fills just the fields that belong to the type; the others keep their defaults. Keys that the
// type does not use are ignored.
ClientMessage Read(const json& j) {
    if (!j.is_object()) Refuse("bad_json", "A message is a JSON object.", "");
    auto t = j.find("type");
    if (t == j.end() || !t->is_string()) Refuse("bad_field", "\"type\" is missing", "");
    const std::string& type = t->get_ref<const std::string&>();
    ClientMessage m;
    bool known = false;
    for (const TypeName& k : kClientTypes)
        if (type == k.name) {
            m.type = k.type;
            known = true;
        }
    // The unknown type is repeated to the sender only up to 16 bytes, which bounds the reply.
    if (!known) Refuse("unknown_type", "No such message type.", type.size() <= 16 ? type : "");
    const Fields f{j, type};
    switch (m.type) {
        case ClientType::Hello:
            m.protocol = static_cast<int>(f.Int("protocol", 0, 1'000'000));
            break;
        case ClientType::Create: {
            m.name = f.Name();
            m.settings.seats = static_cast<int>(f.Int("seats", 2, 4));
            // Depends on seats being read first: with 3 seats there may be 0 to 2 computers, so
            // one seat is left for a person.
            m.settings.computers = static_cast<int>(f.Int("computers", 0, m.settings.seats - 1, 0));
            const std::string rules = f.Text("rules", 16);
            if (rules != "classic" && rules != "quick") Refuse("bad_field", "\"rules\" must be \"classic\" or \"quick\"", type);
            m.settings.quick = rules == "quick";
            m.settings.turnSeconds = static_cast<int>(f.Int("turnSeconds", kMinTurnSeconds, kMaxTurnSeconds, 30));
            break;
        }
        case ClientType::Join:
            m.room = f.Room();
            m.name = f.Name();
            break;
        case ClientType::Resume:
            m.room = f.Room();
            m.token = f.Hex("token", 32);
            break;
        case ClientType::Seed:
            m.clientSeed = f.Hex("clientSeed", 64);
            break;
        case ClientType::Move:
            m.moveToken = static_cast<int>(f.Int("token", 0, 3));
            break;
        case ClientType::Ping:
            // Up to 2^53 either way, the range in which a double holds every whole number exactly.
            m.pingId = f.Int("id", -(std::int64_t{1} << 53), std::int64_t{1} << 53, 0);
            break;
        case ClientType::Start:
        case ClientType::Throw:
        case ClientType::Leave:
            break;
    }
    return m;
}

// `turn` carries the seat number, not turnIndex: with order {0, 2} and turnIndex 1 it is 2, and
// ReadMatch turns it back into an index. With an empty order there is no seat on turn, so -1 is
// sent.
json MatchJson(const rules::MatchState& m) {
    json positions = json::array(), lastTwo = json::array(), open = json::array();
    for (const rules::SeatState& s : m.seats) {
        positions.push_back(s.positions);
        lastTwo.push_back(s.lastTwo);
        open.push_back(s.homePathOpen);
    }
    return {{"order", m.order},       {"turn", m.order.empty() ? -1 : m.SeatOnTurn()}, {"winners", m.winners},
            {"positions", positions}, {"lastTwo", lastTwo},                            {"homePathOpen", open},
            {"quick", m.quick}};
}

// Reading what a server sent: a malformed message is the server's fault, reported by JsonError.
template <class T>
T Get(const json& j, const char* key) {
    // On a value that is not an object find gives end(), so that case too is reported as a missing
    // key.
    auto it = j.find(key);
    if (it == j.end()) throw engine::JsonError(std::string("the message has no \"") + key + "\"");
    return engine::ReadJsonValue<T>(*it, std::string("\"") + key + "\"");
}

// Rebuilds a match from its seat slots. There must be four of them even in a match for two, and a
// slot's place in the lists is its seat number.
rules::MatchState ReadMatch(const json& j) {
    rules::MatchState m;
    m.quick = j.value("quick", false);
    m.order = Get<std::vector<int>>(j, "order");
    m.winners = Get<std::vector<int>>(j, "winners");
    // Seat numbers are places among the four slots, so anything else is refused.
    for (int s : m.order)
        if (s < 0 || s > 3) throw engine::JsonError("\"order\" names no seat");
    const auto positions = Get<std::vector<std::vector<int>>>(j, "positions");
    const auto lastTwo = Get<std::vector<std::vector<int>>>(j, "lastTwo");
    const auto open = Get<std::vector<bool>>(j, "homePathOpen");
    if (positions.size() != 4 || lastTwo.size() != 4 || open.size() != 4) throw engine::JsonError("a match has four seat slots");
    for (size_t s = 0; s < 4; ++s) {
        if (positions[s].size() != 4 || lastTwo[s].size() != 2) throw engine::JsonError("a seat has four tokens and two throws");
        m.seats[s].id = static_cast<int>(s);
        for (size_t t = 0; t < 4; ++t) m.seats[s].positions[t] = positions[s][t];
        m.seats[s].lastTwo = {lastTwo[s][0], lastTwo[s][1]};
        m.seats[s].homePathOpen = open[s];
    }
    const int turn = Get<int>(j, "turn");
    // A turn that is not in the order leaves the index at 0; this covers the -1 sent for an empty
    // order.
    m.turnIndex = 0;
    for (size_t k = 0; k < m.order.size(); ++k)
        if (m.order[k] == turn) m.turnIndex = static_cast<int>(k);
    return m;
}

// Optional parts are written as null rather than left out, because ReadState looks them up with
// at(), which throws on a missing key.
json StateJson(const StateView& s) {
    json seats = json::array();
    for (const SeatView& v : s.seats)
        seats.push_back({{"seat", v.seat}, {"name", v.name}, {"kind", v.kind}, {"clientSeed", v.clientSeed},
                         {"autoplay", v.autoplay}, {"timeouts", v.timeouts}});
    json log = json::array();
    // Each entry is a bare array, [n, seat, value, token], to be read back by position.
    for (const LogEntry& e : s.log) log.push_back({e.n, e.seat, e.value, e.token});
    json pending = nullptr;
    if (s.pending)
        pending = {{"n", s.pending->n}, {"seat", s.pending->seat}, {"value", s.pending->value}, {"movable", s.pending->movable}};
    return {{"type", "state"},
            {"room", s.room},
            {"version", s.version},
            {"you", s.you},
            {"phase", s.phase},
            {"settings",
             {{"seats", s.settings.seats},
              {"computers", s.settings.computers},
              {"rules", s.settings.quick ? "quick" : "classic"},
              {"turnSeconds", s.settings.turnSeconds}}},
            {"host", s.host},
            {"commitment", s.commitment},
            {"seats", seats},
            {"match", s.match ? MatchJson(*s.match) : json(nullptr)},
            {"pending", pending},
            {"awaiting", s.awaiting},
            {"deadline", s.deadline},
            {"logFrom", s.logFrom},
            {"log", log},
            {"serverSeed", s.serverSeed}};
}

// Reads what StateJson writes. Shapes and a few ranges are checked here; whether the log piece
// fits is left to TakeState, which has the log kept so far.
StateView ReadState(const json& j) {
    StateView s;
    s.room = Get<std::string>(j, "room");
    s.version = Get<long>(j, "version");
    s.you = Get<int>(j, "you");
    s.phase = Get<std::string>(j, "phase");
    // at() throws json::exception, not JsonError; ParseServerMessage catches it and converts it.
    const json& settings = j.at("settings");
    s.settings.seats = Get<int>(settings, "seats");
    s.settings.computers = Get<int>(settings, "computers");
    // Any text but "quick" reads as classic.
    s.settings.quick = Get<std::string>(settings, "rules") == "quick";
    s.settings.turnSeconds = Get<int>(settings, "turnSeconds");
    if (s.settings.seats < 2 || s.settings.seats > 4) throw engine::JsonError("a room has 2 to 4 seats");
    s.host = Get<int>(j, "host");
    s.commitment = Get<std::string>(j, "commitment");
    for (const json& v : j.at("seats")) {
        SeatView seat;
        seat.seat = Get<int>(v, "seat");
        seat.name = Get<std::string>(v, "name");
        seat.kind = Get<std::string>(v, "kind");
        seat.clientSeed = Get<std::string>(v, "clientSeed");
        seat.autoplay = Get<bool>(v, "autoplay");
        seat.timeouts = Get<int>(v, "timeouts");
        s.seats.push_back(seat);
    }
    // A null leaves s.match empty, which is how a room without a match arrives.
    if (const json& m = j.at("match"); !m.is_null()) s.match = ReadMatch(m);
    if (const json& p = j.at("pending"); !p.is_null())
        s.pending = PendingThrow{Get<long>(p, "n"), Get<int>(p, "seat"), Get<int>(p, "value"), Get<std::vector<int>>(p, "movable")};
    s.awaiting = Get<std::string>(j, "awaiting");
    s.deadline = Get<std::int64_t>(j, "deadline");
    s.logFrom = Get<long>(j, "logFrom");
    for (const json& e : j.at("log")) {
        const auto a = engine::ReadJsonValue<std::vector<long>>(e, "a log entry");
        if (a.size() != 4) throw engine::JsonError("a log entry has four numbers");
        s.log.push_back({a[0], static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3])});
    }
    s.serverSeed = Get<std::string>(j, "serverSeed");
    return s;
}

}  // namespace

// Malformed input comes back as a ProtocolError, ready for ErrorMessage, not as an exception.
std::variant<ClientMessage, ProtocolError> ParseClientMessage(std::string_view text) {
    if (text.size() > kMaxClientMessageBytes) return ProtocolError{"too_big", "A message is at most 4096 bytes.", ""};
    json j;
    try {
        j = engine::ParseJson(std::string(text), "message");
    } catch (const engine::JsonError&) {
        return ProtocolError{"bad_json", "The message is not JSON.", ""};
    }
    try {
        return Read(j);
    } catch (const Refusal& r) {
        return r.error;
    }
}

std::string WelcomeMessage() {
    return json{{"type", "welcome"}, {"protocol", kProtocolVersion}, {"server", std::string("ludo-server ") + LUDO_VERSION}}.dump();
}
std::string SeatedMessage(const std::string& room, int seat, const std::string& token, const std::string& commitment) {
    return json{{"type", "seated"}, {"room", room}, {"seat", seat}, {"token", token}, {"commitment", commitment}}.dump();
}
std::string ErrorMessage(const ProtocolError& e) {
    return json{{"type", "error"}, {"code", e.code}, {"message", e.message}, {"about", e.about}}.dump();
}
std::string PongMessage(std::int64_t id) { return json{{"type", "pong"}, {"id", id}}.dump(); }
// dump() throws on text that is not valid UTF-8, so names and other strings in the state have to
// be valid by now.
std::string StateMessage(const StateView& state) { return StateJson(state).dump(); }

std::string HelloMessage() { return json{{"type", "hello"}, {"protocol", kProtocolVersion}}.dump(); }
// The settings lie flat beside the name here, where Read expects them, while StateJson nests them
// under "settings".
std::string CreateMessage(const RoomSettings& s, const std::string& name) {
    return json{{"type", "create"},         {"name", name},
                {"seats", s.seats},         {"computers", s.computers},
                {"rules", s.quick ? "quick" : "classic"}, {"turnSeconds", s.turnSeconds}}
        .dump();
}
std::string JoinMessage(const std::string& room, const std::string& name) {
    return json{{"type", "join"}, {"room", room}, {"name", name}}.dump();
}
std::string ResumeMessage(const std::string& room, const std::string& token) {
    return json{{"type", "resume"}, {"room", room}, {"token", token}}.dump();
}
std::string SeedMessage(const std::string& clientSeed) { return json{{"type", "seed"}, {"clientSeed", clientSeed}}.dump(); }
std::string SimpleMessage(const char* type) { return json{{"type", type}}.dump(); }
std::string MoveMessage(int token) { return json{{"type", "move"}, {"token", token}}.dump(); }
std::string PingMessage(std::int64_t id) { return json{{"type", "ping"}, {"id", id}}.dump(); }

ServerMessage ParseServerMessage(std::string_view text) {
    if (text.size() > kMaxServerMessageBytes) throw engine::JsonError("the message is too long");
    const json j = engine::ParseJson(std::string(text), "server message");
    if (!j.is_object()) throw engine::JsonError("the message is not an object");
    ServerMessage m;
    m.type = Get<std::string>(j, "type");
    try {
        if (m.type == "welcome") {
            m.protocol = Get<int>(j, "protocol");
            m.server = Get<std::string>(j, "server");
        } else if (m.type == "seated") {
            m.room = Get<std::string>(j, "room");
            m.seat = Get<int>(j, "seat");
            m.token = Get<std::string>(j, "token");
            m.commitment = Get<std::string>(j, "commitment");
        } else if (m.type == "error") {
            m.error = {Get<std::string>(j, "code"), Get<std::string>(j, "message"), Get<std::string>(j, "about")};
        } else if (m.type == "pong") {
            m.pingId = Get<std::int64_t>(j, "id");
        } else if (m.type == "state") {
            m.state = ReadState(j);
        }
    } catch (const json::exception& e) {
        // Brings the JSON library's own errors under the one exception type that
        // ClientSession::Handle catches.
        throw engine::JsonError(std::string("the ") + m.type + " message is malformed: " + e.what());
    }
    return m;
}

}  // namespace online
