// A room's life as the server changes it: create, join, full, seeds, start, leave, the moves
// checked against the rules, the turn clock, and the record kept in Redis.
#include <gtest/gtest.h>

#include <algorithm>

#include "online/fair_dice.h"
#include "online/match_log.h"
#include "online/room.h"

namespace {

namespace rules = classic_rules;
using online::Room;

// Must be 64 lowercase hex digits, as SeedFromHex refuses anything else.
const std::string kSeed = std::string(64, '5');
// Times are in milliseconds and are passed into the calls that need them, so the tests move the
// clock by hand and never wait.
constexpr std::int64_t kNow = 1'000'000;

// A room is given the hash of a seat's token, not the token itself. The same k gives the same
// hash, so a test can name a person again later by number.
std::string Hash(int k) { return online::Sha256Hex("token " + std::to_string(k)); }

// A room of `seats` people (and `computers` computer seats), every person seated and seeded.
Room FullRoom(int seats, int computers = 0, bool quick = false) {
    Room r = online::NewRoom("K7Q2MZ", {seats, computers, quick, 30}, "Ana", kSeed, Hash(0));
    // NewRoom has already seated Ana with Hash(0), so the joiners start at 1: four seats with two
    // computers need just one more person. EXPECT is used because ASSERT cannot be used in a
    // function that returns a value.
    for (int k = 1; k < seats - computers; ++k) {
        int seat = -1;
        EXPECT_EQ(online::JoinRoom(r, "P" + std::to_string(k), Hash(k), &seat), "");
    }
    for (const online::RoomSeat& s : r.seats) {
        if (s.kind == "person") {
            // The seed's letter follows the seat number, 'a' for seat 0 up to 'd' for seat 3, so
            // the seeds differ and remain valid hex.
            EXPECT_EQ(online::GiveSeed(r, s.seat, std::string(64, static_cast<char>('a' + s.seat))), "");
        }
    }
    return r;
}

TEST(OnlineRoom, SeatsFillInOrderAndAFullOrStartedRoomRefusesJoins) {
    Room r = online::NewRoom("K7Q2MZ", {2, 0, false, 30}, "", kSeed, Hash(0));
    // The host gave an empty name, and the room fills in one made from the seat.
    EXPECT_EQ(r.seats[0].name, "Player 1");
    EXPECT_EQ(r.commitment, online::Commitment(*online::SeedFromHex(kSeed)));
    int seat = -1;
    EXPECT_EQ(online::JoinRoom(r, "Ben", Hash(1), &seat), "");
    EXPECT_EQ(seat, 2);  // two seats sit in opposite yards
    EXPECT_EQ(online::JoinRoom(r, "Cy", Hash(2), &seat), "room_full");
    EXPECT_EQ(online::StartMatch(r, 0, kNow), "not_ready");  // no client seeds yet
    EXPECT_EQ(online::GiveSeed(r, 0, std::string(64, 'a')), "");
    // A seed is final once given, so nobody can swap it for another before the start.
    EXPECT_EQ(online::GiveSeed(r, 0, std::string(64, 'b')), "seed_given");
    EXPECT_EQ(online::GiveSeed(r, 2, std::string(64, 'c')), "");
    // Both seeds are in by now, so being the wrong seat is the one reason left to refuse the
    // start.
    EXPECT_EQ(online::StartMatch(r, 2, kNow), "not_host");
    EXPECT_EQ(online::StartMatch(r, 0, kNow), "");
    EXPECT_EQ(r.phase, "playing");
    // The turn length is set in seconds and the deadline is in milliseconds: 30 becomes 30'000.
    EXPECT_EQ(r.deadline, kNow + 30'000);
    // The room is both full and started here, and the started state is what gets reported. In the
    // same way the late seed gets "not_now" rather than "seed_given".
    EXPECT_EQ(online::JoinRoom(r, "Dee", Hash(3), &seat), "room_started");
    EXPECT_EQ(online::GiveSeed(r, 0, std::string(64, 'd')), "not_now");
}

TEST(OnlineRoom, LeavingTheLobbyFreesTheSeatAndTheHostLeavingClosesTheRoom) {
    Room r = online::NewRoom("K7Q2MZ", {3, 0, false, 30}, "Ana", kSeed, Hash(0));
    int seat = -1;
    ASSERT_EQ(online::JoinRoom(r, "Ben", Hash(1), &seat), "");
    ASSERT_EQ(online::GiveSeed(r, seat, std::string(64, 'b')), "");
    EXPECT_EQ(online::LeaveRoom(r, seat, kNow), "");
    EXPECT_EQ(r.seats[1].kind, "open");
    // The seed goes with its person. If it stayed, the next one to take the seat would be told
    // "seed_given".
    EXPECT_EQ(r.seats[1].clientSeed, "");
    EXPECT_EQ(online::ResumeSeat(r, Hash(1), &seat), "bad_token");
    EXPECT_EQ(online::LeaveRoom(r, 0, kNow), "");
    EXPECT_EQ(r.phase, "closed");
}

TEST(OnlineRoom, ASeatIsTakenAgainOnlyWithItsToken) {
    Room r = FullRoom(4);
    int seat = -1;
    EXPECT_EQ(online::ResumeSeat(r, Hash(2), &seat), "");
    EXPECT_EQ(seat, 2);
    EXPECT_EQ(online::ResumeSeat(r, Hash(9), &seat), "bad_token");
    EXPECT_EQ(online::ResumeSeat(r, "", &seat), "bad_token");
    // The first 63 characters of a valid hash are not enough; the whole hash has to match.
    EXPECT_EQ(online::ResumeSeat(r, Hash(2).substr(0, 63), &seat), "bad_token");
}

// Every refused action leaves the room exactly as it was.
TEST(OnlineRoom, OutOfTurnAndIllegalMovesAreRefusedWithNoChange) {
    Room r = FullRoom(4);
    ASSERT_EQ(online::StartMatch(r, 0, kNow), "");
    // Throw until seat on turn has a choice to make.
    std::int64_t now = kNow;
    // A throw that leaves nothing to choose is finished inside ThrowDice and leaves pending empty,
    // so the seat on turn is read afresh for each throw.
    while (!r.pending) {
        ASSERT_FALSE(r.match->Over());
        ASSERT_EQ(online::ThrowDice(r, r.match->SeatOnTurn(), ++now), "");
    }
    const int onTurn = r.match->SeatOnTurn();
    // The record is the room written out as text, so comparing it before and after covers all the
    // recorded fields at once.
    const std::string before = online::RoomRecord(r);
    const int other = (onTurn + 1) % 4;
    // Stays -1 when all four tokens may move; the illegal move case is then left out, as there is
    // no such token to try.
    int notMovable = -1;
    for (int t = 0; t < 4; ++t)
        if (std::find(r.pending->movable.begin(), r.pending->movable.end(), t) == r.pending->movable.end()) notMovable = t;
    struct Case {
        const char* what;
        std::string error;
        const char* expected;
    };
    // The calls run while this list is being built, one after the other on the same room. The
    // record is compared once after them, so a change made by any of them would show.
    std::vector<Case> cases = {
        {"a throw out of turn", online::ThrowDice(r, other, now), "not_your_turn"},
        {"a move out of turn", online::MoveToken(r, other, r.pending->movable[0], now), "not_your_turn"},
        {"a throw while a move is awaited", online::ThrowDice(r, onTurn, now), "not_now"},
        {"a start in play", online::StartMatch(r, 0, now), "not_now"},
        {"an unknown seat", online::ThrowDice(r, 7, now), "not_your_turn"},
    };
    if (notMovable >= 0) cases.push_back({"a token that cannot move", online::MoveToken(r, onTurn, notMovable, now), "illegal_move"});
    for (const Case& c : cases) EXPECT_EQ(c.error, c.expected) << c.what;
    EXPECT_EQ(online::RoomRecord(r), before);
    EXPECT_EQ(online::MoveToken(r, onTurn, r.pending->movable[0], now), "");
    EXPECT_EQ(online::MoveToken(r, r.match->SeatOnTurn(), 0, now), "not_now");  // no throw yet
}

// Plays a room to its end with each person always moving the first movable token.
void PlayOut(Room& r) {
    // The ASSERTs leave this helper only, not the test that called it, so callers check the result
    // themselves. The step limit ends the loop if a match should fail to finish.
    std::int64_t now = kNow;
    for (int steps = 0; r.phase == "playing" && steps < 100000; ++steps) {
        const int seat = r.match->SeatOnTurn();
        if (r.pending) ASSERT_EQ(online::MoveToken(r, seat, r.pending->movable[0], ++now), "");
        else ASSERT_EQ(online::ThrowDice(r, seat, ++now), "");
    }
}

TEST(OnlineRoom, AWholeMatchWithComputerSeatsReplaysAndVerifies) {
    for (bool quick : {false, true}) {
        Room r = FullRoom(4, 2, quick);
        ASSERT_EQ(online::StartMatch(r, 0, kNow), "");
        PlayOut(r);
        ASSERT_EQ(r.phase, "over");
        // A deadline of 0 means that no turn is being timed.
        EXPECT_EQ(r.deadline, 0);
        EXPECT_FALSE(r.pending);
        // The seeds go in seat order, as they did when the faces were made. Computer seats were
        // given none, and JoinClientSeeds leaves empty ones out.
        std::vector<std::string> seeds;
        for (const online::RoomSeat& s : r.seats) seeds.push_back(s.clientSeed);
        const online::Verdict v = online::VerifyMatch(4, quick, r.serverSeed, r.commitment, seeds, r.log);
        EXPECT_TRUE(v.ok) << v.text;
        // The computer seats played their own turns.
        EXPECT_TRUE(std::any_of(r.log.begin(), r.log.end(), [](const online::LogEntry& e) { return e.seat == 3; }));
    }
}

TEST(OnlineRoom, TheSeedStaysSecretUntilTheEndAndTheViewCarriesTheLogFromWhereAsked) {
    Room r = FullRoom(2);
    ASSERT_EQ(online::StartMatch(r, 0, kNow), "");
    // A turn's throw takes at most two steps, a throw and a move, so six steps finish at least
    // three throws and the log is longer than the two entries skipped below.
    for (int k = 0; k < 6 && r.phase == "playing"; ++k) {
        if (r.pending) ASSERT_EQ(online::MoveToken(r, r.match->SeatOnTurn(), r.pending->movable[0], kNow), "");
        else ASSERT_EQ(online::ThrowDice(r, r.match->SeatOnTurn(), kNow), "");
    }
    const online::StateView v = online::ViewOf(r, 2, 2);
    EXPECT_EQ(v.serverSeed, "");
    EXPECT_EQ(v.logFrom, 2);
    EXPECT_EQ(v.log.size(), r.log.size() - 2);
    // A starting point past the end of the log gives an empty list rather than an error.
    EXPECT_EQ(online::ViewOf(r, 2, 999).log.size(), 0u);
    const std::string message = online::StateMessage(v);
    // The search runs over the finished message text, so the seed would be found in whatever field
    // it slipped into. Token hashes are kept out too, even the viewer's own.
    EXPECT_EQ(message.find(kSeed), std::string::npos);
    for (const online::RoomSeat& s : r.seats) EXPECT_EQ(message.find(s.tokenHash), std::string::npos);
    PlayOut(r);
    // Once the match is over the view carries the server seed, which a client needs to check the
    // throws against the commitment.
    EXPECT_EQ(online::ViewOf(r, 0, 0).serverSeed, kSeed);
}

TEST(OnlineRoom, ThreeTimedOutTurnsHandTheSeatToTheComputerUntilItsPersonComesBack) {
    Room r = FullRoom(2);
    ASSERT_EQ(online::StartMatch(r, 0, kNow), "");
    // One millisecond before the deadline nothing is played; at the deadline itself the turn
    // counts as timed out.
    EXPECT_FALSE(online::PlayTimedOutTurn(r, r.deadline - 1));
    std::int64_t now = r.deadline;
    int timeouts = 0;
    while (r.phase == "playing" && timeouts < 40) {
        const int seat = r.match->SeatOnTurn();
        // Seats are looked up by number because in a room for two, seat 2 is at index 1.
        const online::RoomSeat& s = *std::find_if(r.seats.begin(), r.seats.end(), [&](auto& x) { return x.seat == seat; });
        if (s.autoplay) break;
        // Copied before the call, because s refers into the room and its count changes as the turn
        // is played.
        const int before = s.timeouts;
        ASSERT_TRUE(online::PlayTimedOutTurn(r, now));
        ++timeouts;
        EXPECT_FALSE(r.pending);  // the clock plays the whole throw
        if (before + 1 >= 3) {
            // That seat is the computer's now: its turns no longer wait for the clock.
            EXPECT_TRUE(s.autoplay);
            EXPECT_NE(r.match->SeatOnTurn(), seat);
            int again = -1;
            // The person comes back in a copy, so r keeps the state in which the computer holds
            // the seat.
            Room back = r;
            ASSERT_EQ(online::ResumeSeat(back, s.tokenHash, &again), "");
            // The distance from the start of r.seats gives the index of s, which is the same in
            // the copy.
            EXPECT_FALSE(back.seats[static_cast<size_t>(&s - r.seats.data())].autoplay);
            break;
        }
        now = r.deadline;
    }
    // Two seats can take two timeouts each without a handover, so the fifth must be some seat's
    // third. Reaching 40 would mean the count does not add up.
    EXPECT_LT(timeouts, 40);
}

TEST(OnlineRoom, ThePersonsMoveResetsTheTimeoutCount) {
    Room r = FullRoom(2);
    ASSERT_EQ(online::StartMatch(r, 0, kNow), "");
    ASSERT_TRUE(online::PlayTimedOutTurn(r, r.deadline));
    // Seat 0 (or, after a six, seat 0 again) now has one timeout; its own throw clears it.
    const int seat = r.match->SeatOnTurn();
    online::RoomSeat& s = *std::find_if(r.seats.begin(), r.seats.end(), [&](auto& x) { return x.seat == seat; });
    // Set by hand to one short of the handover, since the seat now on turn may have no timeout of
    // its own yet.
    s.timeouts = 2;
    ASSERT_EQ(online::ThrowDice(r, seat, kNow + 1), "");
    EXPECT_EQ(s.timeouts, 0);
}

TEST(OnlineRoom, LeavingInPlayHandsTheSeatToTheComputerForGood) {
    Room r = FullRoom(3);
    ASSERT_EQ(online::StartMatch(r, 0, kNow), "");
    ASSERT_EQ(online::LeaveRoom(r, 0, kNow), "");
    EXPECT_TRUE(r.seats[0].left && r.seats[0].autoplay);
    // Seat 0 was on turn when it left, so leaving must also move the match on instead of waiting
    // for a throw.
    EXPECT_NE(r.match->SeatOnTurn(), 0);
    int seat = -1;
    // A seat lost to timeouts can be resumed, but one that was left cannot. Unlike in the lobby,
    // the host's leaving does not close the room, and the other two play on.
    EXPECT_EQ(online::ResumeSeat(r, Hash(0), &seat), "bad_token");
    PlayOut(r);
    EXPECT_EQ(r.phase, "over");
}

TEST(OnlineRoom, TheRecordReadsBackAndADamagedOneIsRefused) {
    Room r = FullRoom(4, 1, true);
    ASSERT_EQ(online::StartMatch(r, 0, kNow), "");
    for (int k = 0; k < 30 && r.phase == "playing"; ++k) {
        if (r.pending) ASSERT_EQ(online::MoveToken(r, r.match->SeatOnTurn(), r.pending->movable[0], kNow), "");
        else ASSERT_EQ(online::ThrowDice(r, r.match->SeatOnTurn(), kNow), "");
    }
    // A number set by hand, so that a version lost on the way through the record would show.
    r.version = 17;
    const std::string record = online::RoomRecord(r);
    const auto back = online::ReadRoomRecord(record);
    ASSERT_TRUE(back);
    // Writing the room that was read must give the same text, which compares all the recorded
    // fields without listing them.
    EXPECT_EQ(online::RoomRecord(*back), record);
    // The damaged records are an empty one, one cut in half, one without its fields and one with a
    // field of the wrong type. Each gives an empty result, not an exception.
    for (const std::string& bad : {std::string(""), record.substr(0, record.size() / 2), std::string("{}"),
                                   std::string("{\"code\":1}")})
        EXPECT_FALSE(online::ReadRoomRecord(bad)) << bad.substr(0, 40);
}

}  // namespace
