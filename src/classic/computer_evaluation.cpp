/*
 * Rates a match position for each contending seat as its lead over the other contenders. Evaluate
 * builds bit masks of the ring squares each seat can reach, Features turns tokens and masks into
 * numbers, and Score sums them with the weights from WeightsFor. The masks come from one table,
 * filled on first use by asking the rule functions, so a change to those rules carries over
 * without edits here. That table is the shared state, and it is only read once built.
 */
#include "classic/computer_evaluation.h"

#include "classic/house_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace classic_rules {

namespace {

// The same border MoveTarget draws with target > 50: from here on a token is off the shared ring
// and cannot be hit.
constexpr int kFirstHomePathPosition = 51;
// Divisor that brings walked squares to about 0..1. The weights were tuned on this scale, so
// changing it shifts the meaning of those applied to distances.
constexpr double kSquares = 56;
constexpr int kFaces = 6;

// Squares walked from the yard; a quick-rules token on the square before its start has just
// gone round again and counts as starting afresh.
double Progress(int position) { return position < 0 ? 0 : position + 1; }

// The ring squares some token of a seat lands on with each face of its next throw, and with each
// face of the throw a six gives it after moving (face 6 first, then this one).
struct Reach {
    // Indexed by face, with slot 0 unused; bit n stands for ring square n, so the ring must fit in
    // 64 bits. Tokens of one seat share a mask, so two that reach a square with the same face
    // count once.
    std::array<std::uint64_t, kFaces + 1> direct{}, afterSix{};
    // The chance that the seat's next throw lands on `square` (each path taken alone).
    double Chance(int square) const {
        // The square must be a ring square, since a negative shift is undefined. Callers drop yard
        // and home path tokens first.
        int direct1 = 0, after = 0;
        for (int face = 1; face <= kFaces; ++face) {
            direct1 += direct[static_cast<size_t>(face)] >> square & 1;
            after += afterSix[static_cast<size_t>(face)] >> square & 1;
        }
        // A direct face weighs 1/6 and a face after a six 1/36. A square reached by one of each
        // gets 6/36 + 1/36 = 7/36. The cap is needed because six direct faces already make 1.
        return std::min(1.0, direct1 / double(kFaces) + after / double(kFaces * kFaces));
    }
};
using LandingMasks = std::array<Reach, board::kSeats>;

// Where a token lands by each face, as CanMove, MoveTarget and GlobalSquareOf answer (-1: it
// cannot move or does not land on the ring), asked once for every argument they take: the
// evaluation reads it for every token of every position the search looks at.
class LandingTable {
public:
    LandingTable() {
        for (int leaveOnOne = 0; leaveOnOne < 2; ++leaveOnOne)
            for (int quick = 0; quick < 2; ++quick)
                for (int open = 0; open < 2; ++open)
                    for (int seat = 0; seat < board::kSeats; ++seat)
                        for (int p = kLowest; p <= kFinal; ++p)
                            for (int face = 1; face <= kFaces; ++face) {
                                HouseRules house;
                                house.leaveOnOne = leaveOnOne != 0;
                                const Key key{leaveOnOne != 0, quick != 0, open != 0, seat, p};
                                int square = -1;
                                // CanMove is asked first because MoveTarget returns a target even
                                // for a move that is not allowed.
                                const int target = CanMove(p, face, house) ? MoveTarget(p, face, quick != 0, open != 0) : kNoMove;
                                if (target != kNoMove) square = board::GlobalSquareOf(SharedTables(), seat, target);
                                // Home path squares and the finish are stored as -1 too, so the
                                // masks hold ring squares only.
                                At(key)[static_cast<size_t>(face)] =
                                    square >= 0 && square < board::kRingSquares ? static_cast<signed char>(square) : -1;
                                // Kept apart from the square, since a move along the home path has
                                // no ring square but still counts for mobility.
                                After(key)[static_cast<size_t>(face)] = target;
                            }
        for (int seat = 0; seat < board::kSeats; ++seat)
            for (int p = kLowest; p <= kFinal; ++p)
                square_[static_cast<size_t>(seat)][static_cast<size_t>(p - kLowest)] = board::GlobalSquareOf(SharedTables(), seat, p);
        // Packs the list search of IsSafe into one bit per square, so that Safe is a single shift.
        for (int square = 0; square < board::kRingSquares; ++square)
            if (IsSafe(SharedTables(), square)) safe_ |= std::uint64_t{1} << square;
    }
    int SquareOf(int seat, int p) const { return square_[static_cast<size_t>(seat)][static_cast<size_t>(p - kLowest)]; }
    bool Safe(int ringSquare) const { return safe_ >> ringSquare & 1; }
    // Every argument CanMove and MoveTarget take that changes their answer.
    struct Key {
        bool leaveOnOne, quick, open;
        int seat, position;
    };
    // The position is passed separately so a caller can ask about one the token has not reached
    // yet, as LandingsOf does for the throw after a six.
    static Key KeyOf(const MatchState& match, const SeatState& s, int p) {
        return {match.house.leaveOnOne, match.quick, s.homePathOpen, s.id, p};
    }
    // At serves both the constructor, which writes, and this reader, which hands out a const
    // reference.
    const std::array<signed char, kFaces + 1>& Of(const Key& key) const { return const_cast<LandingTable*>(this)->At(key); }
    // Where a face takes the token (MoveTarget), or kNoMove when it cannot move.
    int PositionAfter(const Key& key, int face) const {
        return const_cast<LandingTable*>(this)->After(key)[static_cast<size_t>(face)];
    }
    // Must differ from every target MoveTarget can give, kRingLast included, so a plain negative
    // test would not do.
    static constexpr int kNoMove = -100;

private:
    // Positions are stored as offsets from kRingLast, so no position, kStart included, may lie
    // below it; the offset would turn negative.
    static constexpr int kLowest = kRingLast;
    static constexpr size_t kPositions = kFinal - kLowest + 1;
    static size_t Index(const Key& k) {
        // Each field is one digit of a mixed-base number. Quick rules with the home path closed
        // and no leaving on a 1 give (0 * 2 + 1) * 2 + 0 = 2, then the seat and the position
        // offset follow. The array sizes below must match these factors.
        return (((static_cast<size_t>(k.leaveOnOne) * 2 + k.quick) * 2 + k.open) * board::kSeats + static_cast<size_t>(k.seat)) *
                   kPositions +
               static_cast<size_t>(k.position - kLowest);
    }
    std::array<signed char, kFaces + 1>& At(const Key& key) { return squares_[Index(key)]; }
    std::array<int, kFaces + 1>& After(const Key& key) { return after_[Index(key)]; }
    std::array<std::array<signed char, kFaces + 1>, 2 * 2 * 2 * board::kSeats * kPositions> squares_{};
    std::array<std::array<int, kFaces + 1>, 2 * 2 * 2 * board::kSeats * kPositions> after_{};
    std::array<std::array<int, kPositions>, board::kSeats> square_{};  // GlobalSquareOf
    std::uint64_t safe_ = 0;                                          // IsSafe, by ring square
};

const LandingTable& Landings() {
    // Built on the first call, and C++ guarantees that it happens once even if threads race to it.
    static const LandingTable table;
    return table;
}

LandingMasks LandingsOf(const MatchState& match) {
    const LandingTable& table = Landings();
    // A six gives the seat another throw, so a token can also land a six and one more face away.
    static const bool sixThrowsAgain = AfterMove(false, false, false, kFaces) == Next::ThrowAgain;
    LandingMasks masks{};
    auto add = [](std::array<std::uint64_t, kFaces + 1>& mask, const std::array<signed char, kFaces + 1>& squares) {
        // A square of -1 must be skipped, as it cannot be used as a shift count.
        for (int face = 1; face <= kFaces; ++face)
            if (const int square = squares[static_cast<size_t>(face)]; square >= 0) mask[static_cast<size_t>(face)] |= std::uint64_t{1} << square;
    };
    // Seats outside the play order keep empty masks and so threaten nobody.
    for (int seat : match.order) {
        const SeatState& s = match.seats[static_cast<size_t>(seat)];
        Reach& reach = masks[static_cast<size_t>(seat)];
        for (int p : s.positions) {
            if (p == kFinal) continue;
            add(reach.direct, table.Of(LandingTable::KeyOf(match, s, p)));
            if (!sixThrowsAgain) continue;
            // Only the token that took the six is followed further. A yard token comes out to 0
            // with the six, and a 3 then takes it to 3, so a token standing there is at risk with
            // chance 1/36.
            const int six = table.PositionAfter(LandingTable::KeyOf(match, s, p), kFaces);
            if (six != LandingTable::kNoMove && six != kFinal) add(reach.afterSix, table.Of(LandingTable::KeyOf(match, s, six)));
        }
    }
    return masks;
}

// The chance that some other seat's next throw lands on `square`, each seat's throw taken alone.
double HitChance(const MatchState& match, const LandingMasks& masks, int seat, int square) {
    // Multiplies the chances of being missed. Two opponents with 1/6 each leave 25/36, so the
    // result is 11/36, not 12/36.
    double escape = 1;
    for (int other : match.order)
        if (!SameSide(seat, other, match.house)) escape *= 1 - masks[static_cast<size_t>(other)].Chance(square);
    return 1 - escape;
}

// A safe square protects its tokens, unless the house rules take safety away.
bool Protected(const MatchState& match, const LandingTable& table, int ringSquare) {
    return !match.house.noSafeSquares && table.Safe(ringSquare);
}

// Goes over the seat's own tokens first, for progress and risk, then over the opponents' tokens
// for attack. The masks must come from the same match state, as the risk is read from the other
// seats' entries.
SeatFeatures Features(const MatchState& match, const LandingMasks& masks, int seat) {
    const LandingTable& table = Landings();
    const SeatState& s = match.seats[static_cast<size_t>(seat)];
    SeatFeatures f;
    // The starting values are the opposite ends of the scale, so the first token replaces them.
    double furthest = 0, hindmost = kSquares;
    for (int p : s.positions) {
        const double walked = Progress(p);
        hindmost = std::min(hindmost, walked);
        // Highest halfway round and zero at the ring's end: position 24 gives 25/56 * 26/56, about
        // 0.21, while position 50 gives 51/56 * 0 = 0.
        if (p != kStart && p < kFirstHomePathPosition) f.exposure += walked / kSquares * (kFirstHomePathPosition - walked) / kSquares;
        f.progress += walked / kSquares;
        // Favours one advanced token over several middling ones: walks of 40 and 0 square to 1600,
        // two walks of 20 to only 800, though the plain progress is equal.
        f.progressSquared += (walked / kSquares) * (walked / kSquares);
        furthest = std::max(furthest, walked);
        // Placed after the progress sums, so finished and yard tokens count in progress, leader
        // and trailing but not in the board features below.
        if (p == kFinal) {
            ++f.finished;
            continue;
        }
        if (p == kStart) continue;
        // Home path tokens are counted here as well, so they earn both onBoard and homePath.
        ++f.onBoard;
        if (p >= kFirstHomePathPosition) {
            ++f.homePath;
            continue;
        }
        const int square = table.SquareOf(seat, p);
        if (Protected(match, table, square)) {
            ++f.safeSquare;
            continue;
        }
        const double chance = HitChance(match, masks, seat, square);
        // The bare chance prices losing any token, the next line prices the distance lost: a
        // chance of 1/6 after 28 squares adds 0.167 here and 0.083 there.
        f.riskToken += chance;
        f.riskProgress += chance * walked / kSquares;
    }
    f.leader = furthest / kSquares;
    f.trailing = hindmost / kSquares;
    const Reach& reach = masks[static_cast<size_t>(seat)];
    for (int other : match.order) {
        if (SameSide(seat, other, match.house)) continue;
        for (int p : match.seats[static_cast<size_t>(other)].positions) {
            // The home path test also drops finished tokens. What is left stands on the ring, as
            // SquareOf and the shift in Chance need.
            if (p == kStart || p >= kFirstHomePathPosition) continue;
            const int square = table.SquareOf(other, p);
            // A capture is worth what it takes from the opponent, so the chance is scaled by how
            // far that token has walked.
            if (!Protected(match, table, square)) f.attack += reach.Chance(square) * Progress(p) / kSquares;
        }
    }
    f.homePathOpen = s.homePathOpen ? 1 : 0;
    // Over is tested first, so SeatOnTurn is asked only while the match is running.
    f.onTurn = !match.Over() && match.SeatOnTurn() == seat ? 1 : 0;
    // These products let the weights price danger and chances differently for the seat about to
    // throw. They need the finished sums, so they stay after both loops.
    f.riskOnTurn = f.onTurn * f.riskProgress;
    f.attackOnTurn = f.onTurn * f.attack;
    int movable = 0;
    // Counts faces, not tokens: a seat with all tokens in the yard scores 1/6, or 2/6 when a 1
    // also leaves.
    for (int face = 1; face <= kFaces; ++face)
        if (std::any_of(s.positions.begin(), s.positions.end(),
                        [&](int p) { return table.PositionAfter(LandingTable::KeyOf(match, s, p), face) != LandingTable::kNoMove; }))
            ++movable;
    f.mobility = movable / double(kFaces);
    return f;
}

double Score(const SeatFeatures& f, const EvaluationWeights& w) {
    // A plain weighted sum; drawbacks such as risk carry negative weights. The weights
    // bestOpponent and sharpness are left to Evaluate.
    return w.progress * f.progress + w.onBoard * f.onBoard + w.homePath * f.homePath + w.finished * f.finished +
           w.safeSquare * f.safeSquare + w.riskProgress * f.riskProgress + w.riskToken * f.riskToken +
           w.leader * f.leader + w.homePathOpen * f.homePathOpen + w.attack * f.attack +
           w.progressSquared * f.progressSquared + w.onTurn * f.onTurn + w.mobility * f.mobility +
           w.riskOnTurn * f.riskOnTurn + w.attackOnTurn * f.attackOnTurn + w.trailing * f.trailing +
           w.exposure * f.exposure;
}

// A contender in the finishing order has won, unless it is the seat ranked last when play ended.
bool HasWon(const MatchState& match, int seat) {
    const auto& w = match.winners;
    const auto at = std::find(w.begin(), w.end(), seat);
    if (at == w.end()) return false;
    // With winners {2, 0, 3} and the match over, seats 2 and 0 have won and 3 has not; while play
    // goes on, every listed seat has.
    return !(match.Over() && at == w.end() - 1);
}

}  // namespace

// Fields not named in a set keep the defaults of EvaluationWeights, and the designators must
// follow its declaration order to compile. Two seats or fewer use their own sets.
const EvaluationWeights& WeightsFor(bool quick, int seatsInPlay) {
    // Tuned by `ludo-computer-tuner` (docs/computer.md): coordinate search on self-play in the
    // rules engine, Hard against three Easy seats.
    static const EvaluationWeights classic{
        .progress = 1.4, .onBoard = 0.25, .homePath = 0, .finished = 0.6, .safeSquare = 0.075,
        .riskProgress = -0.7, .riskToken = -0.35, .leader = 0.2, .attack = 0.1, .progressSquared = 0.3,
        .trailing = -0.3, .exposure = -0.25, .bestOpponent = 0.4};
    static const EvaluationWeights quickRules{
        .progress = 1.25, .onBoard = 0.225, .homePath = 0.725, .finished = 0, .safeSquare = 0.0125,
        .riskProgress = -0.75, .riskToken = -0.2, .leader = 1.6, .homePathOpen = 0.7, .attack = 0.1,
        .progressSquared = 0.1, .bestOpponent = 0.175};
    static const EvaluationWeights classicTwo{
        .progress = 1.8, .onBoard = 0.35, .homePath = 0, .finished = 0.65, .safeSquare = 0.05,
        .riskProgress = -0.7, .riskToken = -0.4, .leader = 0.2, .progressSquared = 0.1, .mobility = 0.1,
        .trailing = -0.3, .exposure = -0.25};
    static const EvaluationWeights quickTwo{
        .progress = 1.05, .onBoard = 0.325, .homePath = 0.825, .finished = 0, .safeSquare = 0.0375,
        .riskProgress = -0.85, .riskToken = -0.35, .leader = 1.7, .homePathOpen = 0.8, .attack = 0.1,
        .progressSquared = 0.2, .onTurn = 0.05, .bestOpponent = 0.175};
    if (seatsInPlay <= 2) return quick ? quickTwo : classicTwo;
    return quick ? quickRules : classic;
}

// Builds the masks for this one call; Evaluate builds them once and shares them among the seats.
SeatFeatures FeaturesOf(const MatchState& match, int seat) { return Features(match, LandingsOf(match), seat); }

// Scores every contender first, then compares each with the rest, because a value depends on all
// the scores. Seats that are not contenders keep the value 0.
SeatValues Evaluate(const MatchState& match, const std::array<bool, board::kSeats>& contenders,
                    const EvaluationWeights& weights) {
    // Taken from the whole play order, so a seat that is no contender still counts as a threat to
    // the others.
    const LandingMasks masks = LandingsOf(match);
    SeatValues score{};
    for (int seat = 0; seat < board::kSeats; ++seat) {
        if (!contenders[static_cast<size_t>(seat)]) continue;
        // A seat that has won gets the fixed score, and its features are not computed.
        score[static_cast<size_t>(seat)] =
            HasWon(match, seat) ? kWinScore : Score(Features(match, masks, seat), weights);
    }
    SeatValues value{};
    for (int seat = 0; seat < board::kSeats; ++seat) {
        if (!contenders[static_cast<size_t>(seat)]) continue;
        double best = 0, sum = 0;
        int others = 0;
        for (int other = 0; other < board::kSeats; ++other) {
            if (other == seat || !contenders[static_cast<size_t>(other)]) continue;
            const double s = score[static_cast<size_t>(other)];
            // The first score is taken as it is, since scores can be negative and the initial 0
            // would beat them.
            best = others == 0 ? s : std::max(best, s);
            sum += s;
            ++others;
        }
        // Blends the strongest rival with the average one: scores 3, 2 and 1 at bestOpponent 0.4
        // give 0.4 * 3 + 0.6 * 2 = 2.4. With one rival both parts are equal and the weight cancels
        // out; with none, the test avoids dividing by zero.
        const double against = others == 0 ? 0 : weights.bestOpponent * best + (1 - weights.bestOpponent) * sum / others;
        const double lead = score[static_cast<size_t>(seat)] - against;
        // Flattens large leads while small ones pass nearly unchanged; the result stays within 1 /
        // sharpness either way. At sharpness 0.5 a lead of 1 becomes about 0.92 and a lead of 6
        // about 1.99. At 0 the plain lead is used, which also avoids the division.
        value[static_cast<size_t>(seat)] = weights.sharpness > 0 ? std::tanh(weights.sharpness * lead) / weights.sharpness : lead;
    }
    return value;
}

}  // namespace classic_rules
