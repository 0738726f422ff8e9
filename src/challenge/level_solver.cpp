#include "challenge/level_solver.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include "challenge/challenge_rules.h"
#include "challenge/level_file.h"

namespace challenge {

namespace {

constexpr int kFaces = 6;
constexpr size_t kMaxStates = 20'000'000;
// A chain of follow-up moves is longer than this only when it never ends (the level check
// rejects such levels; this keeps a bad level from hanging the solver).
constexpr int kMaxFollowUps = 256;

// What a choice leads to: another state at rest (id >= 0) or the end of the level.
constexpr int32_t kLost = -1;
constexpr int32_t WinWith(int stars) { return -1 - stars; }  // -2, -3, -4 for 1, 2, 3 stars

// A state at rest packed into 64 bits: 6 bits per token (its square + 1, the yard 0), then the
// tokens still needed (4 bits) and the throws left (12 bits).
struct Packed {
    std::array<int, kSolverMaxTokens> positions{};
    int throwsLeft = 0;
    int tokensNeeded = 0;
};

uint64_t Pack(const Packed& s, int tokenCount) {
    uint64_t key = 0;
    for (int i = 0; i < tokenCount; ++i) key |= static_cast<uint64_t>(s.positions[static_cast<size_t>(i)] + 1) << (6 * i);
    key |= static_cast<uint64_t>(s.tokensNeeded) << 48;
    key |= static_cast<uint64_t>(s.throwsLeft) << 52;
    return key;
}

Packed Unpack(uint64_t key, int tokenCount) {
    Packed s;
    for (int i = 0; i < tokenCount; ++i) s.positions[static_cast<size_t>(i)] = static_cast<int>((key >> (6 * i)) & 63) - 1;
    s.tokensNeeded = static_cast<int>((key >> 48) & 15);
    s.throwsLeft = static_cast<int>(key >> 52);
    return s;
}

// Open addressing from packed state to state id. No valid key has all bits set (a token square
// of 63 does not exist), so that marks an empty slot.
class StateIndex {
public:
    static constexpr uint64_t kEmpty = ~uint64_t{0};
    StateIndex() { Resize(1 << 12); }

    // The id of `key`, or `nextId` after storing it; `inserted` says which.
    int32_t FindOrAdd(uint64_t key, int32_t nextId, bool& inserted) {
        if ((size_ + 1) * 2 > keys_.size()) Resize(keys_.size() * 2);
        size_t at = Slot(key);
        while (keys_[at] != kEmpty) {
            if (keys_[at] == key) {
                inserted = false;
                return ids_[at];
            }
            at = (at + 1) & mask_;
        }
        keys_[at] = key;
        ids_[at] = nextId;
        ++size_;
        inserted = true;
        return nextId;
    }

private:
    size_t Slot(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask_; }
    void Resize(size_t capacity) {
        std::vector<uint64_t> oldKeys = std::move(keys_);
        std::vector<int32_t> oldIds = std::move(ids_);
        keys_.assign(capacity, kEmpty);
        ids_.assign(capacity, 0);
        mask_ = capacity - 1;
        for (size_t i = 0; i < oldKeys.size(); ++i) {
            if (oldKeys[i] == kEmpty) continue;
            size_t at = Slot(oldKeys[i]);
            while (keys_[at] != kEmpty) at = (at + 1) & mask_;
            keys_[at] = oldKeys[i];
            ids_[at] = oldIds[i];
        }
    }
    std::vector<uint64_t> keys_;
    std::vector<int32_t> ids_;
    size_t mask_ = 0, size_ = 0;
};

enum class Play { ForTheWin, ForStars, Naive };

// The graph of states at rest reachable from some roots, with the choices of every throw, and
// its strongly connected parts in the order their values can be worked out (successors first).
class LevelGraph {
public:
    explicit LevelGraph(const Challange& level) : diceCount_(level.dice_count), tokenCount_(static_cast<int>(level.tokens.size())) {
        std::vector<std::string> faults;
        CheckLevel(level, level.level, "level " + std::to_string(level.level), faults);
        if (!faults.empty()) throw SolverError(faults.front());
        if (tokenCount_ > kSolverMaxTokens)
            throw SolverError("level " + std::to_string(level.level) + ": more than " + std::to_string(kSolverMaxTokens) +
                              " tokens is beyond the solver");
        // What a move ending on each square meets there, worked out once.
        const std::vector<BoardElement> elements = ElementsOf(level);
        for (int square = 0; square <= kFinalSquare; ++square) {
            const SquareOutcome outcome = ResolveSquare(elements, square);
            Landing& l = squares_[static_cast<size_t>(square)];
            l.extraThrows = outcome.extraThrows;
            l.bomb = std::any_of(outcome.acting.begin(), outcome.acting.end(),
                                 [](const BoardElement& e) { return e.type == ElementType::Bomb; });
            l.followUp = outcome.handled;
            if (outcome.handled) l.followUpEnd = FollowUpEnd(outcome.takeOver->type, outcome.takeOver->value, square);
        }
    }

    int tokenCount() const { return tokenCount_; }
    size_t stateCount() const { return keys_.size(); }
    bool loops() const { return loops_; }

    // Where moving `token` by `steps` from `from` ends, with the throws left after its chain of
    // follow-up moves: kLost, a win, or the id of the state at rest after it.
    int32_t Move(Packed s, int token, int from, int steps) {
        int square = from + steps;
        for (int hop = 0;; ++hop) {
            if (hop > kMaxFollowUps) throw SolverError("a chain of follow-up moves never ends");
            const Landing& landing = squares_[static_cast<size_t>(square)];
            s.throwsLeft = BudgetAfterExtraThrows(s.throwsLeft, landing.extraThrows);
            if (landing.bomb) return kLost;  // the shake ends the level
            if (!landing.followUp) break;
            square = landing.followUpEnd;
        }
        s.positions[static_cast<size_t>(token)] = square;
        s.tokensNeeded = TokensNeededAfterMove(square, s.tokensNeeded);
        if (GoalMet(s.tokensNeeded)) return WinWith(StarsForWin(diceCount_, s.throwsLeft));
        return Discover(s);
    }

    // The id of a state at rest, added (not yet explored) when new.
    int32_t Discover(const Packed& s) {
        if (s.throwsLeft > kSolverMaxThrows)
            throw SolverError("the budget grows past " + std::to_string(kSolverMaxThrows) + " throws");
        if (keys_.size() >= kMaxStates) throw SolverError("more than " + std::to_string(kMaxStates) + " states");
        bool inserted = false;
        const uint64_t key = Pack(s, tokenCount_);
        const int32_t id = index_.FindOrAdd(key, static_cast<int32_t>(keys_.size()), inserted);
        if (inserted) {
            keys_.push_back(key);
            visit_.push_back(-1);
            low_.push_back(0);
            onStack_.push_back(0);
            firstChoice_.push_back(0);
            choiceCounts_.push_back({});
        }
        return id;
    }

    // Explores everything reachable from `root` (Tarjan's algorithm, without recursion).
    void Explore(int32_t root) {
        if (visit_[static_cast<size_t>(root)] >= 0) return;
        struct Frame {
            int32_t state;
            uint32_t next;
        };
        std::vector<Frame> calls;
        auto enter = [&](int32_t v) {
            visit_[static_cast<size_t>(v)] = low_[static_cast<size_t>(v)] = counter_++;
            onStack_[static_cast<size_t>(v)] = 1;
            open_.push_back(v);
            Expand(v);
            calls.push_back({v, firstChoice_[static_cast<size_t>(v)]});
        };
        enter(root);
        while (!calls.empty()) {
            const int32_t v = calls.back().state;
            const size_t vi = static_cast<size_t>(v);
            if (calls.back().next < ChoicesEnd(v)) {
                const int32_t w = choices_[calls.back().next++];
                if (w < 0) continue;
                const size_t wi = static_cast<size_t>(w);
                if (visit_[wi] < 0) enter(w);
                else if (onStack_[wi]) low_[vi] = std::min(low_[vi], visit_[wi]);
                continue;
            }
            if (low_[vi] == visit_[vi]) {  // v roots a strongly connected part: close it
                const size_t begin = order_.size();
                int32_t w;
                do {
                    w = open_.back();
                    open_.pop_back();
                    onStack_[static_cast<size_t>(w)] = 0;
                    order_.push_back(w);
                } while (w != v);
                const bool cyclic = order_.size() - begin > 1 || std::count(choices_.begin() + firstChoice_[vi],
                                                                           choices_.begin() + ChoicesEnd(v), v) > 0;
                parts_.push_back({begin, order_.size(), cyclic});
                loops_ = loops_ || cyclic;
            }
            calls.pop_back();
            if (!calls.empty()) {
                const size_t ui = static_cast<size_t>(calls.back().state);
                low_[ui] = std::min(low_[ui], low_[vi]);
            }
        }
    }

    // The star odds of every explored state under `play`.
    std::vector<StarOdds> Values(Play play) const {
        std::vector<StarOdds> values(keys_.size());
        for (const Part& part : parts_) {
            if (!part.cyclic) {
                const int32_t v = order_[part.begin];
                values[static_cast<size_t>(v)] = Value(v, play, values);
                continue;
            }
            // Values that depend on each other: iterate from zero up to the fixed point.
            for (int round = 0; round < 100000; ++round) {
                double change = 0;
                for (size_t k = part.begin; k < part.end; ++k) {
                    const int32_t v = order_[k];
                    const StarOdds next = Value(v, play, values);
                    change = std::max(change, std::abs(next.win() - values[static_cast<size_t>(v)].win()));
                    values[static_cast<size_t>(v)] = next;
                }
                if (change < 1e-15) break;
            }
        }
        return values;
    }

    // The odds of one choice.
    static StarOdds OddsOf(int32_t choice, const std::vector<StarOdds>& values) {
        if (choice >= 0) return values[static_cast<size_t>(choice)];
        StarOdds odds;
        if (choice == WinWith(3)) odds.three = 1;
        if (choice == WinWith(2)) odds.two = 1;
        if (choice == WinWith(1)) odds.one = 1;
        return odds;
    }

    // The place of the best of `choices` under `play` (the first of equals).
    static size_t Best(const int32_t* choices, size_t count, Play play, const std::vector<StarOdds>& values) {
        size_t best = 0;
        if (play == Play::Naive) return best;
        auto score = [&](size_t k) {
            const StarOdds odds = OddsOf(choices[k], values);
            return play == Play::ForTheWin ? odds.win() : odds.expectedStars();
        };
        double bestScore = score(0);
        for (size_t k = 1; k < count; ++k) {
            const double s = score(k);
            if (s > bestScore + 1e-12) {
                best = k;
                bestScore = s;
            }
        }
        return best;
    }

private:
    struct Part {
        size_t begin, end;
        bool cyclic;
    };
    // A square as a move ending there meets it: throws added, a bomb, or the follow-up move's end.
    struct Landing {
        int extraThrows = 0;
        bool bomb = false;
        bool followUp = false;
        int followUpEnd = 0;
    };

    uint32_t ChoicesEnd(int32_t v) const {
        uint32_t end = firstChoice_[static_cast<size_t>(v)];
        for (uint8_t n : choiceCounts_[static_cast<size_t>(v)]) end += n;
        return end;
    }

    // The choices of every face: the tokens that can move it, in token order, or the same tokens
    // again when none can. A state whose budget is spent has none: the level is lost.
    void Expand(int32_t v) {
        const Packed s = Unpack(keys_[static_cast<size_t>(v)], tokenCount_);
        firstChoice_[static_cast<size_t>(v)] = static_cast<uint32_t>(choices_.size());
        if (BudgetSpent(s.throwsLeft)) return;
        std::array<uint8_t, kFaces> counts{};
        for (int face = 1; face <= kFaces; ++face) {
            Packed thrown = s;
            --thrown.throwsLeft;
            uint8_t n = 0;
            for (int t = 0; t < tokenCount_; ++t) {
                const int at = s.positions[static_cast<size_t>(t)];
                const int steps = NormalMoveSteps(at, at, face);
                if (steps == 0) continue;
                const int32_t choice = Move(thrown, t, at, steps);
                choices_.push_back(choice);
                ++n;
            }
            if (n == 0) {  // a throw that moves nothing still spends one throw
                const int32_t next = Discover(thrown);
                choices_.push_back(next);
                n = 1;
            }
            counts[static_cast<size_t>(face - 1)] = n;
        }
        choiceCounts_[static_cast<size_t>(v)] = counts;
    }

    StarOdds Value(int32_t v, Play play, const std::vector<StarOdds>& values) const {
        StarOdds sum;
        const int32_t* choice = choices_.data() + firstChoice_[static_cast<size_t>(v)];
        for (uint8_t n : choiceCounts_[static_cast<size_t>(v)]) {
            if (n == 0) continue;
            const StarOdds odds = OddsOf(choice[Best(choice, n, play, values)], values);
            sum.three += odds.three / kFaces;
            sum.two += odds.two / kFaces;
            sum.one += odds.one / kFaces;
            choice += n;
        }
        return sum;
    }

    int diceCount_;
    int tokenCount_;
    std::array<Landing, kFinalSquare + 1> squares_;
    StateIndex index_;
    std::vector<uint64_t> keys_;
    std::vector<int32_t> visit_, low_;
    std::vector<uint8_t> onStack_;
    std::vector<uint32_t> firstChoice_;
    std::vector<std::array<uint8_t, kFaces>> choiceCounts_;
    std::vector<int32_t> choices_;
    std::vector<int32_t> open_;
    std::vector<int32_t> order_;
    std::vector<Part> parts_;
    int32_t counter_ = 0;
    bool loops_ = false;
};

Packed StartOf(const Challange& level) {
    Packed s;
    for (size_t i = 0; i < level.tokens.size() && i < s.positions.size(); ++i) s.positions[i] = level.tokens[i].token_pos;
    s.throwsLeft = level.dice_count;
    s.tokensNeeded = level.tokens_reachable;
    return s;
}

int FirstMovable(const std::vector<TokenAt>& tokens, int diceValue) {
    for (size_t i = 0; i < tokens.size(); ++i)
        if (NormalMoveSteps(tokens[i].posIndex, tokens[i].currentPositionIndex, diceValue) > 0) return static_cast<int>(i);
    return -1;
}

}  // namespace

LevelSolution SolveLevel(const Challange& level) {
    const auto started = std::chrono::steady_clock::now();
    LevelGraph graph(level);
    const int32_t start = graph.Discover(StartOf(level));
    graph.Explore(start);
    LevelSolution solution;
    const size_t s = static_cast<size_t>(start);
    solution.bestWin = graph.Values(Play::ForTheWin)[s].win();
    solution.bestStars = graph.Values(Play::ForStars)[s];
    solution.naive = graph.Values(Play::Naive)[s];
    solution.states = graph.stateCount();
    solution.loops = graph.loops();
    solution.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return solution;
}

int BestTokenForThrow(const Challange& level, const std::vector<TokenAt>& tokens, int throwsLeft, int tokensNeeded,
                      int diceValue) {
    const int first = FirstMovable(tokens, diceValue);
    if (first < 0) return -1;
    try {
        LevelGraph graph(level);
        if (static_cast<int>(tokens.size()) != graph.tokenCount() || tokensNeeded < 1 || tokensNeeded > graph.tokenCount() ||
            throwsLeft < 0)
            return first;
        for (const TokenAt& t : tokens)
            if (t.currentPositionIndex < kYard || t.currentPositionIndex > kFinalSquare) return first;
        Packed now;
        for (size_t i = 0; i < tokens.size(); ++i) now.positions[i] = tokens[i].currentPositionIndex;
        now.throwsLeft = throwsLeft;
        now.tokensNeeded = tokensNeeded;
        std::vector<int32_t> choices;
        std::vector<int> movers;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const int steps = NormalMoveSteps(tokens[i].posIndex, tokens[i].currentPositionIndex, diceValue);
            if (steps == 0) continue;
            choices.push_back(graph.Move(now, static_cast<int>(i), tokens[i].currentPositionIndex, steps));
            movers.push_back(static_cast<int>(i));
        }
        for (int32_t c : choices)
            if (c >= 0) graph.Explore(c);
        const std::vector<StarOdds> values = graph.Values(Play::ForTheWin);
        return movers[LevelGraph::Best(choices.data(), choices.size(), Play::ForTheWin, values)];
    } catch (const SolverError&) {
        return first;
    }
}

}  // namespace challenge
