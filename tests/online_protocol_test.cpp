// The shared part of online play: room codes, the fair dice, the match log and its verifier,
// and the checks on every message a client sends.
#include <gtest/gtest.h>

#include <variant>

#include "classic/classic_rules.h"
#include "engine/json_reader.h"
#include "engine/unicode_text.h"
#include "online/fair_dice.h"
#include "online/match_log.h"
#include "online/protocol.h"
#include "online/room_code.h"

namespace {

namespace rules = classic_rules;
using online::LogEntry;

// Reading ignores case, dashes and spaces and turns look-alike letters into digits, so "OIL000"
// gives "011000". Codes of five or seven characters are refused, and so are six-character ones
// holding a U, a punctuation mark or an accented letter.
TEST(OnlineRoomCode, TypedCodesAreReadLeniently) {
    struct Case {
        const char* typed;
        const char* code;  // nullptr: refused
    } cases[] = {
        {"K7Q2MZ", "K7Q2MZ"}, {"k7q-2mz", "K7Q2MZ"}, {" k7q 2mz ", "K7Q2MZ"}, {"OIL000", "011000"},
        {"K7Q2M", nullptr},   {"K7Q2MZA", nullptr},  {"K7Q2MU", nullptr},    {"K7Q2M!", nullptr},
        {"", nullptr},        {"K7Q2M\xC3\xA9", nullptr},
    };
    for (const Case& c : cases) {
        const auto code = online::ReadRoomCode(c.typed);
        // The ASSERT stops the test before *code is read, since dereferencing an empty optional is
        // undefined.
        if (c.code) {
            ASSERT_TRUE(code) << c.typed;
            EXPECT_EQ(*code, c.code) << c.typed;
        } else {
            EXPECT_FALSE(code) << c.typed;
        }
    }
}

// Six characters of five bits use 30 bits, so the largest value is (1 << 30) - 1. The lowest five
// bits make the first character: 1 | 31 << 25 has 1 at the bottom and 31 at the top, hence
// "10000Z".
TEST(OnlineRoomCode, EveryCharacterTakesFiveBits) {
    EXPECT_EQ(online::RoomCodeFromBits(0), "000000");
    EXPECT_EQ(online::RoomCodeFromBits((1u << 30) - 1), "ZZZZZZ");
    EXPECT_EQ(online::RoomCodeFromBits(1u | 31u << 25), "10000Z");
    EXPECT_EQ(online::ReadRoomCode(online::RoomCodeFromBits(0x2ABCDEF1u)), online::RoomCodeFromBits(0x2ABCDEF1u));
}

// A fixed seed of bytes 0, 1, 2 and so on, so that the figures expected from it below are the same
// on each run.
online::Seed CountingSeed() {
    online::Seed s{};
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint8_t>(i);
    return s;
}

// The figures come from the few lines of Python in docs/online.md: the scheme as documented.
TEST(OnlineFairDice, FacesMatchTheDocumentedScheme) {
    const online::Seed seed = CountingSeed();
    EXPECT_EQ(online::Commitment(seed), "630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd");
    // An empty client seed is left out along with its colon, so a seat without a seed does not
    // change the joined text that the faces depend on.
    const std::string joined = online::JoinClientSeeds({std::string(64, '1'), "", std::string(64, '2')});
    EXPECT_EQ(joined, std::string(64, '1') + ":" + std::string(64, '2'));
    const int six[] = {4, 2, 4, 6, 5, 4, 3, 1, 3, 2, 4, 5};
    const int five[] = {1, 4, 5, 5, 1, 4, 2, 3, 3, 1, 5, 5};
    // Throws are counted from 1 while the arrays start at 0, hence n - 1. The range of faces is an
    // input too: throw 2 gives 2 from {1, 6} but 4 from {1, 5}, and {6, 6} leaves just one face.
    for (long n = 1; n <= 12; ++n) {
        EXPECT_EQ(online::FairFace(seed, joined, n, {1, 6}), six[n - 1]) << n;
        EXPECT_EQ(online::FairFace(seed, joined, n, {1, 5}), five[n - 1]) << n;
        EXPECT_EQ(online::FairFace(seed, joined, n, {6, 6}), 6);
    }
}

TEST(OnlineFairDice, FacesAreEvenOverManyThrows) {
    const online::Seed seed = CountingSeed();
    int count[7] = {};
    const long throws = 60000;
    // Slot 0 stays unused, so a face is its own index. With 60000 throws each face is expected
    // 10000 times with a standard deviation of about 91, and the fixed seeds make the counts
    // repeat exactly from run to run.
    for (long n = 1; n <= throws; ++n) ++count[online::FairFace(seed, "ab", n, {1, 6})];
    for (int f = 1; f <= 6; ++f) EXPECT_NEAR(count[f], throws / 6, 400) << f;  // about 4.5 sigma
}

// A seed is written as exactly 64 lowercase hex digits. The case ending in "g0" has the right
// length, so it is the bad digit alone that gets it refused.
TEST(OnlineFairDice, HexSeeds) {
    EXPECT_TRUE(online::SeedFromHex(std::string(64, 'a')));
    EXPECT_FALSE(online::SeedFromHex(std::string(64, 'A')));
    EXPECT_FALSE(online::SeedFromHex(std::string(63, 'a')));
    EXPECT_FALSE(online::SeedFromHex(std::string(62, 'a') + "g0"));
    EXPECT_EQ(online::ToHex(*online::SeedFromHex(online::ToHex(CountingSeed()))), online::ToHex(CountingSeed()));
}

// What VerifyMatch needs to replay a match: the server seed, the client seeds in seat order, and
// one log entry for each throw.
struct FairMatch {
    online::Seed seed = CountingSeed();
    std::vector<std::string> clientSeeds;
    std::vector<LogEntry> log;
};

// A whole match thrown with the fair dice and played by the computer chain.
FairMatch PlayFairMatch(int players, bool quick) {
    FairMatch f;
    // Each seat gets its own letter, seat 0 "aaa..." up to seat 3 "ddd...", which are still valid
    // hex digits.
    for (int s : online::SeatNumbers(players)) f.clientSeeds.push_back(std::string(64, static_cast<char>('a' + s)));
    const std::string joined = online::JoinClientSeeds(f.clientSeeds);
    rules::MatchState m = rules::NewMatch(players, quick);
    // n runs on across all seats for the whole match instead of starting again for each seat,
    // because the verifier recomputes each face from this number.
    for (long n = 1; !m.Over(); ++n) {
        const int seat = m.SeatOnTurn();
        // The allowed faces are asked for before RememberThrow changes lastTwo, so they describe
        // the state the throw was made in. Replay has to follow the same order to arrive at the
        // same face.
        const int v = online::FairFace(f.seed, joined, n, online::NextThrowFaces(m));
        rules::RememberThrow(m.seats[static_cast<size_t>(seat)].lastTwo, v);
        const rules::TokenIds movable = rules::MovableTokens(m, v);
        // A token of -1 in the log means that nothing could move. ReplayEntry refuses -1 when a
        // move was possible, so it cannot stand for a pass by choice.
        const int token = movable.size == 0 ? -1 : rules::ComputerPick(m, movable, v);
        // FinishThrow applies the move and settles whose turn is next, which is what brings the
        // loop to its end. The seat was read earlier because the turn may have passed on by the
        // time the entry is logged.
        online::FinishThrow(m, v, token);
        f.log.push_back({n, seat, v, token});
    }
    return f;
}

TEST(OnlineVerifier, AFairMatchVerifiesAndATamperedOneNamesTheThrow) {
    for (bool quick : {false, true}) {
        const FairMatch f = PlayFairMatch(4, quick);
        const std::string seedHex = online::ToHex(f.seed), commitment = online::Commitment(f.seed);
        const online::Verdict ok = online::VerifyMatch(4, quick, seedHex, commitment, f.clientSeeds, f.log);
        EXPECT_TRUE(ok.ok) << ok.text;
        EXPECT_EQ(ok.text, "all " + std::to_string(f.log.size()) + " throws match");

        // A changed face that the rules still allow: only the seeds catch it.
        std::vector<LogEntry> tampered = f.log;
        // Finds the first throw that moved no token and was not a six. Changing a throw that did
        // move a token would also change the positions after it, and the rules might then object
        // before the dice check does.
        size_t k = 0;
        while (tampered[k].token != -1 || tampered[k].value == 6) ++k;
        // A 1 becomes 2 and any other face becomes 1, so the value is sure to differ and still be
        // a face of the die.
        tampered[k].value = tampered[k].value == 1 ? 2 : 1;
        online::Verdict bad = online::VerifyMatch(4, quick, seedHex, commitment, f.clientSeeds, tampered);
        EXPECT_FALSE(bad.ok);
        // k is an index from 0 and the verdict counts throws from 1, so a change at index 0 is
        // reported as "throw 1".
        EXPECT_NE(bad.text.find("throw " + std::to_string(k + 1) + " does not match"), std::string::npos) << bad.text;

        EXPECT_FALSE(online::VerifyMatch(4, quick, std::string(64, '0'), commitment, f.clientSeeds, f.log).ok);
        std::vector<std::string> otherSeeds = f.clientSeeds;
        // Changes one digit of the second seat's seed, from 'b' to 'f'. The commitment covers just
        // the server seed and still fits, so it is the recomputed faces that give the change away.
        otherSeeds[1][0] = 'f';
        EXPECT_FALSE(online::VerifyMatch(4, quick, seedHex, commitment, otherSeeds, f.log).ok);
        // Without its last entry the log still replays without a fault, so the verifier must also
        // check that the match is over at the end.
        std::vector<LogEntry> cut(f.log.begin(), f.log.end() - 1);
        EXPECT_EQ(online::VerifyMatch(4, quick, seedHex, commitment, f.clientSeeds, cut).text, "the log ends before the match does");
    }
}

// With all tokens in the yard only a six can bring one out. A 3 must therefore be logged with
// token -1, and a 6 must name a token: {1, 0, 6, 2} passes while {1, 0, 6, -1} does not.
TEST(OnlineMatchLog, ReplayRefusesWhatTheRulesRefuse) {
    // Seat 0 on turn in a new match: everything in the yard.
    struct Case {
        LogEntry entry;
        const char* fault;  // "" when the entry is fine
    } cases[] = {
        {{1, 0, 3, -1}, ""},
        {{1, 1, 3, -1}, "out of turn"},
        {{1, 0, 6, -1}, "a token could move but none did"},
        {{1, 0, 3, 0}, "may not move"},
        {{1, 0, 7, -1}, "allows no 7"},
        {{1, 0, 0, -1}, "allows no 0"},
        {{1, 0, 6, 2}, ""},
    };
    for (const Case& c : cases) {
        // Each case starts from a new match, since an accepted entry changes the state it is
        // replayed on.
        rules::MatchState m = rules::NewMatch(4, false);
        const rules::MatchState before = m;
        const std::string fault = online::ReplayEntry(m, c.entry);
        if (*c.fault == '\0') {
            EXPECT_EQ(fault, "") << c.entry.value;
        } else {
            // The fault is searched for a phrase, so the rest of its wording may change freely.
            // The two checks after it make sure a refused entry leaves the last throws and the
            // turn as they were.
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
            EXPECT_EQ(m.seats[0].lastTwo, before.seats[0].lastTwo);
            EXPECT_EQ(m.turnIndex, before.turnIndex);
        }
    }
}

// Gives null when the message was accepted. The pointer leads into r, so r must outlive it; the
// caller keeps the parse result in a variable for that reason.
const online::ProtocolError* ErrorOf(const std::variant<online::ClientMessage, online::ProtocolError>& r) {
    return std::get_if<online::ProtocolError>(&r);
}

// The size is checked before the content: 4097 spaces are not JSON either, yet the answer is
// "too_big". Valid JSON that is not an object counts as "bad_json", a missing or non-text type as
// "bad_field", and only an unknown name as "unknown_type". The token 18446744073709551615 is 2^64
// - 1, which would turn into -1 if it were forced into a signed 64-bit number.
TEST(OnlineProtocol, BadMessagesAreRefusedWithTheirCode) {
    struct Case {
        std::string text;
        const char* code;
    } cases[] = {
        {std::string(4097, ' '), "too_big"},
        {"{\"type\":\"hello\",", "bad_json"},
        {"[1,2]", "bad_json"},
        {"\"hello\"", "bad_json"},
        {"{}", "bad_field"},
        {"{\"type\":7}", "bad_field"},
        {"{\"type\":\"teleport\"}", "unknown_type"},
        {"{\"type\":\"hello\"}", "bad_field"},
        {"{\"type\":\"hello\",\"protocol\":\"1\"}", "bad_field"},
        {"{\"type\":\"create\",\"name\":\"A\",\"seats\":5,\"rules\":\"classic\"}", "bad_field"},
        {"{\"type\":\"create\",\"name\":\"A\",\"seats\":1,\"rules\":\"classic\"}", "bad_field"},
        {"{\"type\":\"create\",\"name\":\"A\",\"seats\":4,\"computers\":4,\"rules\":\"classic\"}", "bad_field"},
        {"{\"type\":\"create\",\"name\":\"A\",\"seats\":4,\"rules\":\"house\"}", "bad_field"},
        {"{\"type\":\"create\",\"name\":\"A\",\"seats\":4.5,\"rules\":\"classic\"}", "bad_field"},
        {"{\"type\":\"create\",\"name\":\"A\",\"seats\":4,\"rules\":\"classic\",\"turnSeconds\":5}", "bad_field"},
        {"{\"type\":\"create\",\"name\":5,\"seats\":4,\"rules\":\"classic\"}", "bad_field"},
        {"{\"type\":\"join\",\"room\":\"K7Q2M\",\"name\":\"B\"}", "bad_field"},
        {"{\"type\":\"join\",\"room\":\"K7Q2MZ\"}", "bad_field"},
        {"{\"type\":\"resume\",\"room\":\"K7Q2MZ\",\"token\":\"abc\"}", "bad_field"},
        {"{\"type\":\"resume\",\"room\":\"K7Q2MZ\",\"token\":\"3F9C0A7E5B1D4C2A8E6F0B9D7C5A3E1F\"}", "bad_field"},
        {"{\"type\":\"seed\",\"clientSeed\":\"" + std::string(63, 'a') + "\"}", "bad_field"},
        {"{\"type\":\"move\",\"token\":4}", "bad_field"},
        {"{\"type\":\"move\",\"token\":-1}", "bad_field"},
        {"{\"type\":\"move\",\"token\":18446744073709551615}", "bad_field"},
        {"{\"type\":\"move\"}", "bad_field"},
        {"{\"type\":\"ping\",\"id\":true}", "bad_field"},
    };
    for (const Case& c : cases) {
        const auto r = online::ParseClientMessage(c.text);
        const online::ProtocolError* e = ErrorOf(r);
        ASSERT_NE(e, nullptr) << c.text.substr(0, 80);
        EXPECT_EQ(e->code, c.code) << c.text.substr(0, 80);
    }
}

TEST(OnlineProtocol, GoodMessagesAreRead) {
    // std::get throws when the parser returned an error, so a refused message fails the test here.
    auto read = [](const std::string& text) { return std::get<online::ClientMessage>(online::ParseClientMessage(text)); };
    const auto create = read(online::CreateMessage({3, 1, true, 45}, "Ana"));
    EXPECT_EQ(create.type, online::ClientType::Create);
    EXPECT_EQ(create.settings, (online::RoomSettings{3, 1, true, 45}));
    EXPECT_EQ(create.name, "Ana");
    // The field "x" is unknown and is ignored. The name is cleaned before it is cut, so the two
    // hidden characters do not use up any of the twelve places.
    const auto join = read("{\"type\":\"join\",\"room\":\"k7q-2mz\",\"name\":\"B\\u200fen\\u0007 with a long name\",\"x\":1}");
    EXPECT_EQ(join.room, "K7Q2MZ");
    EXPECT_EQ(join.name, "Ben with a l");  // hidden characters out, 12 characters kept
    EXPECT_EQ(read(online::MoveMessage(3)).moveToken, 3);
    EXPECT_EQ(read(online::PingMessage(-5)).pingId, -5);
    // A ping without an id is read as id 0, whereas an id of the wrong type is refused in the test
    // above.
    EXPECT_EQ(read("{\"type\":\"ping\"}").pingId, 0);
    EXPECT_EQ(read(online::HelloMessage()).protocol, online::kProtocolVersion);
    // A limit of 0 keeps the whole text. The literal is split because a, b and c are hex digits
    // and would otherwise be read as part of the \xAE escape.
    EXPECT_EQ(engine::CleanTypedText("\xE2\x80\xAE" "abc\xFF", 0), "abc");
}

TEST(OnlineProtocol, TheStateMessageReadsBackAsSent) {
    online::StateView s;
    s.room = "K7Q2MZ";
    s.version = 42;
    s.you = 2;
    s.phase = "playing";
    s.settings = {2, 1, true, 30};
    s.commitment = std::string(64, 'c');
    // A room for two uses seats 0 and 2, so a seat's number is not its place in this list.
    s.seats = {{0, "Ana", "person", std::string(64, 'a'), false, 1}, {2, "Computer", "computer", "", true, 0}};
    s.match = rules::NewMatch(2, true);
    s.match->seats[2].positions = {5, -1, 56, -2};
    s.match->seats[2].lastTwo = {3, 6};
    // turnIndex counts through the seats in play, not through the seat numbers: index 1 is seat 2
    // here, as the SeatOnTurn check below confirms.
    s.match->turnIndex = 1;
    s.pending = online::PendingThrow{9, 2, 6, {0, 1}};
    s.awaiting = "move";
    // This value does not fit in 32 bits, so the check also shows that times survive the JSON as
    // 64-bit numbers.
    s.deadline = 1798189200000;
    // logFrom is how many entries were skipped, so after 5 the first entry sent is throw 6.
    s.logFrom = 5;
    s.log = {{6, 0, 3, -1}, {7, 2, 4, 0}};
    const online::ServerMessage m = online::ParseServerMessage(online::StateMessage(s));
    ASSERT_EQ(m.type, "state");
    const online::StateView& r = m.state;
    EXPECT_EQ(r.room, s.room);
    EXPECT_EQ(r.version, 42);
    EXPECT_EQ(r.you, 2);
    EXPECT_EQ(r.settings, s.settings);
    EXPECT_EQ(r.seats, s.seats);
    ASSERT_TRUE(r.match);
    EXPECT_EQ(r.match->SeatOnTurn(), 2);
    EXPECT_EQ(r.match->seats[2].positions, s.match->seats[2].positions);
    EXPECT_EQ(r.match->seats[2].lastTwo, s.match->seats[2].lastTwo);
    EXPECT_TRUE(r.match->quick);
    EXPECT_EQ(r.pending, s.pending);
    EXPECT_EQ(r.log, s.log);
    EXPECT_EQ(r.deadline, s.deadline);
    // A state with missing fields throws, unlike ParseClientMessage, which returns its errors as
    // values.
    EXPECT_THROW(online::ParseServerMessage("{\"type\":\"state\",\"room\":\"K7Q2MZ\"}"), engine::JsonError);
}

}  // namespace
