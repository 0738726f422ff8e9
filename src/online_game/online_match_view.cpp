/*
 * Shows an online match on the offline game's board by playing the server's log entry by entry. A
 * mirror of the match is advanced by the log's own replay, and Step() turns each entry into a
 * roll, a move and a finish, holding back while an animation runs. When an entry does not fit, or
 * the log's beginning has changed, the board is laid out anew from the whole state. With all
 * entries shown, Step() offers the throw or move the server waits for; the player's touches only
 * go to the session, and the board follows the state that comes back.
 */
#include "online_game/online_match_view.h"

#include <algorithm>
#include <map>

#include "classic/offline_board_manager.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "online/match_log.h"
#include "shell/sound_manager.h"

namespace {

using classic_rules::MatchState;

OfflineGamePlayManager* Match() { return OfflineGamePlayManager::instance; }

void SetActiveIfPresent(engine::GameObject* obj, bool active) {
    if (obj) obj->SetActive(active);
}

void SetText(engine::GameObject* obj, const std::string& text) {
    if (auto* view = obj ? obj->GetComponent<engine::TextView>() : nullptr) view->text = text;
}

// One throw of the log on `m`, checked against the rules by the log's own replay; the tally gets
// its faces and `moved` where its token went. False when the entry does not fit the rules.
bool ReplayThrow(MatchState& m, const online::LogEntry& e, classic_rules::ThrowTally* tally,
                 classic_rules::MoveResult* moved) {
    if (m.Over()) return false;
    // ReplayEntry() changes `m` in place, so the copy is needed to tell the throw's faces, where
    // the token stood and whether the seat had won before.
    const MatchState before = m;
    const classic_rules::ThrowFaces faces = online::NextThrowFaces(before);
    // An empty answer means that the entry fitted. After a false the callers do not go on with `m`
    // but take the server's state.
    if (!online::ReplayEntry(m, e).empty()) return false;
    if (tally) tally->Add(e.seat, faces, e.value);
    // A throw that moved nothing has a token below zero and leaves `moved` as it was.
    if (moved && e.token >= 0) {
        const auto seat = static_cast<size_t>(e.seat);
        moved->from = before.seats[seat].positions[static_cast<size_t>(e.token)];
        moved->to = m.seats[seat].positions[static_cast<size_t>(e.token)];
        // True only for the entry that brings the win: the seat is among the winners now and was
        // not before.
        moved->won = std::find(m.winners.begin(), m.winners.end(), e.seat) != m.winners.end() &&
                     std::find(before.winners.begin(), before.winners.end(), e.seat) == before.winners.end();
    }
    return true;
}

// Compares what the board shows of a match. The seat on turn is asked for only while somebody is
// left in the order.
bool SamePlace(const MatchState& a, const MatchState& b) {
    if (a.order != b.order || a.winners != b.winners) return false;
    if (!a.order.empty() && a.SeatOnTurn() != b.SeatOnTurn()) return false;
    for (size_t s = 0; s < a.seats.size(); ++s)
        if (a.seats[s].positions != b.seats[s].positions || a.seats[s].lastTwo != b.seats[s].lastTwo ||
            a.seats[s].homePathOpen != b.seats[s].homePathOpen)
            return false;
    return true;
}

const online::SeatView* SeatOf(const online::RoomState& state, int seat) {
    for (const online::SeatView& info : state.seats)
        if (info.seat == seat) return &info;
    return nullptr;
}

}  // namespace

void OnlineMatchView::Begin(const online::RoomState& state) {
    OfflineGamePlayManager* match = Match();
    if (!match) return;
    match->ResetOfflineGamePlayThings();  // whatever was shown before
    OfflineBoardManager::playerSize = state.seatCount;
    OfflineBoardManager::boardSpriteIndex = 0;  // seat numbers are the board's colour slots
    OfflineGamePlayManager::currentGamePlayWithLocalOrComputer = OfflineGamePlayWithLocalOrComputer::WITH_LOCAL_PLAYER;
    OfflineGamePlayManager::offlineGamePlayMode = state.quick ? OfflineGamePlayMode::QUICK_MODE : OfflineGamePlayMode::CLASSIC_MODE;
    match->remote = this;
    // Step() and StateArrived() do nothing until this is set. Clearing endShown_ lets the winners'
    // panel come up again for a new match.
    active_ = true;
    endShown_ = false;
    OfflineBoardManager().SetBoard();
    for (const online::SeatView& info : state.seats)
        if (OfflinePlayerManager* seat = match->GetPlayer(info.seat)) SetText(seat->ProfileChild("Text_PlayerName"), info.name);
    PutBoardAt(state);
}

// Jumps to the end of the log without animation and drops whatever was under way. Used at the
// start, when the log's history has changed and when an entry does not fit.
void OnlineMatchView::PutBoardAt(const online::RoomState& state) {
    OfflineGamePlayManager* match = Match();
    if (!match) return;
    // Animations are stopped first, so that none of them moves a token after it has been placed
    // below.
    match->StopMakeTokenMoveCoroutine();
    match->CancelPendingTurnActions();
    match->StopMovableTokenAnimation();
    busy_ = false;
    stage_ = Stage::Idle;
    wait_ = 0;

    // The log replayed from the start gives the board and the Dice table; the server's own state
    // wins where they differ.
    mirror_ = classic_rules::NewMatch(state.seatCount, state.quick);
    // The replay adds each throw again, so without this the table would count them twice.
    match->throwTally.Clear();
    bool fits = true;
    // Stops at the first entry that does not fit; the tally then holds only the throws up to
    // there.
    for (const online::LogEntry& e : state.log)
        if (!(fits = ReplayThrow(mirror_, e, &match->throwTally, nullptr))) break;
    if (!fits || !SamePlace(mirror_, state.match)) {
        ++resyncs_;
        match->log().Warning("online: the server's match differs from its log replayed; shown as the server has it");
        mirror_ = state.match;
    }
    // The whole log counts as shown, so Step() animates only what comes later: after 12 entries it
    // goes on with state.log[12].
    shown_ = state.log.size();
    shownLog_ = state.log;
    // Forgets what was rolled and offered, so that a pending throw is rolled again and the dice or
    // tokens are offered anew.
    rolledN_ = 0;
    offeredN_ = -1;
    diceGivenFor_ = -1;

    OfflineBoardManager board;
    std::map<int, int> squares;  // squares whose tokens are laid out again, with a seat that has a token there
    for (int id = 0; id < board::kSeats; ++id) {
        OfflinePlayerManager* seat = match->GetPlayer(id);
        if (!seat || seat->myTokens.empty()) continue;
        const classic_rules::SeatState& s = mirror_.seats[static_cast<size_t>(id)];
        for (int t = 0; t < board::kTokensPerSeat; ++t) {
            const int p = s.positions[static_cast<size_t>(t)];
            board.SetTokenAtThePosition(id, t, p);
            if (OfflineTokenHandler* token = seat->myTokens[static_cast<size_t>(t)].get()) {
                // Undoes the shrinking and shifting of tokens that shared a square; those that
                // still share one are arranged again further down.
                token->gameObject().localScale = engine::Vec3::One();
                token->gameObject().localPosition = {};
                token->isTokenTogetherOnSameSquare = false;
            }
            // Places without a global position, below zero, are left out. Tokens on the same
            // square make one entry with the last seat found: seats 0 and 2 on square 14 leave
            // squares[14] = 2.
            if (int g = match->GetGlobalPosition(id, p); g >= 0) squares[g] = id;
        }
        seat->last2DiceValueArray = s.lastTwo;
        // Nobody removes a seat of an online room from here: a person who goes is played by the computer.
        SetActiveIfPresent(seat->ProfileChild("Button_RemovePlayerFromBoard"), false);
        // Only quick matches can block the home path; in a classic one it is open whatever
        // homePathOpen says.
        const bool blocked = state.quick && !s.homePathOpen;
        seat->isAllowToEnterTokenIntoHomePath = !blocked;
        SetActiveIfPresent(seat->myPathBlockImage.get(), blocked);
    }
    for (const auto& [square, seat] : squares) {
        // The turn is lent to a seat with a token on the square while that square is arranged;
        // TurnTo() at the end sets the real one if anybody is left in the order.
        OfflineGamePlayManager::currentPlayerTurn = match->GetPlayer(seat);
        match->CheckTokenOnSameSquare(square, false);
    }
    match->winPlayerList.clear();
    match->playerOnBoard.clear();
    for (int id : mirror_.order)
        if (OfflinePlayerManager* seat = match->GetPlayer(id)) match->playerOnBoard.push_back(seat);
    for (int id : mirror_.winners)
        if (OfflinePlayerManager* seat = match->GetPlayer(id)) {
            SetActiveIfPresent(seat->ProfileChild("Image_Win"), true);
            match->winPlayerList.push_back(seat);
        }
    // Comes last because TurnTo() looks for the seat's index in playerOnBoard, filled just above.
    if (!mirror_.order.empty()) TurnTo(mirror_.SeatOnTurn());
}

void OnlineMatchView::StateArrived() {
    if (!active_) return;
    const online::RoomState& state = session_.state();
    // A log that no longer starts with what was shown (another history) is put on the board anew.
    const size_t common = std::min(shownLog_.size(), state.log.size());
    // A log that has only grown passes: with 12 entries shown and 14 arrived, the first 12 are
    // compared, and Step() shows the other two. A shorter log, or a difference among those 12,
    // lays the board out again.
    if (state.log.size() < shownLog_.size() || !std::equal(shownLog_.begin(), shownLog_.begin() + static_cast<long>(common), state.log.begin()))
        PutBoardAt(state);
}

// Makes a seat the current one for the offline classes and hides the dice and arrows of the
// others. It does not make the seat's own dice touchable; ShowTurn() does that once the server
// waits for a throw.
void OnlineMatchView::TurnTo(int seatId) {
    OfflineGamePlayManager* match = Match();
    OfflinePlayerManager* seat = match ? match->GetPlayer(seatId) : nullptr;
    if (!seat) return;
    // Read before the turn is set below. ShowTurn() comes here on each idle step, and the tint
    // should be reset only on a real change.
    const bool changed = OfflineGamePlayManager::currentPlayerTurn.get() != seat;
    for (auto& ref : match->allPlayers) {
        OfflinePlayerManager* other = ref.get();
        if (!other || other == seat) continue;
        if (auto* dice = other->dice()) dice->SetTouchable(false);
        SetActiveIfPresent(other->diceObject(), false);
        match->DoTurnIndicatorAnimationForOfflineGamePlay(false, other->myTurnIndicatorArrowObj.get());
    }
    OfflineGamePlayManager::currentPlayerTurn = seat;
    const auto at = std::find(match->playerOnBoard.begin(), match->playerOnBoard.end(), OfflineGamePlayManager::SeatRef(seat));
    // A seat that is not in the list gets index 0.
    OfflineGamePlayManager::currentPlayerTurnIndex = at == match->playerOnBoard.end() ? 0 : static_cast<int>(at - match->playerOnBoard.begin());
    SetActiveIfPresent(seat->diceObject(), true);
    if (changed)
        if (auto* dice = seat->dice()) dice->SetTint(engine::Color::White());
}

// Nothing is rolled here: the dice start when the thrown value arrives in the state.
void OnlineMatchView::AskThrow() { session_.Throw(); }

void OnlineMatchView::AskMove(int tokenId) { session_.Move(tokenId); }

void OnlineMatchView::Refused() {
    // The touch was refused (out of turn, too late): offer again what the server still waits for.
    diceGivenFor_ = -1;
    // -1 equals no throw number, so the next ShowTurn() takes the same throw or move as not yet
    // offered.
    offeredN_ = -1;
}

// An entry takes several calls: the roll (Rolled), the move or the no-move notice (Moved), then
// FinishEntry() (Idle). busy_ holds the next stage back during an animation, wait_ for a set time.
// The pending throw, the turn and the end are looked at only when no entry is left to show.
void OnlineMatchView::Step(double dt, std::int64_t nowMs) {
    OfflineGamePlayManager* match = Match();
    if (!active_ || !match) return;
    const online::RoomState& state = session_.state();
    // Stands before the early returns so that the autoplay marks and the clock ring stay right
    // during animations too.
    ShowSeatMarks(state, nowMs);
    if (busy_) {
        // A roll or a move ended without reporting (stopped halfway): nothing is under way any more.
        bool underWay = match->isTokenMoving() || match->runningWalkBacks() > 0;
        for (auto& ref : match->allPlayers)
            if (OfflinePlayerManager* seat = ref.get(); seat && seat->dice() && seat->dice()->isRolling()) underWay = true;
        if (underWay) return;
        match->log().Warning("online: a shown throw or move ended unreported");
        // Without this a report that never comes would leave busy_ set and the match standing
        // still.
        busy_ = false;
    }
    if (wait_ > 0) {
        wait_ -= dt;
        if (wait_ > 0) return;
        wait_ = 0;
    }
    if (stage_ == Stage::Rolled) {
        stage_ = Stage::Moved;
        if (current_.token >= 0) {
            busy_ = true;
            // The target comes from the replay, so the animation heads for the square the rules
            // gave.
            match->StartMakeTokenMoveCoroutine(current_.seat, current_.token, moved_.to, current_.value);
            return;
        }
        if (OfflinePlayerManager* seat = match->GetPlayer(current_.seat)) seat->ShowNoMoveNotice(true);
        wait_ = kNoMoveSeconds;
        return;
    }
    if (stage_ == Stage::Moved) {
        stage_ = Stage::Idle;
        // There is no return after this, so the next entry can start in the same call.
        FinishEntry();
    }

    if (shown_ < state.log.size()) {
        // A copy, because the entry is needed over several calls while the session's state may
        // change.
        current_ = state.log[shown_];
        moved_ = {};
        // The mirror takes the whole entry now, ahead of the pictures; moved_ keeps the target for
        // the move that follows the roll.
        if (!ReplayThrow(mirror_, current_, &match->throwTally, &moved_)) {
            PutBoardAt(state);
            return;
        }
        for (auto& ref : match->allPlayers)
            if (ref) ref->ShowNoMoveNotice(false);
        TurnTo(current_.seat);
        stage_ = Stage::Rolled;
        // If throw 7 was rolled while its player was choosing a token, entry 7 arrives with the
        // choice and goes straight to the move on the next call.
        if (rolledN_ == current_.n) return;  // rolled already, while the server waited for the move
        rolledN_ = current_.n;
        if (OfflinePlayerManager* seat = match->GetPlayer(current_.seat))
            if (auto* dice = seat->dice()) {
                // Set before the call, so that an end reported at once would not be overwritten.
                busy_ = true;
                dice->ShowThrow(current_.value);
            }
        return;
    }

    // Reached only with all entries shown, so the last move is seen before the winners' panel.
    if (state.phase == "over") {
        if (!endShown_) ShowEnd(state);
        return;
    }
    if (state.phase != "playing") return;
    if (state.hasPending && rolledN_ != state.pendingN) {
        for (auto& ref : match->allPlayers)
            if (ref) ref->ShowNoMoveNotice(false);
        TurnTo(state.pendingSeat);
        // Keeps the number so that this throw is not rolled a second time when it comes as a log
        // entry.
        rolledN_ = state.pendingN;
        if (OfflinePlayerManager* seat = match->GetPlayer(state.pendingSeat))
            if (auto* dice = seat->dice()) {
                busy_ = true;
                dice->ShowThrow(state.pendingValue);
            }
        return;
    }
    ShowTurn(state);
}

void OnlineMatchView::FinishEntry() {
    OfflineGamePlayManager* match = Match();
    if (!match) return;
    // shown_ and shownLog_ grow together, and only after the entry's animation; StateArrived()
    // compares new logs with the latter.
    ++shown_;
    shownLog_.push_back(current_);
    // The board follows the replayed match where the move's own animation left it elsewhere (the
    // quick rules' win takes every token home).
    OfflineBoardManager board;
    const classic_rules::SeatState& s = mirror_.seats[static_cast<size_t>(current_.seat)];
    if (OfflinePlayerManager* seat = match->GetPlayer(current_.seat)) {
        // Only tokens standing elsewhere are placed; the others keep the layout the animation gave
        // them.
        for (int t = 0; t < board::kTokensPerSeat && t < static_cast<int>(seat->myTokens.size()); ++t)
            if (OfflineTokenHandler* token = seat->myTokens[static_cast<size_t>(t)].get();
                token && token->currentPositionIndex != s.positions[static_cast<size_t>(t)])
                board.SetTokenAtThePosition(current_.seat, t, s.positions[static_cast<size_t>(t)]);
        seat->last2DiceValueArray = s.lastTwo;
        if (moved_.won) {
            SetActiveIfPresent(seat->ProfileChild("Image_Win"), true);
            match->winPlayerList.push_back(seat);
            // From now on TurnTo() counts its index in the shorter list.
            std::erase(match->playerOnBoard, OfflineGamePlayManager::SeatRef(seat));
        }
    }
}

// Runs on each idle step while the match is played, so diceGivenFor_ and offeredN_ make sure that
// a throw or a choice is offered, with its vibration or animation, once.
void OnlineMatchView::ShowTurn(const online::RoomState& state) {
    OfflineGamePlayManager* match = Match();
    if (!match || !state.hasMatch || state.match.order.empty()) return;
    const int onTurn = state.match.SeatOnTurn();
    TurnTo(onTurn);
    OfflinePlayerManager* seat = match->GetPlayer(onTurn);
    // Other seats only get the turn shown; dice and tokens are offered for this player's own seat
    // alone.
    if (!seat || onTurn != state.you) return;
    // The number of the coming throw: with 12 entries in the log it is 13, and it stays 13 until
    // that throw is logged.
    const int throwNumber = static_cast<int>(state.log.size()) + 1;
    if (state.awaiting == "throw" && diceGivenFor_ != throwNumber) {
        diceGivenFor_ = throwNumber;
        if (auto* dice = seat->dice()) {
            dice->SetTint(engine::Color::White());
            dice->SetTouchable(true);
        }
        match->DoTurnIndicatorAnimationForOfflineGamePlay(true, seat->myTurnIndicatorArrowObj.get());
        if (SoundManager::instance) SoundManager::instance->DoVibration();
    } else if (state.awaiting == "move" && state.hasPending && state.pendingSeat == state.you && offeredN_ != state.pendingN) {
        offeredN_ = state.pendingN;
        OfflineDiceHandler::diceValue = state.pendingValue;
        std::vector<OfflineGamePlayManager::TokenRef> tokens;
        for (int t : state.movable)
            if (OfflineTokenHandler* token = match->GetToken(onTurn, t)) tokens.push_back(token);
        match->DoMovableTokenAnimation(tokens);
    }
}

void OnlineMatchView::ShowSeatMarks(const online::RoomState& state, std::int64_t nowMs) {
    OfflineGamePlayManager* match = Match();
    if (!match) return;
    const bool clockRuns = state.phase == "playing" && state.deadlineMs > 0 && state.hasMatch && !state.match.order.empty();
    // -1 equals no seat, so without a running clock no ring is shown.
    const int onTurn = clockRuns ? state.match.SeatOnTurn() : -1;
    for (int id = 0; id < board::kSeats; ++id) {
        OfflinePlayerManager* seat = match->GetPlayer(id);
        if (!seat) continue;
        const online::SeatView* info = SeatOf(state, id);
        SetActiveIfPresent(seat->ProfileChild("Text_Autoplay"), info && info->kind == "person" && info->autoplay);
        engine::GameObject* ring = seat->ProfileChild("Image_TurnClock");
        if (!ring) continue;
        // The ring runs down while the server waits for this seat; it is the server's clock that counts.
        const bool shows = id == onTurn && !busy_ && shown_ == state.log.size();
        // Also hidden during animations and while entries wait, when the board is still behind the
        // turn the clock belongs to.
        ring->SetActive(shows);
        if (!shows || !clockRing) continue;
        const double total = std::max(1, state.turnSeconds) * 1000.0;
        // The share of the turn left: 12000 ms of a 30-second turn give 0.4. The clamp covers a
        // deadline already past or further off than a whole turn.
        const double left = std::clamp(static_cast<double>(state.deadlineMs - nowMs) / total, 0.0, 1.0);
        // Rounds up, so the last piece stays until almost nothing is left: 0.2 of a step gives
        // 1.199 and so 1, while 0 gives 0.
        const int step = static_cast<int>(left * kClockSteps + 0.999);
        if (auto* image = ring->GetComponent<engine::ImageView>()) image->sprite = clockRing(step);
    }
}

void OnlineMatchView::ShowEnd(const online::RoomState& state) {
    OfflineGamePlayManager* match = Match();
    if (!match) return;
    // Step() comes by on each call once the match is over; this lets the panel open only once.
    endShown_ = true;
    for (int id : state.match.winners)
        if (OfflinePlayerManager* seat = match->GetPlayer(id)) SetActiveIfPresent(seat->ProfileChild("Image_Win"), true);
    // Both lists are built anew from the server's final match, before the panel opens; adding to
    // them would repeat winners that FinishEntry() has already put in.
    match->winPlayerList.clear();
    match->playerOnBoard.clear();
    for (int id : state.match.winners)
        if (OfflinePlayerManager* seat = match->GetPlayer(id)) match->winPlayerList.push_back(seat);
    for (int id : state.match.order)
        if (OfflinePlayerManager* seat = match->GetPlayer(id)) match->playerOnBoard.push_back(seat);
    for (int id = 0; id < board::kSeats; ++id)
        if (OfflinePlayerManager* seat = match->GetPlayer(id)) SetActiveIfPresent(seat->ProfileChild("Image_TurnClock"), false);
    match->ShowWinnersPanel();
    if (onShownToTheEnd) onShownToTheEnd();
}
