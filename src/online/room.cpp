/*
 * Runs a dice match room as plain functions on a Room value: the caller passes in the time, the
 * seeds and the token hashes, and gets back "" or an error code. A room goes from "lobby" to
 * "playing" to "over", or to "closed" when the host leaves the lobby. Each action on a turn checks
 * its caller, makes a throw or a move, and lets PlayOn run the automatic seats until a person must
 * act or the match ends. The log's length numbers the next throw, so dice, log and pending throw
 * must advance together. RoomRecord and ReadRoomRecord turn the whole room into text and back,
 * while ViewOf picks what one seat may see.
 */
#include "online/room.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/json_reader.h"

namespace online {

using nlohmann::json;
namespace rules = classic_rules;

namespace {

// Searches by seat number, because a seat's number need not be its index in `room.seats`. Null
// when the room has no such seat.
RoomSeat* SeatOf(Room& room, int seat) {
    for (RoomSeat& s : room.seats)
        if (s.seat == seat) return &s;
    return nullptr;
}

// Joined in the order of `room.seats`, with an empty string for a seat without a seed. Seeds can
// be given only in the lobby and a seat that leaves mid-match keeps its own, so the result is the
// same for every throw of a match.
std::string JoinedSeeds(const Room& room) {
    std::vector<std::string> seeds;
    for (const RoomSeat& s : room.seats) seeds.push_back(s.clientSeed);
    return JoinClientSeeds(seeds);
}

// Entries are numbered from 1 without gaps. The number equals the `n` Throw used, because nothing
// is logged between a throw and its move: with 7 entries the throw is 8, and so is its entry.
void Log(Room& room, int seat, int value, int token) {
    room.log.push_back({static_cast<long>(room.log.size()) + 1, seat, value, token});
}

// The seat on turn throws with the fair dice; a move that needs no choice is made at once.
void Throw(Room& room) {
    rules::MatchState& m = *room.match;
    const int seat = m.SeatOnTurn();
    const long n = static_cast<long>(room.log.size()) + 1;
    // The faces to draw from are asked for before the throw is remembered, so they depend on the
    // earlier throws only. The seed is dereferenced unchecked: ReadRoomRecord rejects a room whose
    // seed does not parse.
    const int value = FairFace(*SeedFromHex(room.serverSeed), JoinedSeeds(room), n, NextThrowFaces(m));
    rules::RememberThrow(m.seats[static_cast<size_t>(seat)].lastTwo, value);
    const rules::TokenIds movable = rules::MovableTokens(m, value);
    if (MovesAtOnce(m, movable)) {
        // -1 records a throw that could move nothing. The seat was copied above, since finishing
        // the throw may pass the turn on.
        const int token = movable.size == 0 ? -1 : movable.at[0];
        FinishThrow(m, value, token);
        Log(room, seat, value, token);
        return;
    }
    const std::span<const int> ids = movable;
    // The match has not advanced: the same seat stays on turn until Move finishes this throw.
    room.pending = PendingThrow{n, seat, value, std::vector<int>(ids.begin(), ids.end())};
}

void Move(Room& room, int token) {
    // A copy, because the reset destroys the original while its seat and value are still needed.
    // The caller must have checked that a throw is pending and that the token is in its list.
    const PendingThrow p = *room.pending;
    room.pending.reset();
    FinishThrow(*room.match, p.value, token);
    Log(room, p.seat, p.value, token);
}

// One throw, or the move of the pending one, chosen by the computer.
void PlayForSeat(Room& room) {
    if (!room.pending) {
        Throw(room);
        return;
    }
    rules::TokenIds movable;
    for (int t : room.pending->movable) movable.push_back(t);
    // The pending throw is already remembered, so the match is as the rules left it.
    Move(room, ComputerChoiceFor(*room.match, movable, room.pending->value));
}

// Plays the seats the computer plays, then sets the clock for the person on turn.
void PlayOn(Room& room, std::int64_t now) {
    // Each pass makes one throw or one move, so a pending throw of an automatic seat is finished
    // first. If every remaining seat is automatic, the match is played to its end in this one
    // call.
    while (!room.match->Over()) {
        const RoomSeat* s = SeatOf(room, room.match->SeatOnTurn());
        if (!s || !s->autoplay) break;
        PlayForSeat(room);
    }
    if (room.match->Over()) {
        room.phase = "over";
        room.pending.reset();
        room.deadline = 0;
        return;
    }
    // Milliseconds: with 30 seconds a turn, the deadline is `now` + 30000.
    room.deadline = now + std::int64_t{room.settings.turnSeconds} * 1000;
}

std::string OnTurn(Room& room, int seat) {
    if (room.phase != "playing") return "not_now";
    const RoomSeat* s = SeatOf(room, seat);
    // A seat on autoplay is refused even for its own person, until ResumeSeat switches autoplay
    // off.
    if (!s || s->autoplay || room.match->SeatOnTurn() != seat) return "not_your_turn";
    return "";
}

// The comparison takes the same time wherever the hashes differ. The sizes must match first, as it
// reads that many bytes from both, and an empty hash matches nothing, so seats without a token are
// never found.
bool SameHash(const std::string& a, const std::string& b) {
    return a.size() == b.size() && !a.empty() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

json MatchRecord(const rules::MatchState& m) {
    json seats = json::array();
    // Each seat is an array without names; ReadMatchRecord reads it by position, so both must
    // change together.
    for (const rules::SeatState& s : m.seats) seats.push_back({s.positions, s.lastTwo, s.homePathOpen});
    return {{"quick", m.quick}, {"order", m.order}, {"turnIndex", m.turnIndex}, {"winners", m.winners}, {"seats", seats}};
}

rules::MatchState ReadMatchRecord(const json& j) {
    rules::MatchState m;
    m.quick = j.at("quick").get<bool>();
    m.order = j.at("order").get<std::vector<int>>();
    m.turnIndex = j.at("turnIndex").get<int>();
    m.winners = j.at("winners").get<std::vector<int>>();
    const json& seats = j.at("seats");
    if (seats.size() != 4) throw engine::JsonError("four seat slots");
    for (size_t s = 0; s < 4; ++s) {
        // The id is not in the record: it is the slot's index.
        m.seats[s].id = static_cast<int>(s);
        m.seats[s].positions = seats[s].at(0).get<std::array<int, 4>>();
        m.seats[s].lastTwo = seats[s].at(1).get<std::array<int, 2>>();
        m.seats[s].homePathOpen = seats[s].at(2).get<bool>();
    }
    for (int s : m.order)
        if (s < 0 || s > 3) throw engine::JsonError("a seat out of range");
    // The turn index is checked against `order` only when there is an order; otherwise any value
    // passes.
    if (!m.order.empty() && (m.turnIndex < 0 || m.turnIndex >= static_cast<int>(m.order.size())))
        throw engine::JsonError("the turn out of range");
    return m;
}

}  // namespace

int ComputerChoiceFor(const rules::MatchState& match, const rules::TokenIds& movable, int thrown) {
    return rules::ComputerPick(match, movable, thrown);
}

std::string RoomRecord(const Room& r) {
    json seats = json::array();
    for (const RoomSeat& s : r.seats)
        seats.push_back({{"seat", s.seat}, {"kind", s.kind}, {"name", s.name}, {"tokenHash", s.tokenHash},
                         {"clientSeed", s.clientSeed}, {"autoplay", s.autoplay}, {"timeouts", s.timeouts}, {"left", s.left}});
    // Three characters a throw (seat, value, token or 'x'): the record is written and sent to every
    // server of the room at each change, so it stays small and quick to read.
    std::string log;
    // Seat 2 throwing 6 and moving token 1 gives "261", and "26x" if nothing moved. Each value
    // must stay a single character. The entry's number is left out, since its position gives it.
    log.reserve(r.log.size() * 3);
    for (const LogEntry& e : r.log) {
        log.push_back(static_cast<char>('0' + e.seat));
        log.push_back(static_cast<char>('0' + e.value));
        log.push_back(e.token < 0 ? 'x' : static_cast<char>('0' + e.token));
    }
    json pending = nullptr;
    if (r.pending) pending = {{"n", r.pending->n}, {"seat", r.pending->seat}, {"value", r.pending->value}, {"movable", r.pending->movable}};
    return json{{"code", r.code},
                {"version", r.version},
                {"phase", r.phase},
                {"settings",
                 {{"seats", r.settings.seats}, {"computers", r.settings.computers}, {"quick", r.settings.quick},
                  {"turnSeconds", r.settings.turnSeconds}}},
                {"host", r.host},
                {"serverSeed", r.serverSeed},
                {"commitment", r.commitment},
                {"seats", seats},
                {"match", r.match ? MatchRecord(*r.match) : json(nullptr)},
                {"pending", pending},
                {"log", log},
                {"deadline", r.deadline}}
        .dump();
}

// Any missing key, wrong type or value out of range gives an empty result, never a partly read
// room: the JSON errors thrown on the way, including those of ReadMatchRecord, end in the catch
// below.
std::optional<Room> ReadRoomRecord(const std::string& record) {
    try {
        const json j = engine::ParseJson(record, "room record");
        Room r;
        r.code = j.at("code").get<std::string>();
        r.version = j.at("version").get<long>();
        r.phase = j.at("phase").get<std::string>();
        const json& s = j.at("settings");
        // Filled by position, like the seats and the pending throw below, so the order here must
        // follow the order of the struct's fields.
        r.settings = {s.at("seats").get<int>(), s.at("computers").get<int>(), s.at("quick").get<bool>(),
                      s.at("turnSeconds").get<int>()};
        r.host = j.at("host").get<int>();
        r.serverSeed = j.at("serverSeed").get<std::string>();
        r.commitment = j.at("commitment").get<std::string>();
        for (const json& v : j.at("seats"))
            r.seats.push_back({v.at("seat").get<int>(), v.at("kind").get<std::string>(), v.at("name").get<std::string>(),
                               v.at("tokenHash").get<std::string>(), v.at("clientSeed").get<std::string>(),
                               v.at("autoplay").get<bool>(), v.at("timeouts").get<int>(), v.at("left").get<bool>()});
        if (const json& m = j.at("match"); !m.is_null()) r.match = ReadMatchRecord(m);
        if (const json& p = j.at("pending"); !p.is_null())
            r.pending = PendingThrow{p.at("n").get<long>(), p.at("seat").get<int>(), p.at("value").get<int>(),
                                     p.at("movable").get<std::vector<int>>()};
        const std::string& log = j.at("log").get_ref<const std::string&>();
        // A length that is no multiple of 3 means a cut entry; the check also keeps the loop's `i
        // + 2` inside the string.
        if (log.size() % 3 != 0) return std::nullopt;
        for (size_t i = 0; i < log.size(); i += 3) {
            const int seat = log[i] - '0', value = log[i + 1] - '0', token = log[i + 2] == 'x' ? -1 : log[i + 2] - '0';
            if (seat < 0 || seat > 3 || value < 1 || value > 6 || token < -1 || token > 3) return std::nullopt;
            r.log.push_back({static_cast<long>(r.log.size()) + 1, seat, value, token});
        }
        r.deadline = j.at("deadline").get<std::int64_t>();
        // Other functions rely on these without checking: Throw dereferences the parsed seed, and
        // a room in "playing" has its match dereferenced.
        if (!SeedFromHex(r.serverSeed) || r.settings.seats < 2 || r.settings.seats > 4 ||
            r.seats.size() != static_cast<size_t>(r.settings.seats) || (r.phase == "playing" && !r.match))
            return std::nullopt;
        return r;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Token hashes never enter the view, and the server seed does so only once the match is over;
// until then a client has just the commitment.
StateView ViewOf(const Room& r, int you, long logFrom) {
    StateView v;
    v.room = r.code;
    v.version = r.version;
    v.you = you;
    v.phase = r.phase;
    v.settings = r.settings;
    v.host = r.host;
    v.commitment = r.commitment;
    // SeatView takes the name before the kind, the reverse of the record's order. Both are
    // strings, so a swap would still compile.
    for (const RoomSeat& s : r.seats) v.seats.push_back({s.seat, s.name, s.kind, s.clientSeed, s.autoplay, s.timeouts});
    v.match = r.match;
    v.pending = r.pending;
    if (r.phase == "playing") v.awaiting = r.pending ? "move" : "throw";
    v.deadline = r.deadline;
    // Counts the entries to skip: 5 sends from entry 6 on. With 12 entries a request from 20
    // becomes 12 and gives an empty list instead of an iterator past the end.
    logFrom = std::clamp<long>(logFrom, 0, static_cast<long>(r.log.size()));
    v.logFrom = logFrom;
    v.log.assign(r.log.begin() + logFrom, r.log.end());
    if (r.phase == "over") v.serverSeed = r.serverSeed;
    return v;
}

// `serverSeedHex` must parse, as it is dereferenced unchecked, and `settings.computers` must leave
// the first seat free: the host's lines below reset its kind and name but not its autoplay.
Room NewRoom(const std::string& code, const RoomSettings& settings, const std::string& hostName,
             const std::string& serverSeedHex, const std::string& hostTokenHash) {
    Room r;
    r.code = code;
    r.settings = settings;
    r.serverSeed = serverSeedHex;
    r.commitment = Commitment(*SeedFromHex(serverSeedHex));
    const std::vector<int> numbers = SeatNumbers(settings.seats);
    for (size_t k = 0; k < numbers.size(); ++k) {
        RoomSeat s;
        s.seat = numbers[k];
        // With 4 seats and 1 computer, index 3 gives 3 + 1 >= 4 and is a computer, while index 2
        // gives 3 and stays for a person.
        if (k + static_cast<size_t>(settings.computers) >= numbers.size()) {
            s.kind = "computer";
            s.name = "Computer";
            s.autoplay = true;
        }
        r.seats.push_back(s);
    }
    r.host = numbers[0];
    r.seats[0].kind = "person";
    r.seats[0].name = hostName.empty() ? "Player 1" : hostName;
    r.seats[0].tokenHash = hostTokenHash;
    return r;
}

// Takes the first open seat in the room's order and writes `*seat` only on success.
std::string JoinRoom(Room& r, const std::string& name, const std::string& tokenHash, int* seat) {
    if (r.phase != "lobby") return "room_started";
    for (size_t k = 0; k < r.seats.size(); ++k) {
        RoomSeat& s = r.seats[k];
        if (s.kind != "open") continue;
        s.kind = "person";
        // The default name counts places in the room, not seat numbers: the second seat is "Player
        // 2" whatever its number.
        s.name = name.empty() ? "Player " + std::to_string(k + 1) : name;
        s.tokenHash = tokenHash;
        *seat = s.seat;
        return "";
    }
    return "room_full";
}

std::string ResumeSeat(Room& r, const std::string& tokenHash, int* seat) {
    const RoomSeat* found = nullptr;
    for (const RoomSeat& s : r.seats)  // every seat compared, so the time tells nothing
        if (s.kind == "person" && SameHash(s.tokenHash, tokenHash)) found = &s;
    // Leaving a running match is final: the token still matches, but the answer is the same as for
    // an unknown one.
    if (!found || found->left) return "bad_token";
    RoomSeat* s = SeatOf(r, found->seat);
    // Gives the seat back to its person after timeouts had handed it to the computer, with a fresh
    // count. The phase and the running deadline are left alone.
    s->autoplay = false;
    s->timeouts = 0;
    *seat = s->seat;
    return "";
}

// A seat's seed is fixed once given; a second one is refused before its format is even looked at.
std::string GiveSeed(Room& r, int seat, const std::string& clientSeed) {
    RoomSeat* s = SeatOf(r, seat);
    if (r.phase != "lobby" || !s) return "not_now";
    if (!s->clientSeed.empty()) return "seed_given";
    if (!IsLowerHex(clientSeed, 64)) return "bad_field";
    s->clientSeed = clientSeed;
    return "";
}

std::string StartMatch(Room& r, int seat, std::int64_t now) {
    if (r.phase != "lobby") return "not_now";
    if (seat != r.host) return "not_host";
    // Every seat must be taken, and every person must have given a seed, because the throws draw
    // on all of them. Computer seats need none.
    for (const RoomSeat& s : r.seats)
        if (s.kind == "open" || (s.kind == "person" && s.clientSeed.empty())) return "not_ready";
    r.match = rules::NewMatch(r.settings.seats, r.settings.quick);
    // Set before PlayOn, which may already play to the end and set "over"; the other way round
    // that would be overwritten.
    r.phase = "playing";
    PlayOn(r, now);
    return "";
}

std::string ThrowDice(Room& r, int seat, std::int64_t now) {
    if (std::string e = OnTurn(r, seat); !e.empty()) return e;
    if (r.pending) return "not_now";
    SeatOf(r, seat)->timeouts = 0;
    Throw(r);
    // A throw that settled itself hands over to PlayOn. Otherwise the same person gets a full new
    // clock to choose the move.
    if (!r.pending) PlayOn(r, now);
    else r.deadline = now + std::int64_t{r.settings.turnSeconds} * 1000;
    return "";
}

std::string MoveToken(Room& r, int seat, int token, std::int64_t now) {
    if (std::string e = OnTurn(r, seat); !e.empty()) return e;
    if (!r.pending) return "not_now";
    const std::vector<int>& movable = r.pending->movable;
    // The list was worked out when the dice fell. It lives inside the pending throw, so it must
    // not be used after Move.
    if (std::find(movable.begin(), movable.end(), token) == movable.end()) return "illegal_move";
    SeatOf(r, seat)->timeouts = 0;
    Move(r, token);
    PlayOn(r, now);
    return "";
}

std::string LeaveRoom(Room& r, int seat, std::int64_t now) {
    RoomSeat* s = SeatOf(r, seat);
    if (!s || s->kind != "person") return "not_in_room";
    if (r.phase == "lobby") {
        // Without its host a lobby could never start, since StartMatch accepts only that seat.
        if (seat == r.host) {
            r.phase = "closed";
            return "";
        }
        *s = RoomSeat{s->seat};
        return "";
    }
    if (r.phase != "playing") return "not_now";
    // The seat stays in the match and the computer plays it on; `left` is what keeps ResumeSeat
    // from returning it.
    s->left = true;
    s->autoplay = true;
    // Only when the leaver was on turn: otherwise PlayOn would restart the clock of the person who
    // is.
    if (r.match->SeatOnTurn() == seat) PlayOn(r, now);
    return "";
}

// Returns true when the room changed. The deadline itself counts as late: at 90000 a call with
// 89999 does nothing and one with 90000 plays.
bool PlayTimedOutTurn(Room& r, std::int64_t now) {
    if (r.phase != "playing" || r.deadline == 0 || now < r.deadline) return false;
    RoomSeat* s = SeatOf(r, r.match->SeatOnTurn());
    // A throw, move or resume by the person clears the count, so it takes three timeouts in a row
    // to hand over the seat. Before that, only the current throw is played for them.
    if (s && ++s->timeouts >= 3) s->autoplay = true;
    PlayForSeat(r);
    // If the clock ran out on a pending move, the call above already made it and this one is
    // skipped.
    if (r.pending) PlayForSeat(r);  // the whole throw: its move too
    PlayOn(r, now);
    return true;
}

}  // namespace online
