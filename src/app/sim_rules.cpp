#include "app/sim_rules.h"

#include <algorithm>
#include <array>
#include <vector>

#include "board/board_tables.h"
#include "classic/classic_rules.h"
#include "engine/random.h"

namespace sim {

namespace rules = classic_rules;

namespace {

const board::BoardTables& Tables() {
    static const board::BoardTables tables;  // read-only after construction: shared by threads
    return tables;
}

struct Seat {
    int id = 0;
    std::array<int, board::kTokensPerSeat> positions{};
    std::array<int, 2> lastTwo{-1, -1};
    bool homePathOpen = true;
    bool computer = false;
};

// One match: the seats in play order, the seat on turn, the finishing order.
class Match {
public:
    Match(const Options& o, int number, engine::Random& random, Summary& summary, std::ostream* log)
        : o_(o), number_(number), random_(random), summary_(summary), log_(log) {
        const int n = o.players;
        for (int k = 0; k < n; ++k) {
            Seat s;
            s.id = k == 1 && n == 2 ? 2 : k;  // two players sit in opposite yards
            s.positions.fill(rules::kStart);
            s.homePathOpen = !o.quickMode;
            s.computer = k != 0;
            seats_[static_cast<size_t>(s.id)] = s;
            order_.push_back(s.id);
        }
    }

    void Play() {
        int current = order_[0];
        int turnIndex = 0;
        for (;;) {
            switch (Turn(seats_[static_cast<size_t>(current)])) {
                case rules::Next::ThrowAgain:
                case rules::Next::AfterWalkBack:
                    break;
                case rules::Next::ChangeTurn:
                    turnIndex = rules::NextTurnIndex(turnIndex, static_cast<int>(order_.size()));
                    current = order_[static_cast<size_t>(turnIndex)];
                    break;
                case rules::Next::SeatWon:
                    winners_.push_back(current);
                    --turnIndex;
                    std::erase(order_, current);
                    if (order_.size() < 2) {
                        for (int s : order_) winners_.push_back(s);  // the last seat, ranked last
                        for (size_t rank = 0; rank < winners_.size() && rank < 4; ++rank)
                            ++summary_.finishes[static_cast<size_t>(winners_[rank])][rank];
                        ++summary_.matches;
                        return;
                    }
                    turnIndex = rules::NextTurnIndex(turnIndex, static_cast<int>(order_.size()));
                    current = order_[static_cast<size_t>(turnIndex)];
                    break;
            }
        }
    }

private:
    // One throw of the seat and its move; returns what follows.
    rules::Next Turn(Seat& seat) {
        const int v = rules::ThrowValue(seat.lastTwo, rules::NothingToMove(seat.positions), random_);
        rules::RememberThrow(seat.lastTwo, v);
        ++summary_.throws;
        ++throwsThisMatch_;
        if (log_)
            *log_ << "match " << number_ << " throw " << throwsThisMatch_ << " seat " << seat.id << " value " << v << '\n';

        rules::SeatPositions movable;  // positions of the movable tokens, in id order
        std::array<int, board::kTokensPerSeat> ids{};
        for (int t = 0; t < board::kTokensPerSeat; ++t)
            if (rules::CanMove(seat.positions[static_cast<size_t>(t)], v)) {
                ids[movable.size] = t;
                movable.push_back(seat.positions[static_cast<size_t>(t)]);
            }
        if (movable.size == 0) return rules::AfterNoMove(v);

        const std::span<const int> list = movable;
        const bool allOnOnePosition = std::all_of(list.begin(), list.end(), [&](int p) { return p == list[0]; });
        int pick = 0;
        if (movable.size > 1 && !allOnOnePosition) {
            if (seat.computer || o_.policy == Policy::Computer) pick = std::max(0, ComputerChoice(seat, list, v));
            else if (o_.policy == Policy::Random) pick = random_.Range(0, static_cast<int>(movable.size));
        }
        return Move(seat, ids[static_cast<size_t>(pick)], v);
    }

    int ComputerChoice(const Seat& seat, std::span<const int> movable, int v) const {
        rules::OpponentSquares opponents;
        for (int other : order_)
            if (other != seat.id)
                for (int p : seats_[static_cast<size_t>(other)].positions)
                    opponents.push_back(board::GlobalSquareOf(Tables(), other, p));
        return rules::ComputerChoice(movable, v, seat.id, Tables(), opponents);
    }

    rules::Next Move(Seat& seat, int token, int v) {
        int& position = seat.positions[static_cast<size_t>(token)];
        position = rules::MoveTarget(position, v, o_.quickMode, seat.homePathOpen);

        bool captured = false;
        const int square = board::GlobalSquareOf(Tables(), seat.id, position);
        if (square != -1) {
            const bool safe = rules::IsSafe(Tables(), square);
            for (int other : order_)
                for (int& p : seats_[static_cast<size_t>(other)].positions) {
                    if (board::GlobalSquareOf(Tables(), other, p) != square || !rules::IsCaptured(safe, other == seat.id))
                        continue;
                    ++summary_.captures;
                    if (o_.quickMode) seat.homePathOpen = true;  // the first capture opens the home path
                    p = rules::kStart;
                    rules::ForgetOlderThrow(seat.lastTwo);
                    captured = true;
                }
        }
        const bool finished = position == rules::kFinal;
        if (finished) rules::ForgetOlderThrow(seat.lastTwo);
        const bool won = finished && rules::SeatHasWon(seat.positions, o_.quickMode);
        if (won && o_.quickMode) seat.positions.fill(rules::kFinal);  // the seat is out of play
        return rules::AfterMove(finished, won, captured, v);
    }

    const Options& o_;
    int number_;
    engine::Random& random_;
    Summary& summary_;
    std::ostream* log_;
    std::array<Seat, board::kSeats> seats_{};
    std::vector<int> order_;    // seat ids in play order
    std::vector<int> winners_;  // finishing order
    long throwsThisMatch_ = 0;
};

}  // namespace

void PlayRulesMatches(const Options& options, int firstMatch, int matches, engine::Random& random, Summary& summary,
                      std::ostream* throwLog) {
    for (int m = firstMatch; m < firstMatch + matches; ++m) Match(options, m, random, summary, throwLog).Play();
}

}  // namespace sim
