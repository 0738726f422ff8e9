#include "challenge/level_solver.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "challenge/challenge_rules.h"
#include "challenge/level_file.h"

namespace challenge {

namespace {

constexpr int kFaces = 6;
// A chain of follow-up moves is longer than this only when it never ends (the level check
// rejects such levels; this keeps a bad level from hanging the solver).
constexpr int kMaxFollowUps = 256;
// States that depend on each other are iterated until their bounds are this close, or stand still.
constexpr double kPartTolerance = 1e-13;
constexpr int kMaxRounds = 100000;

// What a choice leads to: another state at rest (id >= 0), the end of the level, or a state past
// the throw ceiling, kept as the state with its budget cut to the ceiling.
constexpr int32_t kLost = -1;
constexpr int32_t WinWith(int stars) { return -1 - stars; }  // -2, -3, -4 for 1, 2, 3 stars
constexpr int32_t kFirstCut = -5;
constexpr int32_t CutAt(int32_t id) { return kFirstCut - id; }
constexpr bool IsCut(int32_t choice) { return choice <= kFirstCut; }
// The state a choice's value is read from, -1 for the end of the level.
constexpr int32_t TargetOf(int32_t choice) { return choice >= 0 ? choice : IsCut(choice) ? kFirstCut - choice : -1; }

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

template <class T>
size_t BytesOf(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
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
    size_t bytes() const { return BytesOf(keys_) + BytesOf(ids_); }
    // What the next growth would take on top, while the old table is still held.
    size_t grownBytes() const { return 2 * bytes(); }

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

// The lower and upper bound of a state's star odds.
struct Bounds {
    StarOdds low, high;
};
constexpr StarOdds kSureWin{1, 0, 0};

double Score(const StarOdds& odds, Play play) { return play == Play::ForStars ? odds.expectedStars() : odds.win(); }
// How far apart the bounds are, in the win and (for star play) in the stars.
double GapOf(const Bounds& b, Play play) {
    const double win = b.high.win() - b.low.win();
    return play == Play::ForStars ? std::max(win, b.high.expectedStars() - b.low.expectedStars()) : win;
}

// The values of one play over the graph, worked out part by part so that it can stop and go on.
struct ValueRun {
    Play play = Play::ForTheWin;
    std::vector<Bounds> values;
    bool begun = false;
    size_t part = 0, k = 0;
    bool inPart = false;
    int round = 0;
    double roundGap = 0;
    bool roundChanged = false;
};

// The graph of states at rest reachable from some roots, with the choices of every throw, and
// its strongly connected parts in the order their values can be worked out (successors first).
// Budgets above `ceiling` are cut to it (see IsCut).
class LevelGraph {
public:
    LevelGraph(const Challange& level, int ceiling, size_t memoryBytes)
        : diceCount_(level.dice_count), tokenCount_(static_cast<int>(level.tokens.size())), ceiling_(ceiling),
          memoryBytes_(memoryBytes) {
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
    bool loops() const { return loops_ || cut_; }
    bool cut() const { return cut_; }

    // Where moving `token` by `steps` from `from` ends, with the throws left after its chain of
    // follow-up moves: kLost, a win, the id of the state at rest after it, or that state cut.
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
        if (GoalMet(s.tokensNeeded)) return WinWith(StarsForWin(diceCount_, s.throwsLeft, 0));
        if (s.throwsLeft <= ceiling_) return Discover(s);
        s.throwsLeft = ceiling_;
        cut_ = true;
        return CutAt(Discover(s));
    }

    // The id of a state at rest, added (not yet explored) when new.
    int32_t Discover(const Packed& s) {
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

    void AddRoot(int32_t id) { roots_.push_back(id); }

    // The memory the tables take now, with what a growth and the values of one play will need.
    size_t bytes() const {
        return index_.bytes() + BytesOf(keys_) + BytesOf(visit_) + BytesOf(low_) + BytesOf(onStack_) +
               BytesOf(firstChoice_) + BytesOf(choiceCounts_) + BytesOf(choices_) + BytesOf(open_) + BytesOf(order_) +
               BytesOf(parts_) + calls_.capacity() * sizeof(Frame);
    }
    size_t peakBytes() const { return peakBytes_; }

    // Explores everything reachable from the roots (Tarjan's algorithm, without recursion), for
    // about `work` states; true when done.
    bool Explore(long& work) {
        for (;;) {
            if (calls_.empty()) {
                while (nextRoot_ < roots_.size() && visit_[static_cast<size_t>(roots_[nextRoot_])] >= 0) ++nextRoot_;
                if (nextRoot_ == roots_.size()) {
                    ReleaseExploration();
                    return true;
                }
                Enter(roots_[nextRoot_]);
            }
            while (!calls_.empty()) {
                if (work <= 0) return false;
                const int32_t v = calls_.back().state;
                const size_t vi = static_cast<size_t>(v);
                if (calls_.back().next < ChoicesEnd(v)) {
                    const int32_t w = TargetOf(choices_[calls_.back().next++]);
                    if (w < 0) continue;
                    const size_t wi = static_cast<size_t>(w);
                    if (visit_[wi] < 0) {
                        Enter(w);
                        --work;
                    } else if (onStack_[wi]) {
                        low_[vi] = std::min(low_[vi], visit_[wi]);
                    }
                    continue;
                }
                if (low_[vi] == visit_[vi]) ClosePart(v);
                calls_.pop_back();
                if (!calls_.empty()) {
                    const size_t ui = static_cast<size_t>(calls_.back().state);
                    low_[ui] = std::min(low_[ui], low_[vi]);
                }
            }
        }
    }

    // Works out the bounds of every explored state under `run.play` for about `work` states;
    // true when done. A part whose states depend on each other starts from 0 (low) and a sure
    // win (high) and is iterated until the two meet or stand still.
    bool Values(ValueRun& run, long& work) const {
        if (!run.begun) {
            run.values.assign(keys_.size(), {});
            run.begun = true;
        }
        while (run.part < parts_.size()) {
            if (work <= 0) return false;
            const Part& part = parts_[run.part];
            if (!part.cyclic) {
                const int32_t v = order_[part.begin];
                run.values[static_cast<size_t>(v)] = Value(v, run.play, run.values);
                ++run.part;
                --work;
                continue;
            }
            if (!run.inPart) {
                for (size_t k = part.begin; k < part.end; ++k) run.values[static_cast<size_t>(order_[k])].high = kSureWin;
                work -= static_cast<long>(part.end - part.begin) / 16;
                run.inPart = true;
                run.k = part.begin;
                run.round = 0;
            }
            while (run.k < part.end && work > 0) {
                const size_t v = static_cast<size_t>(order_[run.k++]);
                const Bounds next = Value(static_cast<int32_t>(v), run.play, run.values);
                Bounds& now = run.values[v];
                if (std::memcmp(&next, &now, sizeof(Bounds)) != 0) run.roundChanged = true;
                now = next;
                run.roundGap = std::max(run.roundGap, GapOf(now, run.play));
                --work;
            }
            if (run.k < part.end) return false;
            if (run.roundGap <= kPartTolerance || !run.roundChanged || ++run.round >= kMaxRounds) {
                ++run.part;
                run.inPart = false;
            } else {
                run.k = part.begin;
            }
            run.roundGap = 0;
            run.roundChanged = false;
        }
        return true;
    }

    // The bounds of one choice.
    static Bounds BoundsOf(int32_t choice, const std::vector<Bounds>& values) {
        if (choice >= 0) return values[static_cast<size_t>(choice)];
        if (IsCut(choice)) return {values[static_cast<size_t>(TargetOf(choice))].low, kSureWin};
        StarOdds odds;
        if (choice == WinWith(3)) odds.three = 1;
        if (choice == WinWith(2)) odds.two = 1;
        if (choice == WinWith(1)) odds.one = 1;
        return {odds, odds};
    }

    // The place of the best of `choices` under `play` by the lower (or upper) bounds; the first of equals.
    static size_t Best(const int32_t* choices, size_t count, Play play, const std::vector<Bounds>& values, bool high) {
        size_t best = 0;
        if (play == Play::Naive) return best;
        auto score = [&](size_t k) {
            const Bounds b = BoundsOf(choices[k], values);
            return Score(high ? b.high : b.low, play);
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
    struct Frame {
        int32_t state;
        uint32_t next;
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

    void Enter(int32_t v) {
        visit_[static_cast<size_t>(v)] = low_[static_cast<size_t>(v)] = counter_++;
        onStack_[static_cast<size_t>(v)] = 1;
        open_.push_back(v);
        Expand(v);
        calls_.push_back({v, firstChoice_[static_cast<size_t>(v)]});
        CheckMemory();
    }

    void ClosePart(int32_t v) {
        const size_t begin = order_.size();
        int32_t w;
        do {
            w = open_.back();
            open_.pop_back();
            onStack_[static_cast<size_t>(w)] = 0;
            order_.push_back(w);
        } while (w != v);
        const size_t vi = static_cast<size_t>(v);
        const bool cyclic = order_.size() - begin > 1 ||
                            std::any_of(choices_.begin() + firstChoice_[vi], choices_.begin() + ChoicesEnd(v),
                                        [v](int32_t c) { return TargetOf(c) == v; });
        parts_.push_back({begin, order_.size(), cyclic});
        loops_ = loops_ || cyclic;
    }

    // The tables only exploration needs are given back before the values take their room.
    void ReleaseExploration() {
        peakBytes_ = std::max(peakBytes_, bytes());
        for (auto* v : {&visit_, &low_, &open_}) std::vector<int32_t>().swap(*v);
        std::vector<uint8_t>().swap(onStack_);
        std::vector<Frame>().swap(calls_);
    }

    // The tables, their next growth and the values of one play must fit in the memory allowed.
    void CheckMemory() {
        const size_t now = bytes();
        peakBytes_ = std::max(peakBytes_, now);
        const size_t values = keys_.size() * sizeof(Bounds);  // the values of one play, made once explored
        if (now + index_.grownBytes() / 2 + values > memoryBytes_)
            throw SolverError("the level needs more than " + std::to_string(memoryBytes_ >> 20) + " MB (" +
                              std::to_string(keys_.size()) + " states explored)");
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

    Bounds Value(int32_t v, Play play, const std::vector<Bounds>& values) const {
        Bounds sum;
        const int32_t* choice = choices_.data() + firstChoice_[static_cast<size_t>(v)];
        for (uint8_t n : choiceCounts_[static_cast<size_t>(v)]) {
            if (n == 0) continue;
            const StarOdds low = BoundsOf(choice[Best(choice, n, play, values, false)], values).low;
            const StarOdds high = BoundsOf(choice[Best(choice, n, play, values, true)], values).high;
            sum.low.three += low.three / kFaces;
            sum.low.two += low.two / kFaces;
            sum.low.one += low.one / kFaces;
            sum.high.three += high.three / kFaces;
            sum.high.two += high.two / kFaces;
            sum.high.one += high.one / kFaces;
            choice += n;
        }
        return sum;
    }

    int diceCount_;
    int tokenCount_;
    int ceiling_;
    size_t memoryBytes_;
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
    std::vector<Frame> calls_;
    std::vector<int32_t> roots_;
    size_t nextRoot_ = 0;
    int32_t counter_ = 0;
    bool loops_ = false;
    bool cut_ = false;
    size_t peakBytes_ = 0;
};

// A token move to weigh at the start of a search (the hint's choices).
struct Mover {
    int token, from, steps;
};

// The search over raised ceilings: builds the graph, explores it, values it for each play and
// raises the ceiling while the bounds at the roots are further apart than kSettled.
class Search {
public:
    Search(const Challange& level, Packed start, std::vector<Mover> movers, std::vector<Play> plays, size_t memoryBytes)
        : level_(level), start_(start), movers_(std::move(movers)), plays_(std::move(plays)), memoryBytes_(memoryBytes) {
        std::vector<std::string> faults;
        CheckLevel(level, level.level, "level " + std::to_string(level.level), faults);
        if (!faults.empty()) throw SolverError(faults.front());
        if (static_cast<int>(level.tokens.size()) > kSolverMaxTokens)
            throw SolverError("level " + std::to_string(level.level) + ": more than " + std::to_string(kSolverMaxTokens) +
                              " tokens is beyond the solver");
        if (start.throwsLeft > kSolverMaxThrows)
            throw SolverError("a budget of more than " + std::to_string(kSolverMaxThrows) + " throws is beyond the solver");
        // No budget can pass this unless a token comes back onto an extra-dice square.
        long long ceiling = std::max(start.throwsLeft, level.dice_count);
        for (const Dices& d : level.dice) ceiling += static_cast<long long>(std::max(d.dice_value, 0)) * level.tokens.size();
        ceiling_ = static_cast<int>(std::min<long long>(std::max(ceiling, 1LL), kSolverMaxThrows));
    }

    // Does about `work` units; true when the answer is there. Throws SolverError.
    bool Advance(long work) {
        for (;;) {
            switch (phase_) {
                case Phase::Build: Build(); break;
                case Phase::Explore:
                    if (!graph_->Explore(work)) return false;
                    phase_ = Phase::Values;
                    run_ = ValueRun{plays_[0]};
                    break;
                case Phase::Values:
                    if (!graph_->Values(run_, work)) return false;
                    Collect();
                    if (++play_ < plays_.size()) {
                        run_ = ValueRun{plays_[play_]};
                        break;
                    }
                    run_ = ValueRun{};
                    if (gap_ <= kSettled) return true;
                    if (!graph_->cut() || ceiling_ >= kSolverMaxThrows)
                        throw SolverError("the odds do not settle within a budget of " + std::to_string(ceiling_) + " throws");
                    ceiling_ = std::min(2 * ceiling_, kSolverMaxThrows);
                    phase_ = Phase::Build;
                    break;
            }
        }
    }

    // The bounds at the start (no movers) or of each mover's choice, per play.
    const std::vector<std::vector<Bounds>>& results() const { return results_; }
    const LevelGraph* graph() const { return graph_.get(); }
    int ceiling() const { return ceiling_; }
    size_t peakBytes() const { return std::max(peakBytes_, graph_ ? graph_->peakBytes() : 0); }

private:
    enum class Phase { Build, Explore, Values };

    void Build() {
        if (graph_) peakBytes_ = std::max(peakBytes_, graph_->peakBytes());
        graph_.reset();
        graph_ = std::make_unique<LevelGraph>(level_, ceiling_, memoryBytes_);
        roots_.clear();
        if (movers_.empty()) {
            roots_.push_back(graph_->Discover(start_));
        } else {
            for (const Mover& m : movers_) roots_.push_back(graph_->Move(start_, m.token, m.from, m.steps));
        }
        for (int32_t r : roots_)
            if (TargetOf(r) >= 0) graph_->AddRoot(TargetOf(r));
        results_.assign(plays_.size(), {});
        play_ = 0;
        gap_ = 0;
        phase_ = Phase::Explore;
    }

    void Collect() {
        peakBytes_ = std::max(peakBytes_, graph_->bytes() + BytesOf(run_.values));
        std::vector<Bounds>& out = results_[play_];
        for (int32_t r : roots_) {
            out.push_back(LevelGraph::BoundsOf(r, run_.values));
            gap_ = std::max(gap_, GapOf(out.back(), plays_[play_]));
        }
    }

    const Challange& level_;
    Packed start_;
    std::vector<Mover> movers_;
    std::vector<Play> plays_;
    size_t memoryBytes_;
    int ceiling_ = 0;
    Phase phase_ = Phase::Build;
    std::unique_ptr<LevelGraph> graph_;
    std::vector<int32_t> roots_;
    ValueRun run_;
    size_t play_ = 0;
    double gap_ = 0;
    std::vector<std::vector<Bounds>> results_;
    size_t peakBytes_ = 0;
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

LevelSolution SolveLevel(const Challange& level, size_t memoryBytes) {
    const auto started = std::chrono::steady_clock::now();
    Search search(level, StartOf(level), {}, {Play::ForTheWin, Play::ForStars, Play::Naive}, memoryBytes);
    search.Advance(std::numeric_limits<long>::max());
    LevelSolution solution;
    solution.bestWin = search.results()[0][0].low.win();
    solution.bestStars = search.results()[1][0].low;
    solution.naive = search.results()[2][0].low;
    solution.states = search.graph()->stateCount();
    solution.loops = search.graph()->loops();
    solution.throwCeiling = search.ceiling();
    solution.bytes = search.peakBytes();
    solution.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return solution;
}

struct HintSearch::Work {
    std::vector<int> movers;
    std::unique_ptr<Search> search;
};

HintSearch::HintSearch(const Challange& level, const std::vector<TokenAt>& tokens, int throwsLeft, int tokensNeeded,
                       int diceValue, size_t memoryBytes)
    : work_(std::make_unique<Work>()) {
    token_ = FirstMovable(tokens, diceValue);
    status_ = Status::NoHint;
    if (token_ < 0) {
        why_ = "no token can move";
        return;
    }
    const int tokenCount = static_cast<int>(level.tokens.size());
    bool possible = static_cast<int>(tokens.size()) == tokenCount && tokensNeeded >= 1 && tokensNeeded <= tokenCount &&
                    throwsLeft >= 0 && tokenCount <= kSolverMaxTokens;
    for (const TokenAt& t : tokens) possible = possible && t.currentPositionIndex >= kYard && t.currentPositionIndex <= kFinalSquare;
    if (!possible) {
        why_ = "a state the level cannot be in";
        return;
    }
    Packed now;
    for (size_t i = 0; i < tokens.size(); ++i) now.positions[i] = tokens[i].currentPositionIndex;
    now.throwsLeft = throwsLeft;
    now.tokensNeeded = tokensNeeded;
    std::vector<Mover> movers;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const int steps = NormalMoveSteps(tokens[i].posIndex, tokens[i].currentPositionIndex, diceValue);
        if (steps == 0) continue;
        movers.push_back({static_cast<int>(i), tokens[i].currentPositionIndex, steps});
        work_->movers.push_back(static_cast<int>(i));
    }
    try {
        work_->search = std::make_unique<Search>(level, now, std::move(movers), std::vector<Play>{Play::ForTheWin}, memoryBytes);
        status_ = Status::Working;
    } catch (const SolverError& e) {
        why_ = e.what();
    }
}

HintSearch::~HintSearch() = default;

HintSearch::Status HintSearch::Advance(long work) {
    if (status_ != Status::Working) return status_;
    try {
        if (!work_->search->Advance(work)) return status_;
    } catch (const SolverError& e) {
        why_ = e.what();
        status_ = Status::NoHint;
        peakBytes_ = work_->search->peakBytes();
        work_->search.reset();
        return status_;
    }
    const std::vector<Bounds>& choices = work_->search->results()[0];
    // Best by the lower bounds (the first of equals), as Best picks among a throw's choices.
    size_t best = 0;
    for (size_t k = 1; k < choices.size(); ++k)
        if (choices[k].low.win() > choices[best].low.win() + 1e-12) best = k;
    token_ = work_->movers[best];
    status_ = Status::Found;
    peakBytes_ = work_->search->peakBytes();
    work_->search.reset();
    return status_;
}

size_t HintSearch::bytes() const { return work_->search ? work_->search->peakBytes() : peakBytes_; }

int BestTokenForThrow(const Challange& level, const std::vector<TokenAt>& tokens, int throwsLeft, int tokensNeeded,
                      int diceValue) {
    HintSearch search(level, tokens, throwsLeft, tokensNeeded, diceValue);
    search.Advance(std::numeric_limits<long>::max());
    return search.token();
}

}  // namespace challenge
