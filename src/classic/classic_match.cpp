#include "classic/classic_match.h"

#include <algorithm>

#include "engine/random.h"

namespace classic_rules {

const board::BoardTables& SharedTables() {
    static const board::BoardTables tables;
    return tables;
}

MatchState NewMatch(int players, bool quick) {
    MatchState m;
    m.quick = quick;
    for (int k = 0; k < players; ++k) {
        SeatState s;
        s.id = k == 1 && players == 2 ? 2 : k;  // two players sit in opposite yards
        s.positions.fill(kStart);
        s.homePathOpen = !quick;
        m.seats[static_cast<size_t>(s.id)] = s;
        m.order.push_back(s.id);
    }
    return m;
}

int ThrowFor(MatchState& match, engine::Random& random) {
    SeatState& seat = match.seats[static_cast<size_t>(match.SeatOnTurn())];
    const int v = ThrowValue(seat.lastTwo, NothingToMove(seat.positions), random);
    RememberThrow(seat.lastTwo, v);
    return v;
}

TokenIds MovableTokens(const MatchState& match, int thrown) {
    const SeatState& seat = match.seats[static_cast<size_t>(match.SeatOnTurn())];
    TokenIds ids;
    for (int t = 0; t < board::kTokensPerSeat; ++t)
        if (CanMove(seat.positions[static_cast<size_t>(t)], thrown)) ids.push_back(t);
    return ids;
}

bool AllOnOnePosition(const MatchState& match, const TokenIds& tokens) {
    const SeatState& seat = match.seats[static_cast<size_t>(match.SeatOnTurn())];
    const std::span<const int> ids = tokens;
    return std::all_of(ids.begin(), ids.end(), [&](int t) {
        return seat.positions[static_cast<size_t>(t)] == seat.positions[static_cast<size_t>(ids[0])];
    });
}

MoveResult ApplyMove(MatchState& match, int token, int thrown) {
    const board::BoardTables& tables = SharedTables();
    SeatState& seat = match.seats[static_cast<size_t>(match.SeatOnTurn())];
    int& position = seat.positions[static_cast<size_t>(token)];
    MoveResult r;
    r.from = position;
    position = MoveTarget(position, thrown, match.quick, seat.homePathOpen);
    r.to = position;

    const int square = board::GlobalSquareOf(tables, seat.id, position);
    if (square != -1) {
        const bool safe = IsSafe(tables, square);
        for (int other : match.order)
            for (int& p : match.seats[static_cast<size_t>(other)].positions) {
                if (board::GlobalSquareOf(tables, other, p) != square || !IsCaptured(safe, other == seat.id)) continue;
                ++r.captures;
                if (match.quick) seat.homePathOpen = true;  // the first capture opens the home path
                p = kStart;
                ForgetOlderThrow(seat.lastTwo);
            }
    }
    r.finished = position == kFinal;
    if (r.finished) ForgetOlderThrow(seat.lastTwo);
    r.won = r.finished && SeatHasWon(seat.positions, match.quick);
    if (r.won && match.quick) seat.positions.fill(kFinal);  // the seat is out of play
    r.next = AfterMove(r.finished, r.won, r.captures > 0, thrown);
    return r;
}

void AdvanceTurn(MatchState& match, Next next) {
    const int seats = static_cast<int>(match.order.size());
    switch (next) {
        case Next::ThrowAgain:
        case Next::AfterWalkBack:
            return;
        case Next::ChangeTurn:
            match.turnIndex = NextTurnIndex(match.turnIndex, seats);
            return;
        case Next::SeatWon: {
            const int winner = match.SeatOnTurn();
            match.winners.push_back(winner);
            std::erase(match.order, winner);
            if (match.Over()) {
                for (int s : match.order) match.winners.push_back(s);  // the last seat, ranked last
                match.turnIndex = 0;
                return;
            }
            match.turnIndex = NextTurnIndex(match.turnIndex - 1, seats - 1);
            return;
        }
    }
}

OpponentSquares OpponentSquaresOf(const MatchState& match, int seat) {
    OpponentSquares squares;
    for (int other : match.order)
        if (other != seat)
            for (int p : match.seats[static_cast<size_t>(other)].positions)
                squares.push_back(board::GlobalSquareOf(SharedTables(), other, p));
    return squares;
}

int ComputerPick(const MatchState& match, const TokenIds& tokens, int thrown) {
    const SeatState& seat = match.seats[static_cast<size_t>(match.SeatOnTurn())];
    SeatPositions positions;
    const std::span<const int> ids = tokens;
    for (int t : ids) positions.push_back(seat.positions[static_cast<size_t>(t)]);
    const int pick = ComputerChoice(positions, thrown, seat.id, SharedTables(), OpponentSquaresOf(match, seat.id));
    return ids[static_cast<size_t>(std::max(0, pick))];
}

}  // namespace classic_rules
