/*
 * Turns a kept match into JSON text and back, and judges whether a parsed one could really stand
 * on the board. Reading goes in two stages: FromJson throws a JsonError on a wrong shape, type or
 * unknown word, then the caller passes a classic match to ClassicFault or a level to LevelFault,
 * which return the first broken rule as text, or nothing. An online room gets its checks while it
 * is parsed, since the server holds its state. Writer and reader share key names and word lists,
 * so a change to one side needs the same change to the other. The functions keep no state between
 * calls apart from one board table built on first use.
 */
#include "resume/snapshot.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "board/board_tables.h"
#include "challenge/challenge_rules.h"
#include "classic/classic_rules.h"
#include "engine/json_reader.h"
#include "online/fair_dice.h"
#include "online/room_code.h"

namespace resume {

namespace {

using nlohmann::json;
using engine::JsonError;
using engine::ReadKey;

const board::BoardTables& Tables() {
    // Built on the first call and shared by later ones.
    static const board::BoardTables tables;
    return tables;
}

// The leading zeros matter, because FromHex accepts nothing but 16 digits: 255 becomes
// 00000000000000ff. The buffer's 17th byte is for the terminating zero.
std::string Hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

std::uint64_t FromHex(const std::string& text, const std::string& what) {
    // std::stoull alone would take leading blanks, a sign or a 0x prefix and stop quietly at the
    // first bad character. With exactly 16 hex digits it reads the whole text, and the value fits
    // 64 bits, so it cannot throw for range. The cast is needed because std::isxdigit is undefined
    // for negative char values.
    if (text.size() != 16 || !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        throw JsonError(what + " must be 16 hexadecimal digits");
    return std::stoull(text, nullptr, 16);
}

// These words are matched by position when ClassicFromJson reads a status, so they have to stay in
// step with its list and with the enum's order.
const char* StatusName(SeatStatus s) {
    switch (s) {
        case SeatStatus::Playing: return "playing";
        case SeatStatus::Won: return "won";
        case SeatStatus::Removed: return "removed";
    }
    return "playing";
}

// One of the texts in `names` (their index), else a JsonError naming the key.
int ReadChoice(const json& object, const std::string& key, const std::string& where, std::initializer_list<const char*> names) {
    const std::string value = ReadKey<std::string>(object, key, where);
    int i = 0;
    // Collects the words passed over so far; when none matches it holds the full list for the
    // message, such as "classic, quick".
    std::string known;
    for (const char* name : names) {
        if (value == name) return i;
        known += (i ? ", " : "") + std::string(name);
        ++i;
    }
    throw JsonError(where + ": key \"" + key + "\" must be one of " + known);
}

// Both bounds are inclusive. Callers that index the result without a further check, such as the
// four random words, rely on equal bounds.
const json& ReadArray(const json& object, const std::string& key, const std::string& where, std::size_t minSize,
                      std::size_t maxSize) {
    const json& list = engine::ReadArrayKey(object, key, where);
    if (list.size() < minSize || list.size() > maxSize)
        throw JsonError(where + ": key \"" + key + "\" must hold " +
                        (minSize == maxSize ? std::to_string(minSize) : std::to_string(minSize) + " to " + std::to_string(maxSize)) +
                        " entries");
    return list;
}

std::vector<int> ReadInts(const json& object, const std::string& key, const std::string& where, std::size_t minSize,
                          std::size_t maxSize) {
    const json& list = ReadArray(object, key, where, minSize, maxSize);
    std::vector<int> values;
    for (std::size_t i = 0; i < list.size(); ++i)
        values.push_back(engine::ReadJsonValue<int>(list[i], where + ": key \"" + key + "\" entry " + std::to_string(i)));
    // The values have the right type but no range check; ClassicFault and LevelFault do that.
    return values;
}

// Plain UTF-8 with no control characters: what a name field can hold.
bool PrintableUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) return false;
            ++i;
            continue;
        }
        // The lead byte's top bits give the number of bytes that follow: 110 means one, 1110 two,
        // 11110 three. Anything else, such as a stray continuation byte, gives 0 and is refused.
        // For C3 A9, C3 >> 5 is 6, so one byte follows.
        const std::size_t extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
        // The second test refuses a sequence cut off by the end of the text, and keeps the loop
        // below from reading past it.
        if (extra == 0 || i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// The computer levels in the file, by level.
constexpr const char* kLevelKeys[3] = {"easy", "medium", "hard"};

// The seats a match of n players sits in, in play order: two players sit in opposite yards.
std::vector<int> SeatingOrder(int players) {
    // Seat numbers name yards, so a match of two has seats 0 and 2 and no seat 1, while a match of
    // three has 0, 1 and 2.
    if (players == 2) return {0, 2};
    std::vector<int> seats;
    for (int s = 0; s < players; ++s) seats.push_back(s);
    return seats;
}

json ClassicToJson(const ClassicSnapshot& m) {
    json seats = json::array();
    for (const SeatSnapshot& s : m.seats) {
        seats.push_back({{"seat", s.seat},
                         {"name", s.name},
                         {"status", StatusName(s.status)},
                         {"tokens", s.tokens},
                         {"last_throws", s.lastThrows},
                         {"home_path_open", s.homePathOpen}});
        // The dice face only where it is not the first one: a fresh seat's entry stays as it was.
        if (s.face != 1) seats.back()["face"] = s.face;
    }
    // The computer level indexes kLevelKeys directly, so the enum's values must run 0 to 2 in the
    // order easy, medium, hard.
    json out = {{"players", m.players},
            {"colour", m.colour},
            {"with", m.with == OfflineGamePlayWithLocalOrComputer::WITH_COMPUTER_PLAYER ? "computer" : "friends"},
            {"rules", m.rules == OfflineGamePlayMode::QUICK_MODE ? "quick" : "classic"},
            {"computer_level", kLevelKeys[static_cast<int>(m.computerLevel)]},
            {"seats", seats},
            {"turn", m.turnSeat},
            {"winners", m.winners},
            {"dice", m.diceValue}};
    // Only a match with house rules carries them: the file of a plain match stays as it was.
    if (m.house != classic_rules::HouseRules{})
        out["house"] = {{"rules", classic_rules::RuleList(m.house)}, {"speed", classic_rules::SpeedName(m.house.speed)}};
    return out;
}

// Checks types, list sizes and known words only. Whether the numbers make a possible match is left
// to ClassicFault, which has to run before the result is restored.
ClassicSnapshot ClassicFromJson(const json& object, const std::string& where) {
    ClassicSnapshot m;
    m.players = ReadKey<int>(object, "players", where);
    m.colour = ReadKey<int>(object, "colour", where);
    // ReadChoice returns the position in the list, so index 1 is "computer" here and "quick"
    // below; reordering a list would swap the meanings.
    m.with = ReadChoice(object, "with", where, {"friends", "computer"}) == 1 ? OfflineGamePlayWithLocalOrComputer::WITH_COMPUTER_PLAYER
                                                                             : OfflineGamePlayWithLocalOrComputer::WITH_LOCAL_PLAYER;
    m.rules = ReadChoice(object, "rules", where, {"classic", "quick"}) == 1 ? OfflineGamePlayMode::QUICK_MODE
                                                                            : OfflineGamePlayMode::CLASSIC_MODE;
    // The key may be absent; the level then keeps the struct's default. A key that is present must
    // still hold a known word.
    if (object.contains("computer_level"))
        m.computerLevel = static_cast<classic_rules::ComputerLevel>(
            ReadChoice(object, "computer_level", where, {kLevelKeys[0], kLevelKeys[1], kLevelKeys[2]}));
    const json& seats = ReadArray(object, "seats", where, 2, 4);
    for (std::size_t i = 0; i < seats.size(); ++i) {
        const std::string at = where + ": seat entry " + std::to_string(i);
        SeatSnapshot s;
        s.seat = ReadKey<int>(seats[i], "seat", at);
        s.name = ReadKey<std::string>(seats[i], "name", at);
        // The position is cast straight to the enum, so the list must follow the order of
        // SeatStatus.
        s.status = static_cast<SeatStatus>(ReadChoice(seats[i], "status", at, {"playing", "won", "removed"}));
        // Exactly four entries are required, because the copy below writes as many as were read
        // into the seat's token array.
        const std::vector<int> tokens = ReadInts(seats[i], "tokens", at, 4, 4);
        std::copy(tokens.begin(), tokens.end(), s.tokens.begin());
        const std::vector<int> last = ReadInts(seats[i], "last_throws", at, 2, 2);
        s.lastThrows = {last[0], last[1]};
        s.homePathOpen = ReadKey<bool>(seats[i], "home_path_open", at);
        // The writer leaves the face out when it is 1, so the struct's default has to be 1 for a
        // match to read back equal to the one kept.
        if (seats[i].contains("face")) s.face = ReadKey<int>(seats[i], "face", at);
        m.seats.push_back(std::move(s));
    }
    m.turnSeat = ReadKey<int>(object, "turn", where);
    m.winners = ReadInts(object, "winners", where, 0, 4);
    m.diceValue = ReadKey<int>(object, "dice", where);
    // A file without this key keeps the default HouseRules, which is the same value the writer
    // compares with when it leaves the key out.
    if (object.contains("house")) {
        const json& house = object["house"];
        const std::string at = where + ": house";
        if (!house.is_object()) throw JsonError(at + ": must be an object");
        std::string why;
        if (!classic_rules::ParseRuleList(ReadKey<std::string>(house, "rules", at), m.house, why)) throw JsonError(at + ": " + why);
        // The speed is kept apart from the rule list. These words must match what SpeedName
        // writes, in the order of TurnSpeed.
        m.house.speed = static_cast<classic_rules::TurnSpeed>(ReadChoice(house, "speed", at, {"normal", "fast", "instant"}));
    }
    return m;
}

json LevelToJson(const LevelSnapshot& l) {
    json out = {{"index", l.levelIndex},
                {"number", l.levelNumber},
                {"throws_left", l.throwsLeft},
                {"tokens_needed", l.tokensNeeded},
                {"tokens", l.tokens}};
    // Only a level that took hints carries them: the file of any other stays as it was.
    if (l.hintsUsed != 0) out["hints"] = l.hintsUsed;
    return out;
}

// Reads shape and types; LevelFault later compares the numbers with the level file.
LevelSnapshot LevelFromJson(const json& object, const std::string& where) {
    LevelSnapshot l;
    l.levelIndex = ReadKey<int>(object, "index", where);
    l.levelNumber = ReadKey<int>(object, "number", where);
    l.throwsLeft = ReadKey<int>(object, "throws_left", where);
    l.tokensNeeded = ReadKey<int>(object, "tokens_needed", where);
    // The count is only bounded here. LevelFault requires it to equal the level's own number of
    // tokens.
    l.tokens = ReadInts(object, "tokens", where, 1, challenge::kMaxTokens);
    if (object.contains("hints")) l.hintsUsed = ReadKey<int>(object, "hints", where);
    // Checked here because LevelFault does not look at the hint count.
    if (l.hintsUsed < 0) throw JsonError(where + ": key \"hints\" must not be negative");
    return l;
}

}  // namespace

// The room and the seat's token; what is wrong is named without the values (the token is a secret).
OnlineSnapshot OnlineFromJson(const json& root, const std::string& source) {
    // Looked up by hand rather than with ReadKey, so that the error texts are written here and
    // cannot quote the token.
    auto it = root.find("online");
    if (it == root.end() || !it->is_object()) throw JsonError(source + ": missing key \"online\"");
    OnlineSnapshot o;
    const auto room = it->find("room");
    const auto token = it->find("token");
    // The code must equal what ReadRoomCode makes of it, so a spelling that function would change
    // is refused, not corrected.
    if (room == it->end() || !room->is_string() || online::ReadRoomCode(room->get<std::string>()) != room->get<std::string>())
        throw JsonError(source + ": key \"online\" has no room code");
    if (token == it->end() || !token->is_string() || !online::IsLowerHex(token->get<std::string>(), 32))
        throw JsonError(source + ": key \"online\" has no seat token");
    o.room = room->get<std::string>();
    o.token = token->get<std::string>();
    return o;
}

// ResumeKeeper compares this text with the one last written to skip needless writes, so equal
// snapshots must give equal text. The JSON object's sorted keys and the fixed indent see to that.
std::string ToJson(const Snapshot& snapshot) {
    json random = json::array();
    // Written as hex text because many JSON tools hold numbers as doubles, which are exact only up
    // to 2^53.
    for (std::uint64_t word : snapshot.random) random.push_back(Hex(word));
    json out = {{"version", kVersion}, {"random", random}};
    if (const ClassicSnapshot* m = snapshot.classic()) {
        out["kind"] = "classic";
        out["classic"] = ClassicToJson(*m);
    } else if (const LevelSnapshot* l = snapshot.level()) {
        out["kind"] = "level";
        out["level"] = LevelToJson(*l);
    } else if (const OnlineSnapshot* o = snapshot.online()) {
        out["kind"] = "online";
        out["online"] = {{"room", o->room}, {"token", o->token}};
    }
    // dump throws on text that is not valid UTF-8, so seat names have to be valid before they get
    // here.
    return out.dump(1) + "\n";
}

Snapshot FromJson(const std::string& text, const std::string& source) {
    const json root = engine::ParseJson(text, source);
    // The version is read before the rest, so a file in another format is reported as such and not
    // as one with a missing or odd key.
    const int version = ReadKey<int>(root, "version", source);
    if (version != kVersion)
        throw JsonError(source + ": version " + std::to_string(version) + " is not the version this game keeps (" +
                        std::to_string(kVersion) + ")");
    Snapshot snapshot;
    const json& random = ReadArray(root, "random", source, 4, 4);
    for (std::size_t i = 0; i < 4; ++i)
        snapshot.random[i] = FromHex(engine::ReadJsonValue<std::string>(random[i], source + ": key \"random\" entry " + std::to_string(i)),
                                     source + ": key \"random\" entry " + std::to_string(i));
    if (snapshot.random == engine::Random::State{}) throw JsonError(source + ": key \"random\" is all zeros");
    // The indexes follow the list: 0 classic, 1 level, 2 online. The branches below test 0 and 2
    // and leave 1 to the last one.
    const int kind = ReadChoice(root, "kind", source, {"classic", "level", "online"});
    if (kind == 0) {
        auto it = root.find("classic");
        if (it == root.end()) throw JsonError(source + ": missing key \"classic\"");
        snapshot.match = ClassicFromJson(*it, source + ": classic");
    } else if (kind == 2) {
        snapshot.match = OnlineFromJson(root, source);
    } else {
        auto it = root.find("level");
        if (it == root.end()) throw JsonError(source + ": missing key \"level\"");
        snapshot.match = LevelFromJson(*it, source + ": level");
    }
    return snapshot;
}

// The order of the checks matters: the player count is bounded before SeatingOrder uses it, and
// the seat count is matched before order is indexed by seat entry. The first fault found is
// returned, so later checks may rely on earlier ones.
std::optional<std::string> ClassicFault(const ClassicSnapshot& m) {
    using namespace board;
    if (m.players < 2 || m.players > 4) return "the number of players must be 2 to 4";
    if (m.colour < 0 || m.colour > 3) return "the colour must be 0 to 3";
    if (m.diceValue < 1 || m.diceValue > 6) return "the last throw must be 1 to 6";
    const std::vector<int> order = SeatingOrder(m.players);
    if (m.seats.size() != order.size()) return "the seats do not match the number of players";
    const bool teams = m.house.teams;
    if (teams && m.players != 4) return "teams need four players";
    const bool quick = m.rules == OfflineGamePlayMode::QUICK_MODE;
    const bool computer = m.with == OfflineGamePlayWithLocalOrComputer::WITH_COMPUTER_PLAYER;

    int playing = 0;
    // Gathered from the seats' statuses and compared with the stored winners after the loop.
    std::set<int> won;
    // Ring squares that hold a token of a seat still playing, with the seat.
    std::map<int, std::set<int>> ringSeats;
    for (std::size_t i = 0; i < m.seats.size(); ++i) {
        const SeatSnapshot& s = m.seats[i];
        const std::string seat = "seat " + std::to_string(s.seat);
        // Entries must also come in play order: for two players, seat 2 listed before seat 0 is
        // refused.
        if (s.seat != order[i]) return "seat " + std::to_string(s.seat) + " does not sit in a match of " + std::to_string(m.players);
        // The limit counts bytes, not characters, so a name with accented letters reaches it
        // sooner.
        if (s.name.size() > kMaxNameBytes || !PrintableUtf8(s.name)) return seat + ": the name is not a name";
        // -1 is accepted beside 1 to 6 as the entry that holds no throw.
        for (int v : s.lastThrows)
            if (v != -1 && (v < 1 || v > 6)) return seat + ": a remembered throw must be 1 to 6";
        if (s.face < 1 || s.face > 6) return seat + ": the dice face must be 1 to 6";
        if (!quick && !s.homePathOpen) return seat + ": the home path is always open in classic rules";
        int home = 0, yard = 0;
        for (int p : s.tokens) {
            // Off the path a token may stand only in the yard or, in quick rules, at
            // kCircularRoundLastPosition.
            const bool onPath = p >= 0 && p <= kFinalPosition;
            if (!onPath && p != kStartPosition && !(quick && p == kCircularRoundLastPosition))
                return seat + ": no token can stand at position " + std::to_string(p);
            // While the home path is closed, 50 is the furthest position allowed; a token at 51 is
            // refused.
            if (quick && !s.homePathOpen && p > 50) return seat + ": a token is on a home path that is still closed";
            // A comparison adds 1 when true, so these two lines count the tokens home and in the
            // yard.
            home += p == kFinalPosition;
            yard += p == kStartPosition;
        }
        switch (s.status) {
            case SeatStatus::Playing:
                ++playing;
                // One token home wins in quick rules and four in classic. A seat still playing
                // with one token home is therefore fine in classic and a fault in quick.
                if (home == 4 || (quick && home > 0)) return seat + ": a seat with its tokens home has won";
                // Positions are counted from each seat's own start, so they are turned into shared
                // squares before seats are compared. Tokens in the yard or on a home path give no
                // ring square and are skipped. The set holds a seat once, however many of its
                // tokens stand there.
                for (int p : s.tokens)
                    if (int g = GlobalSquareOf(Tables(), s.seat, p); g >= 0 && g < kRingSquares) ringSeats[g].insert(s.seat);
                break;
            case SeatStatus::Won:
                // This holds in quick rules too: although one token home decides the win there, a
                // winner is kept with all four home.
                if (home != 4) return seat + ": a seat that has won has all its tokens home";
                won.insert(s.seat);
                break;
            case SeatStatus::Removed:
                if (m.house.teams) return seat + ": no seat leaves a match of two against two";
                if (yard != 4) return seat + ": a removed seat has its tokens in the yard";
                // Seat 0 is the person in a match against the computer; Summary relies on the same
                // rule for "your turn".
                if (computer && s.seat == 0) return "the person's seat cannot be removed in a match against the computer";
                break;
        }
    }
    if (playing < 2) return "fewer than two seats are still playing";
    const std::set<int> winners(m.winners.begin(), m.winners.end());
    // The size test finds duplicates: winners 2, 2 make a set of one but a list of two. The
    // comparison then demands exactly the seats marked as won. Their finishing order is not
    // checked.
    if (winners.size() != m.winners.size() || winners != won) return "the winners do not match the seats that have won";
    const auto turn = std::find_if(m.seats.begin(), m.seats.end(), [&](const SeatSnapshot& s) { return s.seat == m.turnSeat; });
    // Under Teams a seat with its tokens home plays on, throwing for its partner.
    if (turn == m.seats.end() || (turn->status != SeatStatus::Playing && !(teams && turn->status == SeatStatus::Won)))
        return "the seat on turn is not playing";
    // One finished seat in a team is a normal state, since its partner plays on. Two finished
    // partners mean a match that has ended and has no throw to wait for.
    if (teams)
        for (int s : won)
            if (won.count(classic_rules::PartnerOf(s))) return "both seats of a team are home, so the match is over";
    for (const auto& [square, seats] : ringSeats) {
        const bool protects = classic_rules::Protects(Tables(), square, m.house);
        std::set<int> sides;  // under Teams partners share squares
        // Under Teams the side is the seat's parity: seats 0 and 2 both give 0 and may stand
        // together, while 0 and 1 give two sides. Without Teams each seat is its own side.
        for (int s : seats) sides.insert(teams ? s % 2 : s);
        if (sides.size() > 1 && !protects)
            return "tokens of two seats share square " + std::to_string(square) + ", which is not safe";
    }
    return std::nullopt;
}

// Judges the level against the level file as loaded now, which may differ from the one it was kept
// under. The index is bounded before it is used to fetch the level.
std::optional<std::string> LevelFault(const LevelSnapshot& l, const Challanges& levels) {
    if (l.levelIndex < 0 || l.levelIndex >= static_cast<int>(levels.Levels.size()))
        return "the level file has no level " + std::to_string(l.levelIndex + 1);
    const Challange& level = levels.Levels[static_cast<std::size_t>(l.levelIndex)];
    // The index finds the level and the number confirms it, so a file whose levels were reordered
    // does not restore a different one.
    if (level.level != l.levelNumber) return "level " + std::to_string(l.levelNumber) + " is not in the level file any more";
    // Equal sizes are needed below, where each token is compared with the level's token at the
    // same index.
    if (l.tokens.size() != level.tokens.size()) return "the level's tokens do not match the level file";
    // The budget in play never grows past kMaxThrowsLeft, whatever the level.
    if (l.throwsLeft < 1 || l.throwsLeft > challenge::kMaxThrowsLeft)
        return "the throws left must be from 1 to " + std::to_string(challenge::kMaxThrowsLeft);
    // At least one token must still be needed, because a level needing none is already won.
    if (l.tokensNeeded < 1 || l.tokensNeeded > level.tokens_reachable) return "the tokens still needed do not fit the level";
    const std::vector<challenge::BoardElement> elements = challenge::ElementsOf(level);
    int home = 0;
    for (std::size_t i = 0; i < l.tokens.size(); ++i) {
        const int p = l.tokens[i];
        if (p < challenge::kYard || p > challenge::kFinalSquare) return "no token can stand on square " + std::to_string(p);
        // Counted for the check after the loop, which ties the tokens home to the goal.
        home += p == challenge::kFinalSquare;
        // A token on its starting square passes even if an element lies there, because no move
        // brought it to that square. Elsewhere, a square whose element takes the move over cannot
        // be where a token rests.
        if (p == level.tokens[i].token_pos) continue;  // where the level puts it
        for (const challenge::BoardElement& e : elements)
            if (e.position == p && challenge::TakesMoveOver(e.type))
                return "no move ends on square " + std::to_string(p) + ", where an element takes the move over";
    }
    // With 3 reachable tokens and 1 still needed, exactly 2 must be home.
    if (home != level.tokens_reachable - l.tokensNeeded) return "the tokens home do not match the tokens still needed";
    return std::nullopt;
}

std::string Summary(const Snapshot& snapshot) {
    if (const OnlineSnapshot* o = snapshot.online()) return "Online room " + o->room;
    if (const LevelSnapshot* l = snapshot.level())
        return "Level " + std::to_string(l->levelNumber) + ", " + std::to_string(l->throwsLeft) +
               (l->throwsLeft == 1 ? " throw left" : " throws left");
    // Reached only when the snapshot is neither online nor a level, so it must hold a classic
    // match; an empty pointer here would be undefined behaviour.
    const ClassicSnapshot& m = *snapshot.classic();
    std::string turn;
    // The name stays empty if no seat matches the turn, a state ClassicFault refuses in a file.
    for (const SeatSnapshot& s : m.seats)
        if (s.seat == m.turnSeat) turn = s.name;
    // Only a match against the computer has a single person to address, at seat 0. Among friends
    // the seat's name is used instead, as in "Classic, 4 players — Ann's turn".
    const bool you = m.with == OfflineGamePlayWithLocalOrComputer::WITH_COMPUTER_PLAYER && m.turnSeat == 0;
    return std::string(m.rules == OfflineGamePlayMode::QUICK_MODE ? "Quick" : "Classic") + ", " + std::to_string(m.players) +
           " players \u2014 " + (you ? std::string("your turn") : turn + "'s turn");
}

}  // namespace resume
