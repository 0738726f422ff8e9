/*
 * Plays whole matches on a bare match state and adds their throws, captures and finishing ranks to
 * a caller's summary. Each seat's policy becomes a chooser function once per run; a short-lived
 * object then plays one match, handing the token choices it is asked for to the chooser of the
 * seat on turn. Dice and random picks draw from one stream, so the order of draws fixes the
 * result, and matches played in sequence depend on those before them.
 */
#include "app/sim_rules.h"

#include "classic/computer_level.h"
#include "engine/random.h"

namespace sim {

namespace rules = classic_rules;

namespace {

// One match on the plain match state, each seat picking by its own chooser.
class Match {
public:
    Match(bool quick, const rules::HouseRules& house, const std::vector<TokenChooser>& choosers, int number,
          engine::Random& random, Summary& summary, std::ostream* log)
        : number_(number), random_(random), summary_(summary), log_(log),
          match_(rules::NewMatch(static_cast<int>(choosers.size()), quick, house)) {
        // Choosers come in play order but are looked up by seat id: if the order starts 2, 0, the
        // first chooser lands in slot 2 and the second in slot 0. Pointers are kept, not copies,
        // so the caller's vector must outlive the match.
        for (size_t k = 0; k < choosers.size(); ++k) choosers_[static_cast<size_t>(match_.order[k])] = &choosers[k];
    }

    void Play() {
        long throwsThisMatch = 0;
        const rules::PlayedMatch played = rules::PlayToTheEnd(
            match_, random_,
            [this](const rules::MatchState& m, const rules::TokenIds& movable, int v) {
                return (*choosers_[static_cast<size_t>(m.SeatOnTurn())])(m, movable, v);
            },
            [&](int seat, int v) {
                if (log_) *log_ << "match " << number_ << " throw " << ++throwsThisMatch << " seat " << seat << " value " << v << '\n';
            });
        summary_.throws += played.throws;
        summary_.captures += played.captures;
        // Ranks past 3 have no column in the 4 by 4 table, hence the second bound.
        for (size_t rank = 0; rank < match_.winners.size() && rank < 4; ++rank)
            ++summary_.finishes[static_cast<size_t>(match_.winners[rank])][rank];
        ++summary_.matches;
    }

private:
    int number_;
    engine::Random& random_;
    Summary& summary_;
    std::ostream* log_;
    rules::MatchState match_;
    std::array<const TokenChooser*, board::kSeats> choosers_{};  // by seat id
};

int LevelPick(rules::ComputerLevel level, const rules::MatchState& match, int thrown) {
    return rules::PickToken(level, match, thrown);
}

}  // namespace

TokenChooser ChooserFor(Policy policy, engine::Random& random) {
    switch (policy) {
        case Policy::First:
            return [](const rules::MatchState&, const rules::TokenIds& movable, int) { return movable.at[0]; };
        case Policy::Random:
            // When the dice share this generator, a pick here shifts the later throws. It is held
            // by reference and must outlive the chooser.
            return [&random](const rules::MatchState&, const rules::TokenIds& movable, int) {
                return movable.at[static_cast<size_t>(random.Range(0, static_cast<int>(movable.size)))];
            };
        case Policy::Computer:
            return [](const rules::MatchState& m, const rules::TokenIds&, int v) { return LevelPick(rules::ComputerLevel::Easy, m, v); };
        case Policy::Medium:
            return [](const rules::MatchState& m, const rules::TokenIds&, int v) { return LevelPick(rules::ComputerLevel::Medium, m, v); };
        case Policy::Hard:
            return [](const rules::MatchState& m, const rules::TokenIds&, int v) { return LevelPick(rules::ComputerLevel::Hard, m, v); };
    }
    return {};
}

void PlayRulesMatch(bool quick, const std::vector<TokenChooser>& choosers, int number, engine::Random& random,
                    Summary& summary, std::ostream* throwLog, const rules::HouseRules& house) {
    Match(quick, house, choosers, number, random, summary, throwLog).Play();
}

void PlayRulesMatches(const Options& options, int firstMatch, int matches, engine::Random& random, Summary& summary,
                      std::ostream* throwLog) {
    std::vector<TokenChooser> choosers;
    for (int k = 0; k < options.players; ++k) choosers.push_back(ChooserFor(SeatPolicy(options, k), random));
    // With firstMatch 5 and matches 3 this plays 5, 6 and 7.
    for (int m = firstMatch; m < firstMatch + matches; ++m)
        PlayRulesMatch(options.quickMode, choosers, m, random, summary, throwLog, options.house);
}

}  // namespace sim
