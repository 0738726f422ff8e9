/*
 * Plays a classic match on a plain MatchState, one throw at a time. A turn runs in a fixed order:
 * ThrowFor draws and records a value, MovableTokens lists what may move, ApplyMove changes the
 * positions and reports what comes next, and AdvanceTurn passes the turn or ranks a winner; a
 * throw that moves nothing goes from AfterNoMove straight to AdvanceTurn. The thrower's history
 * and the moved tokens can belong to different seats under Teams, which is why MovingSeat is asked
 * separately from SeatOnTurn. PlayToTheEnd runs this cycle until the match is over.
 */
#include "classic/classic_match.h"

#include <algorithm>

#include "engine/random.h"

namespace classic_rules {

namespace {

bool AllHome(const SeatState& seat) {
    return std::all_of(seat.positions.begin(), seat.positions.end(), [](int p) { return p == kFinal; });
}

SeatState& Seat(MatchState& match, int id) { return match.seats[static_cast<size_t>(id)]; }
const SeatState& Seat(const MatchState& match, int id) { return match.seats[static_cast<size_t>(id)]; }

bool InPlay(const MatchState& match, int id) { return std::find(match.order.begin(), match.order.end(), id) != match.order.end(); }

// Under Blocks: a step of the move meets an opponent's block (passing or landing).
bool MeetsBlock(const MatchState& match, const SeatState& seat, int position, int thrown) {
    const StepPositions steps = StepsOf(position, thrown, match.quick, seat.homePathOpen);
    // Tests each square on the way, not just the last. Steps off the ring never count as blocked,
    // since OpponentBlockOn turns them down.
    for (int step : std::span<const int>(steps))
        if (OpponentBlockOn(match, seat.id, board::GlobalSquareOf(SharedTables(), seat.id, step))) return true;
    return false;
}

}  // namespace

const board::BoardTables& SharedTables() {
    // A function-local static is built once even when several threads make the first call
    // together.
    static const board::BoardTables tables;
    return tables;
}

MatchState NewMatch(int players, bool quick) {
    MatchState m;
    m.quick = quick;
    for (int k = 0; k < players; ++k) {
        SeatState s;
        // Seats are stored by id, not by play order: two players give order {0, 2} and fill
        // seats[0] and seats[2].
        s.id = k == 1 && players == 2 ? 2 : k;  // two players sit in opposite yards
        s.positions.fill(kStart);
        s.homePathOpen = !quick;
        m.seats[static_cast<size_t>(s.id)] = s;
        m.order.push_back(s.id);
    }
    return m;
}

MatchState NewMatch(int players, bool quick, const HouseRules& house) {
    MatchState m = NewMatch(players, quick);
    m.house = house;
    if (players != board::kSeats) m.house.teams = false;  // two against two needs four seats
    return m;
}

int MovingSeat(const MatchState& match) {
    const int seat = match.SeatOnTurn();
    if (match.house.teams && AllHome(Seat(match, seat)) && InPlay(match, PartnerOf(seat))) return PartnerOf(seat);
    return seat;
}

int ThrowFor(MatchState& match, engine::Random& random) {
    const SeatState& mover = Seat(match, MovingSeat(match));
    // The history is the thrower's, while the test for nothing to move looks at the tokens that
    // would actually move, perhaps the partner's.
    const int v = ThrowValue(Seat(match, match.SeatOnTurn()).lastTwo, NothingToMove(mover.positions), random, match.house);
    RecordThrow(match, v);
    return v;
}

ThrowFaces ThrowFacesFor(const MatchState& match) {
    // Takes the same inputs as the draw in ThrowFor; the two must change together, or the faces
    // listed here would no longer match the real throws.
    return ThrowRange(Seat(match, match.SeatOnTurn()).lastTwo, NothingToMove(Seat(match, MovingSeat(match)).positions),
                      match.house);
}

void RecordThrow(MatchState& match, int value) {
    SeatState& seat = Seat(match, match.SeatOnTurn());
    // Judged before the value enters the history, because the test compares it with the throws
    // that came earlier.
    match.thirdSix = IsThirdSix(seat.lastTwo, value, match.house);
    RememberThrow(seat.lastTwo, value);
}

TokenIds MovableTokens(const MatchState& match, int thrown) {
    const SeatState& seat = Seat(match, MovingSeat(match));
    TokenIds ids;
    if (match.thirdSix) return ids;
    for (int t = 0; t < board::kTokensPerSeat; ++t) {
        const int p = seat.positions[static_cast<size_t>(t)];
        if (!CanMove(p, thrown, match.house)) continue;
        if (match.house.blocks && MeetsBlock(match, seat, p, thrown)) continue;
        ids.push_back(t);
    }
    return ids;
}

Next AfterNoMove(const MatchState& match, int thrown) { return match.thirdSix ? Next::ChangeTurn : AfterNoMove(thrown); }

bool OpponentBlockOn(const MatchState& match, int seat, int square) {
    // Without the house rule, or off the ring, there is no block to look for.
    if (!match.house.blocks || !IsRingSquare(square)) return false;
    for (int other : match.order) {
        if (SameSide(seat, other, match.house)) continue;
        const auto& p = Seat(match, other).positions;
        // Counted seat by seat: two tokens of one opponent make a block, one token each from two
        // opponents does not.
        const auto here = std::count_if(p.begin(), p.end(),
                                        [&](int q) { return board::GlobalSquareOf(SharedTables(), other, q) == square; });
        if (here >= 2) return true;
    }
    return false;
}

bool AllOnOnePosition(const MatchState& match, const TokenIds& tokens) {
    const SeatState& seat = Seat(match, MovingSeat(match));
    const std::span<const int> ids = tokens;
    // An empty list gives true without reading ids[0], as the test then never runs.
    return std::all_of(ids.begin(), ids.end(), [&](int t) {
        return seat.positions[static_cast<size_t>(t)] == seat.positions[static_cast<size_t>(ids[0])];
    });
}

MoveResult ApplyMove(MatchState& match, int token, int thrown) {
    const board::BoardTables& tables = SharedTables();
    SeatState& thrower = Seat(match, match.SeatOnTurn());
    SeatState& seat = Seat(match, MovingSeat(match));
    int& position = seat.positions[static_cast<size_t>(token)];
    MoveResult r;
    r.from = position;
    // Uses the home path as it stood before this move; a capture made below opens it for later
    // moves.
    position = MoveTarget(position, thrown, match.quick, seat.homePathOpen);
    r.to = position;

    const int square = board::GlobalSquareOf(tables, seat.id, position);
    // -1 means no shared square. Tokens elsewhere that also give -1 would otherwise compare equal
    // and could count as captured.
    if (square != -1) {
        const bool safe = Protects(tables, square, match.house);
        // The scan also meets the mover's own tokens, the one just moved included, so the SameSide
        // argument is what tells them from opponents. Each token sent back adds one to the
        // captures, and the history changed is the thrower's, even when a partner's token moved.
        for (int other : match.order)
            for (int& p : Seat(match, other).positions) {
                if (board::GlobalSquareOf(tables, other, p) != square ||
                    !IsCaptured(safe, SameSide(other, seat.id, match.house)))
                    continue;
                ++r.captures;
                if (match.quick) seat.homePathOpen = true;  // the first capture opens the home path
                p = kStart;
                ForgetOlderThrow(thrower.lastTwo);
            }
    }
    r.finished = position == kFinal;
    if (r.finished) ForgetOlderThrow(thrower.lastTwo);
    const bool seatWon = r.finished && SeatHasWon(seat.positions, match.quick);
    // Makes AllHome true however many tokens the quick win needed; MovingSeat and the team test
    // below depend on that. Under Teams the seat stays in the order, so tokens left on the board
    // would still be met by captures and blocks.
    if (seatWon && match.quick) seat.positions.fill(kFinal);  // the seat is out of play
    r.won = seatWon;
    if (match.house.teams && seatWon) {
        // The first of the pair home ranks first; the team wins with its partner.
        if (std::find(match.winners.begin(), match.winners.end(), seat.id) == match.winners.end())
            match.winners.push_back(seat.id);
        // The first of a pair to finish gets false here and the match goes on; the second gets
        // true.
        r.won = AllHome(Seat(match, PartnerOf(seat.id)));
    }
    r.next = AfterMove(r.finished, r.won, r.captures > 0, thrown);
    return r;
}

void AdvanceTurn(MatchState& match, Next next) {
    const int seats = static_cast<int>(match.order.size());
    if (match.thirdSix) {
        match.thirdSix = false;
        next = Next::ChangeTurn;  // a third six ends the turn, whatever moved before
    }
    switch (next) {
        case Next::ThrowAgain:
        case Next::AfterWalkBack:
            return;
        case Next::ChangeTurn:
            match.turnIndex = NextTurnIndex(match.turnIndex, seats);
            return;
        case Next::SeatWon: {
            const int winner = match.SeatOnTurn();
            if (match.house.teams) {
                // The order is read for the ranking before the next line cuts it to one seat,
                // which makes Over() true.
                match.winners = TeamFinishingOrder(match.winners, winner, match.order);
                match.order = {match.winners.back()};  // over: one seat left, as after the last plain win
                match.turnIndex = 0;
                return;
            }
            match.winners.push_back(winner);
            std::erase(match.order, winner);
            if (match.Over()) {
                for (int s : match.order) match.winners.push_back(s);  // the last seat, ranked last
                match.turnIndex = 0;
                return;
            }
            // Erasing the winner moves later seats down one place, so the step starts from the
            // index before it, over one seat fewer. With order {0, 1, 2, 3} and seat 1 winning at
            // index 1, the order becomes {0, 2, 3} and the step from index 0 leads to seat 2.
            match.turnIndex = NextTurnIndex(match.turnIndex - 1, seats - 1);
            return;
        }
    }
}

// Builds the ranking in four passes, with add dropping repeats. If 0 and 2 are partners, winners
// {1, 0, 2} and order {0, 1, 2, 3} give 0, 2 from the first pass, then 1, then 3.
std::vector<int> TeamFinishingOrder(const std::vector<int>& winners, int winner, const std::vector<int>& order) {
    const auto onWinningSide = [winner](int s) { return s == winner || s == PartnerOf(winner); };
    std::vector<int> ranked;
    auto add = [&ranked](int s) {
        if (std::find(ranked.begin(), ranked.end(), s) == ranked.end()) ranked.push_back(s);
    };
    for (int s : winners)
        if (onWinningSide(s)) add(s);
    add(winner);
    add(PartnerOf(winner));
    for (int s : winners)
        if (!onWinningSide(s)) add(s);
    for (int s : order)
        if (!onWinningSide(s)) add(s);
    return ranked;
}

OpponentSquares OpponentSquaresOf(const MatchState& match, int seat) {
    OpponentSquares squares;
    for (int other : match.order)
        if (!SameSide(other, seat, match.house))
            for (int p : Seat(match, other).positions) squares.push_back(board::GlobalSquareOf(SharedTables(), other, p));
    return squares;
}

// Needs at least one token. ComputerChoice sees the movable positions in the order of `tokens` and
// answers with an index into that list, which is turned back into a token id: for tokens {1, 3},
// index 1 means token 3. A negative answer falls back to the first token.
int ComputerPick(const MatchState& match, const TokenIds& tokens, int thrown) {
    const SeatState& seat = Seat(match, MovingSeat(match));
    SeatPositions positions, own;
    const std::span<const int> ids = tokens;
    for (int t : ids) positions.push_back(seat.positions[static_cast<size_t>(t)]);
    // All the seat's tokens go in here, not just the movable ones.
    for (int p : seat.positions) own.push_back(board::GlobalSquareOf(SharedTables(), seat.id, p));
    const int pick = ComputerChoice(positions, thrown, seat.id, SharedTables(), OpponentSquaresOf(match, seat.id), own, match.house);
    return ids[static_cast<size_t>(std::max(0, pick))];
}

PlayedMatch PlayToTheEnd(MatchState& match, engine::Random& random, const TokenChooser& choose,
                         const std::function<void(int seat, int thrown)>& onThrow) {
    PlayedMatch played;
    while (!match.Over()) {
        // Kept from before the throw for onThrow; it names the thrower, even when a partner's
        // tokens will move.
        const int seat = match.SeatOnTurn();
        const int v = ThrowFor(match, random);
        ++played.throws;
        if (onThrow) onThrow(seat, v);
        const TokenIds movable = MovableTokens(match, v);
        if (movable.size == 0) {
            AdvanceTurn(match, AfterNoMove(match, v));
            continue;
        }
        int token = movable.at[0];
        // Tokens sharing a position lead to the same result, so the first stands in and `choose`
        // is spared the call.
        if (movable.size > 1 && !AllOnOnePosition(match, movable)) token = choose(match, movable, v);
        const MoveResult r = ApplyMove(match, token, v);
        played.captures += r.captures;
        AdvanceTurn(match, r.next);
    }
    return played;
}

}  // namespace classic_rules
