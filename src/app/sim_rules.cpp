#include "app/sim_rules.h"

#include "classic/classic_match.h"
#include "engine/random.h"

namespace sim {

namespace rules = classic_rules;

namespace {

// One match on the plain match state; the first seat follows --policy, the others are computers.
class Match {
public:
    Match(const Options& o, int number, engine::Random& random, Summary& summary, std::ostream* log)
        : o_(o), number_(number), random_(random), summary_(summary), log_(log),
          match_(rules::NewMatch(o.players, o.quickMode, o.house)), firstSeat_(match_.order[0]) {}

    void Play() {
        while (!match_.Over()) rules::AdvanceTurn(match_, Turn());
        for (size_t rank = 0; rank < match_.winners.size() && rank < 4; ++rank)
            ++summary_.finishes[static_cast<size_t>(match_.winners[rank])][rank];
        ++summary_.matches;
    }

private:
    // One throw of the seat on turn and its move; returns what follows.
    rules::Next Turn() {
        const int seat = match_.SeatOnTurn();
        const int v = rules::ThrowFor(match_, random_);
        ++summary_.throws;
        ++throwsThisMatch_;
        if (log_) *log_ << "match " << number_ << " throw " << throwsThisMatch_ << " seat " << seat << " value " << v << '\n';

        const rules::TokenIds movable = rules::MovableTokens(match_, v);
        if (movable.size == 0) return rules::AfterNoMove(match_, v);
        int token = movable.at[0];
        if (movable.size > 1 && !rules::AllOnOnePosition(match_, movable)) {
            if (seat != firstSeat_ || o_.policy == Policy::Computer) token = rules::ComputerPick(match_, movable, v);
            else if (o_.policy == Policy::Random) token = movable.at[static_cast<size_t>(random_.Range(0, static_cast<int>(movable.size)))];
        }
        const rules::MoveResult r = rules::ApplyMove(match_, token, v);
        summary_.captures += r.captures;
        return r.next;
    }

    const Options& o_;
    int number_;
    engine::Random& random_;
    Summary& summary_;
    std::ostream* log_;
    rules::MatchState match_;
    int firstSeat_;
    long throwsThisMatch_ = 0;
};

}  // namespace

void PlayRulesMatches(const Options& options, int firstMatch, int matches, engine::Random& random, Summary& summary,
                      std::ostream* throwLog) {
    for (int m = firstMatch; m < firstMatch + matches; ++m) Match(options, m, random, summary, throwLog).Play();
}

}  // namespace sim
