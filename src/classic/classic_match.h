#pragma once
// A whole classic match as plain values, played with the rules of classic_rules: the seats and
// their tokens, the play order, the seat on turn and the finishing order. The rules-only
// simulator, the online server and the computer player's search play on it; the match scene keeps
// its own objects and calls the same rules. Nothing here draws, waits or allocates per move.
#include <array>
#include <functional>
#include <span>
#include <vector>

#include "classic/classic_rules.h"

namespace engine {
class Random;
}

namespace classic_rules {

struct SeatState {
    int id = 0;                                          // the seat (and its colour slot), 0..3
    std::array<int, board::kTokensPerSeat> positions{};  // each token's position index
    std::array<int, 2> lastTwo{-1, -1};                  // remembered throws, older first
    bool homePathOpen = true;                            // quick rules: opened by the first capture
};

struct MatchState {
    bool quick = false;
    HouseRules house;      // all off: the game's own rules
    bool thirdSix = false;  // Plain dice: the last throw was a third six, which moves nothing
    std::array<SeatState, board::kSeats> seats{};  // by seat id; only those in `order` or `winners` play
    std::vector<int> order;                        // seat ids still in play, in play order
    int turnIndex = 0;                             // the seat on turn: order[turnIndex]
    std::vector<int> winners;                      // finishing order; the last seat joins when it ends

    int SeatOnTurn() const { return order[static_cast<size_t>(turnIndex)]; }
    bool Over() const { return order.size() < 2; }
};

// A new match of 2 to 4 seats, seated as the game seats them (two players sit in opposite yards).
MatchState NewMatch(int players, bool quick);
// The same under house rules; Teams needs four seats and is dropped for fewer.
MatchState NewMatch(int players, bool quick, const HouseRules& house);

// The seat whose tokens the seat on turn moves: its own, or under Teams its partner's once all of
// its own are home.
int MovingSeat(const MatchState& match);

// The seat on turn throws: the value by the throw rule, remembered in its history (and under Plain
// dice `thirdSix` set when it is one).
int ThrowFor(MatchState& match, engine::Random& random);
// The faces the seat on turn's next throw may show (each equally likely), and a throw of one of
// them taken into its history: ThrowFor is the two with a random draw between.
ThrowFaces ThrowFacesFor(const MatchState& match);
void RecordThrow(MatchState& match, int value);

using TokenIds = SmallList<board::kTokensPerSeat>;
// The moving seat's tokens (ids 0..3, in id order) that may move with `thrown`: none after a
// third six; under Blocks none whose steps meet an opponent's block.
TokenIds MovableTokens(const MatchState& match, int thrown);
// What follows a throw that moves nothing: another throw after a six, except a third six.
Next AfterNoMove(const MatchState& match, int thrown);
// Under Blocks: a seat not on `seat`'s side has two or more tokens on ring square `square`.
bool OpponentBlockOn(const MatchState& match, int seat, int square);
// True when every token in `tokens` stands on one position: moving any is the same move.
bool AllOnOnePosition(const MatchState& match, const TokenIds& tokens);

struct MoveResult {
    int from = kStart;
    int to = kStart;
    int captures = 0;
    bool finished = false;  // the token reached the final square
    bool won = false;       // and with it the seat won
    Next next = Next::ChangeTurn;
};
// Moves token `token` of the moving seat by `thrown` (it must be movable): captures, the quick
// rules' home path, finishing. Under Teams `won` means the team has won, and a seat whose tokens
// are all home joins `winners` at once (its partner follows when the team wins). The turn itself
// moves on with AdvanceTurn.
MoveResult ApplyMove(MatchState& match, int token, int thrown);

// Passes the turn as `next` says: a further throw keeps it (never after a third six); a winner
// leaves the play order, and with one seat left the match is over (that seat ranked last). Under
// Teams a win ends the match: the winning pair first, then the others in play order.
void AdvanceTurn(MatchState& match, Next next);

// Teams: the finishing order once `winner`'s pair has won: the pair (the first home first), then
// the other pair (a seat already home first, else in play order). `winners` is the order so far.
std::vector<int> TeamFinishingOrder(const std::vector<int>& winners, int winner, const std::vector<int>& order);

// The global squares of every token of the seats in play not on `seat`'s side.
OpponentSquares OpponentSquaresOf(const MatchState& match, int seat);
// The computer chain's pick among `tokens` (movable, in id order) of the moving seat: a token id.
int ComputerPick(const MatchState& match, const TokenIds& tokens, int thrown);

// Plays the match to its end from where it stands: the seat on turn throws, a throw that moves
// nothing passes on, a single move (or moves that are all the same) is made by itself, and a real
// choice is asked of `choose` (it returns one of `movable`). `onThrow` hears every throw.
using TokenChooser = std::function<int(const MatchState& match, const TokenIds& movable, int thrown)>;
struct PlayedMatch {
    long throws = 0;
    long captures = 0;
};
PlayedMatch PlayToTheEnd(MatchState& match, engine::Random& random, const TokenChooser& choose,
                         const std::function<void(int seat, int thrown)>& onThrow = {});

// The board tables, built once and read-only after: shared by threads.
const board::BoardTables& SharedTables();

}  // namespace classic_rules
