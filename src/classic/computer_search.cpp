#include "classic/computer_search.h"

#include <algorithm>
#include <vector>

namespace classic_rules {

namespace {

class Expectimax {
public:
    Expectimax(const MatchState& root, int throwsAhead, const EvaluationWeights& weights, long positionBudget)
        : weights_(weights), states_(ScratchStates()), budget_(positionBudget) {
        for (int seat : root.order) contenders_[static_cast<size_t>(seat)] = true;
        // Sized before the search starts: a deeper level must not move a shallower one's state.
        const size_t depths = 2 * static_cast<size_t>(std::max(0, throwsAhead)) + 2;
        if (states_.size() < depths) states_.resize(depths);
    }

    // The seat on turn moves with `thrown` (already remembered); `ahead` more throws follow.
    SeatValues Choose(const MatchState& match, int thrown, int ahead, size_t depth, int* pick = nullptr) {
        const TokenIds movable = MovableTokens(match, thrown);
        MatchState& next = Scratch(depth);
        if (movable.size == 0) {
            next = match;
            AdvanceTurn(next, AfterNoMove(match, thrown));
            return Continue(next, ahead, depth + 1);
        }
        const int seat = match.SeatOnTurn();
        // The tokens moved are the moving seat's (under Teams a partner's once all its own are home).
        const auto& positions = match.seats[static_cast<size_t>(MovingSeat(match))].positions;
        SeatValues best{};
        bool found = false;
        for (size_t i = 0; i < movable.size; ++i) {
            const int token = movable.at[i];
            if (SameAsEarlier(movable, i, positions)) continue;  // the same move again
            next = match;
            const MoveResult r = ApplyMove(next, token, thrown);
            AdvanceTurn(next, r.next);
            const SeatValues v = Continue(next, ahead, depth + 1);
            if (!found || v[static_cast<size_t>(seat)] > best[static_cast<size_t>(seat)]) {
                best = v;
                found = true;
                if (pick) *pick = token;
            }
        }
        return best;
    }

    // Whether the search judged more positions than its budget allows (its answer is then unfinished).
    bool overBudget() const { return budget_ >= 0 && judged_ > budget_; }

private:
    SeatValues Continue(const MatchState& match, int ahead, size_t depth) {
        if (ahead == 0 || match.Over()) {
            ++judged_;
            return Evaluate(match, contenders_, weights_);
        }
        if (overBudget()) return {};  // abandoned: the caller takes a shallower search's pick
        const std::array<double, 7> odds = ThrowOdds(match);
        SeatValues sum{};
        MatchState& thrown = Scratch(depth);
        for (int face = 1; face <= 6; ++face) {
            const double chance = odds[static_cast<size_t>(face)];
            if (chance == 0) continue;
            thrown = match;
            RecordThrow(thrown, face);
            const SeatValues v = Choose(thrown, face, ahead - 1, depth + 1);
            for (size_t s = 0; s < sum.size(); ++s) sum[s] += chance * v[s];
        }
        return sum;
    }

    static bool SameAsEarlier(const TokenIds& movable, size_t i, const std::array<int, board::kTokensPerSeat>& positions) {
        for (size_t j = 0; j < i; ++j)
            if (positions[static_cast<size_t>(movable.at[j])] == positions[static_cast<size_t>(movable.at[i])]) return true;
        return false;
    }

    // One state per depth, kept between choices so that copying a match reuses its storage.
    static std::vector<MatchState>& ScratchStates() {
        thread_local std::vector<MatchState> states;
        return states;
    }
    MatchState& Scratch(size_t depth) { return states_[depth]; }

    const EvaluationWeights& weights_;
    std::vector<MatchState>& states_;
    std::array<bool, board::kSeats> contenders_{};
    long budget_;
    long judged_ = 0;
};

}  // namespace

std::array<double, 7> ThrowOdds(const MatchState& match) {
    const ThrowFaces faces = ThrowFacesFor(match);
    std::array<double, 7> odds{};
    for (int face = faces.low; face <= faces.high; ++face) odds[static_cast<size_t>(face)] = 1.0 / (faces.high - faces.low + 1);
    return odds;
}

int SearchPick(const MatchState& match, int thrown, int throwsAhead, const EvaluationWeights& weights, long positionBudget) {
    int pick = -1;
    Expectimax search(match, throwsAhead, weights, positionBudget);
    search.Choose(match, thrown, throwsAhead, 0, &pick);
    if (!search.overBudget() || throwsAhead == 0) return pick;
    // Too large a tree for one frame: the search one throw shorter, whose tree is about a sixth
    // to a tenth of it, decides.
    return SearchPick(match, thrown, throwsAhead - 1, weights, positionBudget);
}

}  // namespace classic_rules
