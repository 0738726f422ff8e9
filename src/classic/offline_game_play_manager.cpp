/*
 * Runs a classic match on the board from the first dice to the winners panel, asking classic_rules
 * what each throw and landing means. A finished roll arrives at CheckMovableToken, which picks the
 * token itself, leaves the choice to the computer logic or offers tokens to a person; the move
 * then runs in MakeTokenMove, whose end, or the last walk-back of KillToken, leads to the next
 * throw, the next turn or the end of the match. Walks and delays outlast the call that started
 * them, so they share actionGeneration_: CancelPendingTurnActions raises it, and a routine begun
 * under an older number gives no further turn. While remote is set, this code shows throws and
 * moves and reports them with Shown, and leaves their consequences to the remote side.
 */
#include "classic/offline_game_play_manager.h"

#include <algorithm>
#include <utility>

#include "board/global_storage.h"
#include "classic/classic_rules.h"
#include "classic/offline_board_manager.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_main_menu_canvas.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "shell/effects_manager.h"
#include "shell/quit_question.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

namespace {

// Takes a pointer to member, so the clip is read only once a SoundManager is known to exist;
// without one the call does nothing.
void PlayClip(engine::AudioClipPtr SoundManager::*clip) {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->*clip);
}

bool IsQuickMode() { return OfflineGamePlayManager::offlineGamePlayMode == OfflineGamePlayMode::QUICK_MODE; }

// Both conditions are needed: in a match among persons a seat gets its dice as a person, whatever
// its playerMode still says.
bool IsComputerSeat(const OfflinePlayerManager& seat) {
    return OfflineGamePlayManager::currentGamePlayWithLocalOrComputer ==
               OfflineGamePlayWithLocalOrComputer::WITH_COMPUTER_PLAYER &&
           seat.playerMode == OfflinePlayerMode::COMPUTER_PLAYER;
}

void SetActiveIfPresent(engine::GameObject* obj, bool active) {
    if (obj) obj->SetActive(active);
}

}  // namespace

// These statics outlive the manager object, so they need their own way back to the defaults. The
// instance pointer is not touched here; Awake and OnDestroy look after it.
void OfflineGamePlayManager::ResetStatics() {
    currentPlayerTurn = nullptr;
    currentPlayerTurnIndex = 0;
    currentGamePlayWithLocalOrComputer = OfflineGamePlayWithLocalOrComputer::NOT_PLAYING;
    offlineGamePlayMode = OfflineGamePlayMode::CLASSIC_MODE;
    computerLevel = classic_rules::ComputerLevel::Easy;
    currentTokenType = OfflineGamePlayTokenType::LOCATION_TYPE_TOKEN;
    makeTokenMoveCoroutineRef = {};
    houseRules = {};
}

// Builds a fresh snapshot for the rules code. Changing the snapshot changes no seat: the dice
// handler, for example, has to copy lastTwo back itself. Seat states come from allPlayers and are
// filed under playerId, while the turn order comes from playerOnBoard, so a seat that has left
// play still has its state in the view.
classic_rules::MatchState OfflineGamePlayManager::MatchView() const {
    classic_rules::MatchState view;
    view.quick = IsQuickMode();
    view.house = matchRules_;
    view.thirdSix = OfflineDiceHandler::thirdSix;
    for (auto& seatRef : allPlayers) {
        const OfflinePlayerManager* seat = seatRef.get();
        if (!seat || seat->playerId < 0 || seat->playerId >= board::kSeats) continue;
        classic_rules::SeatState& s = view.seats[static_cast<size_t>(seat->playerId)];
        s.id = seat->playerId;
        // Places for which the seat has no token read as standing in the yard.
        s.positions.fill(START_POSITION);
        for (size_t t = 0; t < seat->myTokens.size() && t < s.positions.size(); ++t)
            if (const OfflineTokenHandler* token = seat->myTokens[t].get()) s.positions[t] = token->currentPositionIndex;
        s.lastTwo = seat->last2DiceValueArray;
        s.homePathOpen = seat->isAllowToEnterTokenIntoHomePath;
    }
    view.order.reserve(board::kSeats);  // one allocation: the view is made several times a throw
    for (auto& seat : playerOnBoard)
        if (seat) view.order.push_back(seat->playerId);
    if (!winPlayerList.empty()) view.winners.reserve(board::kSeats);
    for (auto& seat : winPlayerList)
        if (seat) view.winners.push_back(seat->playerId);
    // The seat on turn, also when it has just left play, so that the view always has one.
    if (const OfflinePlayerManager* turn = currentPlayerTurn.get()) {
        // Example: with seats 0, 2 and 3 on the board and seat 1 just gone as winner, 1 is
        // appended and turnIndex becomes 3. turnIndex counts in view.order and can therefore
        // differ from currentPlayerTurnIndex.
        const auto at = std::find(view.order.begin(), view.order.end(), turn->playerId);
        if (at == view.order.end()) view.order.push_back(turn->playerId);
        view.turnIndex = static_cast<int>(std::find(view.order.begin(), view.order.end(), turn->playerId) - view.order.begin());
    }
    return view;
}

// Halves a duration at any speed other than Normal, so 0.5 becomes 0.25. It reads the rules copied
// at the start of the match, so the pace cannot change halfway.
double OfflineGamePlayManager::Paced(double seconds) const {
    return matchRules_.speed == classic_rules::TurnSpeed::Normal ? seconds : seconds / 2;
}

// Invoke and CancelInvoke find these two methods by name, so the strings here must stay the same
// as the ones used in those calls.
OfflineGamePlayManager::OfflineGamePlayManager() {
    DefineMethod("ChangeTurn", [this] { ChangeTurn(); });
    DefineMethod("DoCurrentPlayerTurnAgain", [this] { DoCurrentPlayerTurnAgain(); });
}

void OfflineGamePlayManager::Awake() {
    instance = this;
    currentTokenType = OfflineGamePlayTokenType::ROUND_TYPE_TOKEN;
}

// The pointer is cleared only while it is still this object's own; a newer manager that has
// already registered itself keeps its place.
void OfflineGamePlayManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// ---- setup and seats ----

void OfflineGamePlayManager::StartGame() {
    // Must be false before play begins, because CheckMovableToken, ChangeTurn and
    // DoCurrentPlayerTurnAgain return at once while it is set. The rules are copied just below, so
    // a later change to houseRules waits for the next StartGame.
    matchOver_ = false;
    // An online room plays the server's rules, which take no house rules yet.
    matchRules_ = remote ? classic_rules::HouseRules{} : houseRules;
    if (playerOnBoard.size() != board::kSeats) matchRules_.teams = false;  // two against two needs four seats
    throwTally.Clear();
    currentPlayerTurnIndex = 0;
    // The first turn is set by hand, since ChangeTurn would step on to the second seat. The index
    // counts in playerOnBoard while the seat comes from allPlayers, so the same seat must stand
    // first in both lists. It gets its dice as a person does, which fits seat 0 being the person
    // in a match against the computer.
    currentPlayerTurn = allPlayers.empty() ? SeatRef() : allPlayers[0];
    OfflinePlayerManager* seat = currentPlayerTurn.get();
    if (!seat) return;
    SetActiveIfPresent(seat->diceObject(), true);
    if (auto* dice = seat->dice()) dice->SetTouchable(true);
    DoTurnIndicatorAnimationForOfflineGamePlay(true, seat->myTurnIndicatorArrowObj.get());
    if (onWaitingForThrow) onWaitingForThrow();
}

// The id is used as an index, so allPlayers must be ordered by playerId. An id out of range gives
// null, as does an empty reference, and callers test for that.
OfflinePlayerManager* OfflineGamePlayManager::GetPlayer(int playerId) const {
    if (playerId < 0 || playerId >= static_cast<int>(allPlayers.size())) return nullptr;
    return allPlayers[static_cast<size_t>(playerId)].get();
}

// A bad seat id, a bad token id and an empty reference all come back as null, so MakeTokenMove
// needs a single test.
OfflineTokenHandler* OfflineGamePlayManager::GetToken(int playerId, int tokenId) const {
    OfflinePlayerManager* seat = GetPlayer(playerId);
    if (!seat || tokenId < 0 || tokenId >= static_cast<int>(seat->myTokens.size())) return nullptr;
    return seat->myTokens[static_cast<size_t>(tokenId)].get();
}

// A null arrow is ignored, so callers can pass whatever the seat holds. If the inner picture or
// its animator is missing, the arrow is still shown or hidden, just without movement.
void OfflineGamePlayManager::DoTurnIndicatorAnimationForOfflineGamePlay(bool flag, engine::GameObject* turnIndicatorArrow) {
    if (!turnIndicatorArrow) return;
    engine::GameObject* arrow = turnIndicatorArrow->Find("Image_ArrowTurnIndicator");
    engine::Animator* animator = arrow ? arrow->GetComponent<engine::Animator>() : nullptr;
    if (flag) {
        turnIndicatorArrow->SetActive(true);
        if (animator) animator->Play("OfflineGamePlayTurnIndicatorArrow");
    } else {
        turnIndicatorArrow->SetActive(false);
        if (animator) animator->Stop();
    }
}

// ---- token choice ----

void OfflineGamePlayManager::CheckMovableToken() {
    // A throw ends in one of four ways: with no movable token the next step is scheduled, a choice
    // that makes no difference is tapped at once, a computer seat chooses, or a person is offered
    // the tokens. In the last case nothing is scheduled, and the match waits for a touch.
    OfflinePlayerManager* seat = currentPlayerTurn.get();
    if (!seat || matchOver_) return;
    if (remote) {  // what the throw allows is the server's to say
        remote->Shown();
        return;
    }
    const int v = OfflineDiceHandler::diceValue;
    log().Info("Into CheckMovableToken, dice " + std::to_string(v));

    const classic_rules::MatchState view = MatchView();
    // Under Teams a seat with all its tokens home moves its partner's.
    const OfflinePlayerManager* mover = GetPlayer(classic_rules::MovingSeat(view));
    // The ids index the tokens of the mover, not those of the seat on turn. Looking them up on the
    // seat on turn would, under Teams, pick tokens that are already home.
    const classic_rules::TokenIds ids = classic_rules::MovableTokens(view, v);
    std::vector<TokenRef> movable;
    movable.reserve(ids.size);
    for (int id : std::span<const int>(ids))
        if (mover && id < static_cast<int>(mover->myTokens.size()) && mover->myTokens[static_cast<size_t>(id)])
            movable.push_back(mover->myTokens[static_cast<size_t>(id)]);

    // The delay leaves time to see the throw and the notice. The step is scheduled by name so that
    // CancelPendingTurnActions can still withdraw it, for example when the seat is removed
    // meanwhile.
    if (movable.empty()) {
        seat->ShowNoMoveNotice(true);
        Invoke(classic_rules::AfterNoMove(view, v) == classic_rules::Next::ThrowAgain ? "DoCurrentPlayerTurnAgain" : "ChangeTurn",
               Paced(kNoMoveDelay));
        return;
    }
    // All movable tokens belong to one seat, so equal position indexes mean the same square and
    // either token gives the same result. Tokens on 12 and 12 are settled by tapping the first;
    // tokens on 12 and 20 are a real choice.
    const int first = movable.front()->currentPositionIndex;
    const bool allOnOnePosition = std::all_of(movable.begin(), movable.end(),
                                              [first](const TokenRef& t) { return t->currentPositionIndex == first; });
    if (movable.size() == 1 || allOnOnePosition) {
        movable.front()->TokenTapped();
    } else if (seat->playerMode == OfflinePlayerMode::COMPUTER_PLAYER) {
        offlineComputerPlayerLogicManagerObj.CheckComputerTokenMovePosibilities(std::move(movable));
    } else {
        DoMovableTokenAnimation(movable);
    }
}

// Offers tokens to a person: full size, touchable, with a turning chip and bouncing pictures. The
// tweens loop for ever, so each offer has to be ended by StopMovableTokenAnimation.
void OfflineGamePlayManager::DoMovableTokenAnimation(const std::vector<TokenRef>& tokens) {
    for (auto& ref : tokens) {
        OfflineTokenHandler* token = ref.get();
        if (!token) continue;
        token->gameObject().localScale = engine::Vec3::One();
        token->SetTouchable(true);
        if (engine::GameObject* chip = token->tokenAnimChip.get()) {
            // An earlier turn is cancelled and the angle zeroed first, so that a repeated offer
            // starts from rest and does not run two loops on one chip.
            tweens().Cancel(*chip);
            chip->localEulerAngles = {};
            chip->SetActive(true);
            tweens().RotateZ(*chip, 180, kChipTurnSeconds).SetLoopForever();
        }
        // A gentle bounce of the pictures; the token object, its offset and its touch area stay put.
        for (size_t i = 0; i < std::size(OfflineTokenHandler::kSpriteNames); ++i)
            if (engine::GameObject* part = token->SpritePart(i))
                tweens().MoveLocal(*part, {0, kOfferBounceHeight, 0}, kOfferBounceSeconds).SetEase(engine::Ease::UpAndDown).SetLoopForever();
    }
}

// Cancelling a bounce leaves a picture at whatever height it had reached, so each one is also put
// back to zero.
void OfflineGamePlayManager::EndOfferBounce(OfflineTokenHandler& token) {
    for (size_t i = 0; i < std::size(OfflineTokenHandler::kSpriteNames); ++i)
        if (engine::GameObject* part = token.SpritePart(i)) {
            // The chip's tweens are left alone here, because StopMovableTokenAnimation cancels
            // them itself; its position is reset like the others.
            if (part != token.tokenAnimChip.get()) tweens().Cancel(*part);
            part->localPosition = {};
        }
}

// Goes over every token of the seat rather than only the offered ones, so it needs no record of
// the offer and can be called when none is running, as ShowWinnersPanel does.
void OfflineGamePlayManager::StopMovableTokenAnimation() {
    OfflinePlayerManager* turn = currentPlayerTurn.get();
    if (!turn) return;
    auto stopOffer = [this](OfflinePlayerManager& seat) {
        const std::vector<TokenRef> tokens = seat.myTokens;  // a re-layout may not change the seat's list
        for (auto& ref : tokens) {
            OfflineTokenHandler* token = ref.get();
            if (!token) continue;
            token->SetTouchable(false);
            if (engine::GameObject* chip = token->tokenAnimChip.get()) {
                tweens().Cancel(*chip);
                chip->SetActive(false);
                chip->localEulerAngles = {};
            }
            EndOfferBounce(*token);
            // A token enlarged for the offer goes back to its shared-square size.
            if (token->isTokenTogetherOnSameSquare && token->currentPositionIndex != FINAL_POSITION)
                CheckTokenOnSameSquare(GetGlobalPosition(seat.playerId, token->currentPositionIndex), false);
        }
    };
    stopOffer(*turn);
    // Under Teams the seat on turn may have been offered its partner's tokens.
    if (matchRules_.teams)
        if (OfflinePlayerManager* partner = GetPlayer(classic_rules::PartnerOf(turn->playerId))) stopOffer(*partner);
}

// ---- token movement ----

void OfflineGamePlayManager::StartMakeTokenMoveCoroutine(int playerId, int tokenId, int tokenToReachPositionIndex,
                                                         int stepToMoveToken) {
    // The handle is kept so that StopMakeTokenMoveCoroutine can end the walk; a move that reaches
    // its end clears it again.
    makeTokenMoveCoroutineRef = StartRoutine(MakeTokenMove(playerId, tokenId, tokenToReachPositionIndex, stepToMoveToken));
}

// Moves a token in three stages: its position jumps to the target at once, the picture walks there
// square by square, and then the landing is resolved. The target index alone decides where the
// token stands, and the step count only how far the picture walks, so the caller must pass two
// values that agree.
engine::Routine OfflineGamePlayManager::MakeTokenMove(int playerId, int tokenId, int tokenToReachPositionIndex,
                                                      int stepToMoveToken) {
    const int generation = actionGeneration_;
    const TokenRef token = GetToken(playerId, tokenId);
    const SeatRef seat = GetPlayer(playerId);
    if (!token || !seat) co_return;
    // KillToken reads this in quick mode to open the home path of the seat whose token made the
    // capture, which under Teams need not be the seat on turn.
    movingSeat_ = seat;
    // Has to be asked after each wait: while the routine sleeps the token or seat may be
    // destroyed, or the turn cancelled, and then nothing more of this move may happen.
    auto stillWanted = [&] { return token && seat && generation == actionGeneration_; };

    engine::GameObject& tokenObject = token->gameObject();
    // From here on there are two positions: this local one follows the picture, while
    // currentPositionIndex already holds the target.
    int tempTokenPositionIndex = token->currentPositionIndex;
    const int fromWhereTokenDepartedPositionIndexForCheckBreakLoopOrNot = tempTokenPositionIndex;
    // Every check from now on sees the token at its target.
    token->currentPositionIndex = tokenToReachPositionIndex;
    log().Info("Into MakeTokenMove: seat " + std::to_string(playerId) + " token " + std::to_string(tokenId) + " " +
               std::to_string(tempTokenPositionIndex) + " -> " + std::to_string(tokenToReachPositionIndex));

    // The token leaves its group at full size and the others are laid out anew. This works because
    // currentPositionIndex has already changed, so the search of the old square no longer finds
    // the leaving token. Of three tokens two remain, and they grow from 10/13 to 11/13 of full
    // size.
    if (fromWhereTokenDepartedPositionIndexForCheckBreakLoopOrNot != START_POSITION && token->isTokenTogetherOnSameSquare) {
        token->isTokenTogetherOnSameSquare = false;
        tokenObject.localPosition = {};
        tokenObject.localScale = engine::Vec3::One();
        GiveTokenSortingLayerAtTokenMoveTime(tokenObject, "TSL_9");
        CheckTokenOnSameSquare(GetGlobalPosition(playerId, fromWhereTokenDepartedPositionIndexForCheckBreakLoopOrNot), false);
    }

    co_await engine::Wait(Paced(kPauseBeforeFirstStep));
    if (!stillWanted()) co_return;
    GiveTokenSortingLayerAtTokenMoveTime(tokenObject, "HighestLayer");

    int moveValue = 0;
    while (moveValue < stepToMoveToken) {
        // The ring's last square is followed by index 0, not by the next higher number, so a token
        // sent round again carries on along its own path from the beginning.
        const int next = tempTokenPositionIndex == CIRCULAR_ROUND_LAST_POSITION ? 0 : tempTokenPositionIndex + 1;
        // Keeps the path lookup below within range. The step is still counted, since otherwise the
        // loop would never end.
        if (next > FINAL_POSITION) {  // no valid target leads here
            ++moveValue;
            continue;
        }
        // The walk moves the root, while the token object's own local position is kept for the
        // offset on a shared square, so the two movements do not mix.
        engine::GameObject& root = token->tokenRoot();
        engine::Vec3 to = seat->myLocalPath[static_cast<size_t>(next)];
        tempTokenPositionIndex = next;
        // Example: in quick mode with the home path closed, a four from 49 shows 50, the ring's
        // last square, 0 and 1. With the path open the picture goes from 50 to 51 and on up the
        // home path.
        if (next == 51 && IsQuickMode() && !seat->isAllowToEnterTokenIntoHomePath) {
            // Home path still closed: round the ring again through the square before the start.
            const int ringSquare = GetGlobalPosition(playerId, CIRCULAR_ROUND_LAST_POSITION);
            // That square is taken from the shared board table instead of the seat's path. Without
            // the storage ringSquare is -1 and must not be used as an index, so the picture then
            // stays put for this step while the count goes on.
            to = GlobalStorage::instance ? GlobalStorage::instance->globalPositions[ringSquare] : root.localPosition;
            tempTokenPositionIndex = CIRCULAR_ROUND_LAST_POSITION;
            log().Info("Into MakeTokenMove: home path closed, going round again");
        }
        if (InstantMoves()) {
            root.localPosition = to;  // no walk: straight to each square, the last one shown
        } else {
            tokenObject.localScale = engine::Vec3::Uniform(kWalkingScale);
            tweens().MoveLocal(root, to, Paced(kStepTweenSeconds));
            PlayClip(&SoundManager::tokenMove);
            co_await engine::Wait(Paced(kStepSeconds));
            if (!stillWanted()) co_return;
        }
        if (fromWhereTokenDepartedPositionIndexForCheckBreakLoopOrNot == START_POSITION) break;  // out of the yard: one step
        ++moveValue;
    }

    GiveTokenSortingLayerAtTokenMoveTime(tokenObject, "TSL_9");
    tokenObject.localScale = engine::Vec3::One();
    // The moved token is found on the square too, so this call also draws it, alone or in a group.
    // The result is true when at least one walk-back has been started.
    const bool captured = CheckTokenOnSameSquare(GetGlobalPosition(playerId, token->currentPositionIndex), true);
    const bool finished = token->currentPositionIndex == FINAL_POSITION;
    const bool seatDone = finished && seat->CheckIsAllTokenAtFinalPosition();
    // seatDone concerns this seat's tokens alone, won decides whether its play is over. They
    // differ only under Teams, where a seat that is home plays on until its partner is home as
    // well.
    bool won = seatDone;
    if (seatDone && matchRules_.teams) {
        // The first of the pair home ranks first; the team wins with its partner.
        if (std::find(winPlayerList.begin(), winPlayerList.end(), seat) == winPlayerList.end()) winPlayerList.push_back(seat);
        const OfflinePlayerManager* partner = GetPlayer(classic_rules::PartnerOf(playerId));
        won = partner && classic_rules::SeatHasWon(partner->TokenPositions(), false);  // all four home
    }
    // Kept as one value, so that the branches below share a single answer to who throws next.
    const classic_rules::Next next = classic_rules::AfterMove(finished, won, captured, OfflineDiceHandler::diceValue);

    // Online the move is only shown: the effects play, but no turn is given and no winner declared
    // here. Shown must be reported once per move, either here or by the last walk-back.
    if (remote) {
        if (finished) {
            PlayClip(&SoundManager::tokenReachFinalPosition);
            if (EffectsManager::instance) EffectsManager::instance->PlayPlayerWinEffect(seat->myTokensColor, tokenObject.position());
        }
        makeTokenMoveCoroutineRef = {};
        // After a capture the last walk-back reports the move shown.
        if (!captured) remote->Shown();
        co_return;
    }
    if (finished) {
        PlayClip(&SoundManager::tokenReachFinalPosition);
        if (EffectsManager::instance) EffectsManager::instance->PlayPlayerWinEffect(seat->myTokensColor, tokenObject.position());
        // The remembered throws belong to the seat on turn, also when the finished token was its
        // partner's. A capture shortens the same memory in CheckTokenOnSameSquare.
        if (OfflinePlayerManager* turn = currentPlayerTurn.get()) classic_rules::ForgetOlderThrow(turn->last2DiceValueArray);
        if (seatDone) {
            // A seat that is done shows its win picture and can no longer be removed through its
            // button.
            SetActiveIfPresent(seat->ProfileChild("Image_Win"), true);
            SetActiveIfPresent(seat->ProfileChild("Button_RemovePlayerFromBoard"), false);
            // In quick mode one finished token is enough, so the seat's other tokens are put on
            // the final square as well.
            if (IsQuickMode()) {
                OfflineBoardManager boardManager;
                std::vector<int> squaresLeft;  // shared squares the jumping tokens leave behind
                for (int t = 0; t < static_cast<int>(seat->myTokens.size()); ++t) {
                    // The square has to be noted before the token is put on the final square,
                    // since it is worked out from the old position.
                    if (OfflineTokenHandler* other = seat->myTokens[static_cast<size_t>(t)].get();
                        other && other->isTokenTogetherOnSameSquare && other->currentPositionIndex != FINAL_POSITION)
                        squaresLeft.push_back(GetGlobalPosition(playerId, other->currentPositionIndex));
                    boardManager.SetTokenAtThePosition(playerId, t, FINAL_POSITION);
                    if (OfflineTokenHandler* other = seat->myTokens[static_cast<size_t>(t)].get()) {
                        // The seat is out of play: no shared-square layout is made for its tokens.
                        other->gameObject().localScale = engine::Vec3::One();
                        other->gameObject().localPosition = {};
                        other->isTokenTogetherOnSameSquare = false;
                        GiveTokenSortingLayerAtTokenMoveTime(other->gameObject(), "TSL_9");
                    }
                }
                // Tokens of other seats that shared a safe square with them are drawn alone again.
                for (int square : squaresLeft) CheckTokenOnSameSquare(square, false);
            }
        }
        // A token that gets home without winning gives the seat another throw, whatever the dice
        // showed. SeatWon leads to the team's end of the match or to the ranking of a single seat.
        if (next != classic_rules::Next::SeatWon) DoCurrentPlayerTurnAgain();
        else if (matchRules_.teams) TeamWon();
        else CheckGameOver();
    } else if (next == classic_rules::Next::ThrowAgain) {
        DoCurrentPlayerTurnAgain();
    } else if (next == classic_rules::Next::ChangeTurn) {
        // Scheduled instead of called, so that the landing can be seen before the dice passes on,
        // and so that the change can still be cancelled.
        Invoke("ChangeTurn", Paced(kChangeTurnDelay));
    }
    // After a capture the walk-back gives the extra throw.
    makeTokenMoveCoroutineRef = {};
}

void OfflineGamePlayManager::StopMakeTokenMoveCoroutine() {
    // Stopping a walk does not take the move back: the token already counts as standing on its
    // target, while its picture may be short of it and the landing stays unresolved. The caller
    // must therefore end the turn or reset the seats afterwards.
    if (makeTokenMoveCoroutineRef) {
        if (StopRoutine(makeTokenMoveCoroutineRef)) log().Error("StopMakeTokenMoveCoroutine: the running move was stopped");
    }
    makeTokenMoveCoroutineRef = {};
}

// All pictures of a token change layer together, so none of them slips behind a neighbour. Without
// a handler the parts are looked up by name.
void OfflineGamePlayManager::GiveTokenSortingLayerAtTokenMoveTime(engine::GameObject& token, const std::string& layerName) {
    OfflineTokenHandler* handler = token.GetComponent<OfflineTokenHandler>();
    for (size_t i = 0; i < std::size(OfflineTokenHandler::kSpriteNames); ++i)
        if (engine::GameObject* part = handler ? handler->SpritePart(i) : token.Find(OfflineTokenHandler::kSpriteNames[i]))
            if (auto* sprite = part->GetComponent<engine::SpriteView>()) sprite->sortingLayer = layerName;
}

// ---- captures and shared squares ----

int OfflineGamePlayManager::GetGlobalPosition(int playerId, int tokenPositionIndex) const {
    // Translates a seat's own path index into the square shared by all seats, which is what makes
    // tokens of different seats comparable. The -1 given without the storage is read by
    // CheckTokenOnSameSquare as no square at all.
    if (!GlobalStorage::instance) return -1;
    return board::GlobalSquareOf(*GlobalStorage::instance, playerId, tokenPositionIndex);
}

bool OfflineGamePlayManager::CheckIsTokenAtSafePosition(int movedTokenCurrentIndex) const {
    // Under No safe squares no square protects.
    return GlobalStorage::instance && classic_rules::Protects(*GlobalStorage::instance, movedTokenCurrentIndex, matchRules_);
}

// Sorts the tokens standing on one square into those that stay, which are then laid out, and those
// that are captured, which start their walk-back. With isAllowToKillToken false it only renews the
// layout, and a token that would be captured is left untouched.
bool OfflineGamePlayManager::CheckTokenOnSameSquare(int movedTokenGlobalPosition, bool isAllowToKillToken) {
    // The list is a member shared with PutTokensTogether, so what an earlier square left in it has
    // to go before the early return as well.
    tokensToPutTogetherList.clear();
    if (movedTokenGlobalPosition == -1) return false;  // the yards are no square
    const bool safe = CheckIsTokenAtSafePosition(movedTokenGlobalPosition);
    // Friend and foe are judged from the seat on turn, not from the moved token, which under Teams
    // may be the partner's; the two are on the same side.
    const OfflinePlayerManager* turnSeat = currentPlayerTurn.get();
    bool captured = false;
    // Working on a copy keeps the loop valid even if playerOnBoard changes while a capture is
    // being started.
    const std::vector<SeatRef> seats = playerOnBoard;
    for (auto& seatRef : seats) {
        OfflinePlayerManager* seat = seatRef.get();
        if (!seat) continue;
        for (auto& tokenRef : seat->myTokens) {
            OfflineTokenHandler* token = tokenRef.get();
            if (!token || GetGlobalPosition(seat->playerId, token->currentPositionIndex) != movedTokenGlobalPosition) continue;
            if (!classic_rules::IsCaptured(safe, turnSeat && classic_rules::SameSide(seat->playerId, turnSeat->playerId, matchRules_))) {
                tokensToPutTogetherList.push_back(tokenRef);
            } else if (isAllowToKillToken) {
                // Handles of finished walk-backs are dropped here, so the list does not grow
                // through the match.
                std::erase_if(walkBackRoutines_, [this](engine::RoutineHandle h) { return !IsRunning(h); });
                // Counts the walk-backs that still owe an answer. If one landing captures two
                // tokens it stands at 2; the first to get home lowers it to 1 and ends quietly,
                // the second brings it to 0 and gives the extra throw.
                ++runningWalkBacks_;
                walkBackRoutines_.push_back(StartRoutine(KillToken(tokenRef)));
                if (OfflinePlayerManager* turn = currentPlayerTurn.get()) classic_rules::ForgetOlderThrow(turn->last2DiceValueArray);
                captured = true;
            }
        }
    }
    if (!tokensToPutTogetherList.empty()) PutTokensTogether();
    return captured;
}

// Sends a captured token home: it counts as in the yard at once, its picture walks back along its
// owner's path and hops to its yard place, and the last walk-back of the landing lets the match go
// on.
engine::Routine OfflineGamePlayManager::KillToken(TokenRef tokenToKill) {
    const int generation = actionGeneration_;
    OfflineTokenHandler* token = tokenToKill.get();
    const SeatRef owner = token ? token->myPlayer : SeatRef();
    if (!token || !owner) co_return;
    PlayClip(&SoundManager::tokenKill);

    if (IsQuickMode()) {
        // The capturing token's seat opens its home path (under Teams it may be the partner's).
        OfflinePlayerManager* turn = movingSeat_ ? movingSeat_.get() : currentPlayerTurn.get();
        // Only the first capture opens the path; later ones find the flag set and skip the
        // animation.
        if (turn && !turn->isAllowToEnterTokenIntoHomePath) {
            turn->isAllowToEnterTokenIntoHomePath = true;
            SetActiveIfPresent(turn->myPathBlockImage.get(), false);
            OfflineBoardManager().DoHomePathBlockImageRotateAnimation(turn->playerId, false);
        }
    }

    // Read before the position is overwritten, because the walk back starts from it.
    const int p = token->currentPositionIndex;
    token->currentPositionIndex = START_POSITION;  // in the yard from now on, for every check
    const int myId = token->myId;
    // The ring's last square is not walked as an index of the seat's own path, so a token captured
    // there starts back from 50.
    int k = p == CIRCULAR_ROUND_LAST_POSITION ? 50 : p;

    // Once the seat that captured has lost its turn, the token just goes home.
    auto putHomeAtOnce = [&] {
        OfflineTokenHandler* t = tokenToKill.get();
        OfflinePlayerManager* s = owner.get();
        if (!t || !s) return;
        // A tween still running would carry the token off again after it has been put in its
        // place.
        tweens().Cancel(t->tokenRoot());
        t->tokenRoot().localPosition = s->myTokenInitialPosition[static_cast<size_t>(myId)];
        t->gameObject().localScale = engine::Vec3::One();
        t->gameObject().localPosition = {};
        t->isTokenTogetherOnSameSquare = false;
    };

    if (InstantMoves()) k = 0;  // no walk back: the hop home alone
    // Example: a token captured on 3 is sent to path squares 3, 2 and 1 and then hops to the yard.
    // One captured on 0 has no walk and only hops.
    while (k > 0) {
        tweens().MoveLocal(tokenToKill->tokenRoot(), owner->myLocalPath[static_cast<size_t>(k)], Paced(kWalkBackStepSeconds));
        co_await engine::Wait(Paced(kWalkBackStepSeconds));
        if (!tokenToKill || !owner) co_return;
        // The token still has to reach the yard, because its position already says so; only the
        // walk and the extra throw are dropped.
        if (generation != actionGeneration_) {
            putHomeAtOnce();
            co_return;
        }
        --k;
    }
    tweens()
        .MoveLocal(tokenToKill->tokenRoot(), owner->myTokenInitialPosition[static_cast<size_t>(myId)], kWalkBackHopSeconds)
        .SetEase(engine::Ease::OutBack);
    // The hop moves the root, so the size and offset left over from a shared square can be cleared
    // while it is still under way.
    tokenToKill->gameObject().localScale = engine::Vec3::One();
    tokenToKill->gameObject().localPosition = {};
    tokenToKill->isTokenTogetherOnSameSquare = false;

    co_await engine::Wait(Paced(kPauseAfterWalkBack));
    // Returns before the counter is lowered: CancelPendingTurnActions has already set it to zero,
    // and it may by now be counting the captures of a later move.
    if (generation != actionGeneration_) {
        putHomeAtOnce();
        co_return;
    }
    // One landing may capture several tokens: the extra throw comes once, with the last walk-back.
    if (--runningWalkBacks_ > 0) co_return;
    runningWalkBacks_ = 0;
    // MakeTokenMove leaves this report to the walk-back after a capture, so the remote side hears
    // of the move once the captured tokens are home.
    if (remote) remote->Shown();
    else DoCurrentPlayerTurnAgain();
}

// Each further token takes a thirteenth off the size: two are drawn at 11/13, about 0.85, and
// eight at 5/13, about 0.38. A group of eleven is drawn like one of eight.
float OfflineGamePlayManager::SharedSquareScale(int n) {
    // 1 - n/13 reaches zero at 13 tokens and turns the picture over beyond; groups larger than the
    // offset tables (possible only on a safe square of a four-seat match) keep the size of eight.
    const int drawn = std::clamp(n, 1, kLargestLaidOutGroup);
    return 1.0f - static_cast<float>(drawn) / 13.0f;
}

// Draws the tokens collected by CheckTokenOnSameSquare. The list must not be empty, because the
// table index below is n - 2 and only n = 1 is handled apart.
void OfflineGamePlayManager::PutTokensTogether() {
    const int n = static_cast<int>(tokensToPutTogetherList.size());
    if (n == 1) {
        if (OfflineTokenHandler* token = tokensToPutTogetherList.front().get()) {
            token->gameObject().localScale = engine::Vec3::One();
            token->gameObject().localPosition = {};
            token->isTokenTogetherOnSameSquare = false;
            GiveTokenSortingLayerAtTokenMoveTime(token->gameObject(), "TSL_9");
        }
        return;
    }
    const float scale = SharedSquareScale(n);
    // The offset tables begin with groups of two, so two tokens use entry 0 and three use entry 1.
    // Without the storage or a table for this size, only the scale is set.
    const auto* offsets = GlobalStorage::instance && n - 2 < static_cast<int>(GlobalStorage::instance->TogetherAdjustmentPosition.size())
                              ? &GlobalStorage::instance->TogetherAdjustmentPosition[static_cast<size_t>(n - 2)]
                              : nullptr;
    for (int i = 0; i < n; ++i) {
        OfflineTokenHandler* token = tokensToPutTogetherList[static_cast<size_t>(i)].get();
        if (!token) continue;
        token->isTokenTogetherOnSameSquare = true;
        token->gameObject().localScale = engine::Vec3::Uniform(scale);
        // Groups larger than the offset tables keep their old offset and layer.
        if (!offsets || i >= static_cast<int>(offsets->size())) continue;
        // The place in the list decides offset and layer: the first token gets TSL_1, the second
        // TSL_2. The list follows the order of playerOnBoard and then of the seat's tokens, so a
        // group is arranged the same way each time.
        token->gameObject().localPosition = (*offsets)[static_cast<size_t>(i)];
        GiveTokenSortingLayerAtTokenMoveTime(token->gameObject(), "TSL_" + std::to_string(i + 1));
    }
}

// ---- turns and the end of the match ----

void OfflineGamePlayManager::GiveDiceToCurrentPlayer() {
    // Starts the wait for a throw, for a new turn and for an extra throw alike. A computer seat
    // gets an untouchable dice and a routine that taps it; a person gets a touchable dice, the
    // arrow and a vibration.
    OfflinePlayerManager* seat = currentPlayerTurn.get();
    if (!seat) return;
    OfflineDiceHandler* dice = seat->dice();
    if (IsComputerSeat(*seat)) {
        if (dice) dice->SetTouchable(false);
        // A tap still pending from an earlier call is stopped first, so the computer cannot throw
        // twice.
        StopRoutine(computerDiceRoutine_);
        computerDiceRoutine_ = StartRoutine(offlineComputerPlayerLogicManagerObj.TapDiceManuallyForComputer());
    } else {
        if (dice) dice->SetTouchable(true);
        DoTurnIndicatorAnimationForOfflineGamePlay(true, seat->myTurnIndicatorArrowObj.get());
        if (SoundManager::instance) SoundManager::instance->DoVibration();
    }
    if (onWaitingForThrow) onWaitingForThrow();
}

void OfflineGamePlayManager::ChangeTurn() {
    if (matchOver_) return;
    // Cleans up after the seat that had the turn. This works from currentPlayerTurn and not from
    // the list, so it also covers a seat that has just won or been removed.
    if (OfflinePlayerManager* old = currentPlayerTurn.get()) {
        if (auto* dice = old->dice()) dice->SetTouchable(false);
        SetActiveIfPresent(old->diceObject(), false);
        DoTurnIndicatorAnimationForOfflineGamePlay(false, old->myTurnIndicatorArrowObj.get());
        old->ShowNoMoveNotice(false);  // its throw is past once the next seat's turn starts
    }
    if (playerOnBoard.empty()) return;
    // Steps on from the stored index, which is why code that erases the seat on turn first moves
    // the index back by one.
    currentPlayerTurnIndex = classic_rules::NextTurnIndex(currentPlayerTurnIndex, static_cast<int>(playerOnBoard.size()));
    currentPlayerTurn = playerOnBoard[static_cast<size_t>(currentPlayerTurnIndex)];
    OfflinePlayerManager* seat = currentPlayerTurn.get();
    if (!seat) return;
    log().Info("Into ChangeTurn: seat " + std::to_string(seat->playerId));
    SetActiveIfPresent(seat->diceObject(), true);
    if (auto* dice = seat->dice()) dice->SetTint(engine::Color::White());
    GiveDiceToCurrentPlayer();
}

void OfflineGamePlayManager::DoCurrentPlayerTurnAgain() {
    // The seat stays the same, so its dice object is already shown and only the tint of the used
    // throw has to go. A no-move notice stays up until the dice is tapped again.
    OfflinePlayerManager* seat = currentPlayerTurn.get();
    if (!seat || matchOver_) return;
    if (auto* dice = seat->dice()) dice->SetTint(engine::Color::White());
    GiveDiceToCurrentPlayer();
}

void OfflineGamePlayManager::CheckGameOver() {
    OfflinePlayerManager* seat = currentPlayerTurn.get();
    if (!seat || matchOver_) return;
    log().Info("Into CheckGameOver: seat " + std::to_string(seat->playerId) + " has won");
    // Winners are ranked in the order they are added. currentPlayerTurn goes on naming the winner
    // until ChangeTurn, which needs it to hide the right dice.
    winPlayerList.push_back(currentPlayerTurn);
    // Example: in seats 0, 1, 2, 3 the seat at index 1 wins; the index becomes 0 and the list 0,
    // 2, 3, so the next step lands on index 1, seat 2. If the first seat wins, the index is -1
    // until then and must not be used for a lookup.
    --currentPlayerTurnIndex;
    std::erase(playerOnBoard, currentPlayerTurn);
    // The last two seats cannot be removed, also when a win brought the match down to two.
    CheckPlayerOnTheBoardForRemoveButtonPerformance();
    // With two or more seats left the match goes on for the remaining ranks.
    if (playerOnBoard.size() >= 2) Invoke("ChangeTurn", Paced(kChangeTurnDelay));
    else ShowWinnersPanel();
}

void OfflineGamePlayManager::TeamWon() {
    OfflinePlayerManager* seat = currentPlayerTurn.get();
    if (!seat || matchOver_) return;
    log().Info("Into TeamWon: seats " + std::to_string(seat->playerId) + " and " +
               std::to_string(classic_rules::PartnerOf(seat->playerId)) + " have won");
    // The snapshot must be taken before winPlayerList is cleared, because the finishing order is
    // worked out from the winners and the turn order it holds.
    const classic_rules::MatchState view = MatchView();
    winPlayerList.clear();
    for (int id : classic_rules::TeamFinishingOrder(view.winners, seat->playerId, view.order)) winPlayerList.emplace_back(GetPlayer(id));
    // Leaving the seats here would make ShowWinnersPanel add them to the ranking a second time.
    playerOnBoard.clear();  // every seat is ranked now
    ShowWinnersPanel();
}

void OfflineGamePlayManager::ShowWinnersPanel() {
    // Set before anything else, so that a turn method reached from the callback or the clean-up
    // below finds the match closed.
    matchOver_ = true;
    if (onMatchOver) onMatchOver();
    CancelPendingTurnActions();
    StopMovableTokenAnimation();
    if (OfflinePlayerManager* seat = currentPlayerTurn.get()) {
        if (auto* dice = seat->dice()) dice->SetTouchable(false);
        DoTurnIndicatorAnimationForOfflineGamePlay(false, seat->myTurnIndicatorArrowObj.get());
    }
    // In a match of two where seat 1 wins, the list goes from 1 to 1, 0. After TeamWon there is
    // nothing left to add.
    for (auto& seat : playerOnBoard) winPlayerList.push_back(seat);  // the last seat, ranked last

    engine::GameObject* panel = WinnerPanel.get();
    if (!panel) return;
    if (StackManager::instance) StackManager::instance->stack.push_back(WinnerPanel);
    panel->SetActive(true);
    // An online room plays one match: no "Play again" there, and Home stands alone in the middle.
    engine::GameObject* playAgain = panel->Find("Button_PlayAgain");
    engine::GameObject* home = panel->Find("Button_Home");
    if (playAgain && home) {
        constexpr float kApart = 400;  // the two buttons' centres, side by side
        playAgain->SetActive(!remote);
        // With "Play again" at x = 200, Home goes to -200 beside it, or to 0 in an online room.
        home->localPosition.x = playAgain->localPosition.x - (remote ? kApart / 2 : kApart);
    }

    const bool computerMatch =
        currentGamePlayWithLocalOrComputer == OfflineGamePlayWithLocalOrComputer::WITH_COMPUTER_PLAYER;
    engine::GameObject* rows = panel->Find("BG");
    if (!rows) return;
    // The name is read from the seat's profile, whose child 1 holds it in a match against the
    // computer and child 0 otherwise. A missing piece gives an empty name.
    auto nameOf = [computerMatch](const SeatRef& ref) -> std::string {
        OfflinePlayerManager* seat = ref.get();
        engine::GameObject* profile = seat ? seat->myProfileParent.get() : nullptr;
        engine::GameObject* nameObj = profile ? profile->Child(computerMatch ? 1 : 0) : nullptr;
        auto* source = nameObj ? nameObj->GetComponent<engine::TextView>() : nullptr;
        return source ? source->text : "";
    };
    // Under Teams the panel ranks the pairs: the winning pair, then the other.
    const bool pairs = matchRules_.teams && winPlayerList.size() == board::kSeats;
    if (engine::GameObject* title = rows->Find("Text_Title"))
        if (auto* text = title->GetComponent<engine::TextView>()) text->text = pairs ? "Winning team" : "Winners";
    // Pairs are shown only when all four seats are ranked; if one has been removed, the seats are
    // listed singly even under Teams.
    const size_t shown = pairs ? 2 : winPlayerList.size();
    // Child 0 is not a ranking row, so row r shows rank r - 1.
    for (int r = 1; r < rows->childCount(); ++r) {
        engine::GameObject* row = rows->Child(r);
        const size_t rank = static_cast<size_t>(r - 1);
        // Rows beyond this match's seats may still show an earlier, larger match.
        row->SetActive(rank < shown);
        if (rank >= shown || !row->Child(1) || !row->Child(1)->Child(0)) continue;
        // Under Teams partners stand next to each other in the list: entries 0 and 1 fill the
        // first row, 2 and 3 the second.
        const std::string name = pairs ? nameOf(winPlayerList[2 * rank]) + " & " + nameOf(winPlayerList[2 * rank + 1])
                                       : nameOf(winPlayerList[rank]);
        if (auto* text = row->Child(1)->Child(0)->GetComponent<engine::TextView>()) text->text = name;
    }
}

void OfflineGamePlayManager::CancelPendingTurnActions() {
    // Reaches the routines that are not stopped here: when they wake they see a new number, so a
    // move ends where it is and a walk-back puts its token home at once. Scheduled calls, the
    // computer's tap and rolling dice are stopped directly below.
    ++actionGeneration_;
    CancelInvoke("ChangeTurn");
    CancelInvoke("DoCurrentPlayerTurnAgain");
    StopRoutine(computerDiceRoutine_);
    computerDiceRoutine_ = {};
    runningWalkBacks_ = 0;  // walk-backs still running now give no throw
    for (auto& seatRef : allPlayers)
        if (OfflinePlayerManager* seat = seatRef.get())
            if (OfflineDiceHandler* dice = seat->dice()) dice->StopDiceAnimation();
}

void OfflineGamePlayManager::StopWalkBacks() {
    // Unlike a raised generation, this stops the routines outright, and their tokens stay wherever
    // the walk had brought them. It is therefore meant to be followed by a reset of the seats.
    for (auto handle : walkBackRoutines_) StopRoutine(handle);
    walkBackRoutines_.clear();
    runningWalkBacks_ = 0;
}

// ---- leaving, removing seats and the reset ----

void OfflineGamePlayManager::OpenRemovePlayerConfirmationPanel(int playerId) {
    OfflinePlayerManager* seat = GetPlayer(playerId);
    engine::GameObject* panel = removePlayerConfirmationPanelRef.get();
    if (!seat || !panel) return;
    if (engine::GameObject* message = panel->Find("Panel_RemoveConfirmationDialogue/Text_Message"))
        if (auto* text = message->GetComponent<engine::TextView>())
            text->text = "Are you sure you want to remove " + seat->ShownName();
    engine::GameObject* yesObj = panel->Find("Panel_RemoveConfirmationDialogue/Button_Yes");
    auto* yes = yesObj ? yesObj->GetComponent<engine::Button>() : nullptr;
    if (!yes) return;
    // Without this, a yes would also carry out the removals asked about earlier.
    yes->RemoveAllListeners();
    // Keeps the id instead of the seat pointer and looks the seat up again when the answer comes,
    // as it may be gone by then.
    yes->AddListener([this, playerId] {
        // The answer closes the question (the scene cannot keep a listener of its own on this button).
        SetActiveIfPresent(removePlayerConfirmationPanelRef.get(), false);
        OfflinePlayerManager* s = GetPlayer(playerId);
        // Has to be worked out before the removal, after which the seat may no longer be in play.
        const bool personRemoved = s && s->playerMode == OfflinePlayerMode::LOCAL_PLAYER && IsInPlay(*s);
        if (s) s->RemovePlayerFromTheGamePlay();
        CheckPlayerOnTheBoardForRemoveButtonPerformance();
        if (onSeatRemoved) onSeatRemoved();
        // Against the computer, a match nobody plays any more is left as the quit question's yes
        // would leave it.
        if (personRemoved && !matchOver_ && NoPersonLeftAgainstTheComputer())
            if (OfflineMainMenuCanvas::instance) OfflineMainMenuCanvas::instance->HomeButton();
    });
}

bool OfflineGamePlayManager::IsInPlay(const OfflinePlayerManager& seat) const {
    return std::find(playerOnBoard.begin(), playerOnBoard.end(), &seat) != playerOnBoard.end();
}

bool OfflineGamePlayManager::NoPersonLeftAgainstTheComputer() const {
    // In a match among persons the answer is false, even with few seats left.
    if (currentGamePlayWithLocalOrComputer != OfflineGamePlayWithLocalOrComputer::WITH_COMPUTER_PLAYER) return false;
    return std::none_of(playerOnBoard.begin(), playerOnBoard.end(), [](const SeatRef& seat) {
        return seat && seat->playerMode == OfflinePlayerMode::LOCAL_PLAYER;
    });
}

void OfflineGamePlayManager::CheckPlayerOnTheBoardForRemoveButtonPerformance() {
    // With three or more seats nothing changes. At two or fewer the remove buttons are hidden, so
    // a match cannot be emptied through them.
    if (playerOnBoard.size() > 2) return;
    for (auto& seatRef : playerOnBoard)
        if (OfflinePlayerManager* seat = seatRef.get()) SetActiveIfPresent(seat->ProfileChild("Button_RemovePlayerFromBoard"), false);
}

// Takes a seat out without ranking it and keeps currentPlayerTurnIndex in step with the shorter
// list. A seat that is not in play is ignored, so a second call does no harm to the index.
void OfflineGamePlayManager::TakeSeatOutOfPlay(OfflinePlayerManager& seat) {
    const auto found = std::find(playerOnBoard.begin(), playerOnBoard.end(), &seat);
    if (found == playerOnBoard.end()) return;
    const int removedIndex = static_cast<int>(found - playerOnBoard.begin());
    const bool wasOnTurn = currentPlayerTurn.get() == &seat;
    playerOnBoard.erase(found);

    if (wasOnTurn) {
        // The move and everything scheduled must end before the turn passes on, or the removed
        // seat's action could give out a second turn.
        StopMakeTokenMoveCoroutine();
        CancelPendingTurnActions();
        // Steps back for the same reason as in CheckGameOver: ChangeTurn then lands on the seat
        // that followed the removed one.
        --currentPlayerTurnIndex;
        if (playerOnBoard.size() >= 2) {
            ChangeTurn();  // hides the removed seat's dice and arrow, gives the dice to the next seat
            return;
        }
        // ChangeTurn is not called on this path, so the removed seat's dice and arrow are put away
        // here.
        if (auto* dice = seat.dice()) dice->SetTouchable(false);
        SetActiveIfPresent(seat.diceObject(), false);
        DoTurnIndicatorAnimationForOfflineGamePlay(false, seat.myTurnIndicatorArrowObj.get());
        ShowWinnersPanel();
        return;
    }
    // The turn stays with its seat, but its index may shift: in seats 0, 1, 2 with seat 2 on turn,
    // removing seat 0 moves the index from 2 to 1. If the seat on turn has just won, the index is
    // lowered only for a removal at or before it: with 0, 2, 3 left and index 0, removing seat 0
    // gives -1, and seat 2 still comes next.
    const auto turn = std::find(playerOnBoard.begin(), playerOnBoard.end(), currentPlayerTurn);
    if (turn != playerOnBoard.end()) {
        currentPlayerTurnIndex = static_cast<int>(turn - playerOnBoard.begin());
    } else if (removedIndex <= currentPlayerTurnIndex) {
        // The seat on turn has just won and left: keep pointing just before the seat that follows it.
        --currentPlayerTurnIndex;
    }
    if (playerOnBoard.size() < 2) {
        // A single seat cannot play on: it is ranked after the winners.
        StopMakeTokenMoveCoroutine();
        ShowWinnersPanel();
    }
}

void OfflineGamePlayManager::BackToTheMainMenu() {
    if (auto* quit = QuitQuestion::instance) quit->QuitPanelOpen(OfflineMainMenuCanvas::kQuitModeText);
}

void OfflineGamePlayManager::ResetOfflineGamePlayThings() {
    if (RemotePlay* shown = remote) {
        // Cleared before the call, so that code run by Abandoned which comes back to this manager
        // finds no remote and cannot abandon it twice.
        remote = nullptr;
        shown->Abandoned();
    }
    // Walks and scheduled steps are ended before the seats are reset, because a routine still
    // running could move a token or give a turn in the cleared match.
    StopMakeTokenMoveCoroutine();
    CancelPendingTurnActions();
    StopWalkBacks();
    matchOver_ = false;
    throwTally.Clear();
    winPlayerList.clear();
    tokensToPutTogetherList.clear();
    for (auto& seatRef : allPlayers)
        if (OfflinePlayerManager* seat = seatRef.get(); seat && !seat->myTokens.empty()) seat->ResetOfflinePlayerThings();
    currentPlayerTurnIndex = 0;
    // Without a seat on turn, a late dice tap, roll or repeated turn returns without effect until
    // StartGame names one.
    currentPlayerTurn = nullptr;
    playerOnBoard.clear();
    OfflineBoardManager::boardSpriteIndex = 0;
    OfflineBoardManager::playerSize = 2;
    // A removal question left open must not act on the next match.
    if (engine::GameObject* panel = removePlayerConfirmationPanelRef.get()) {
        panel->SetActive(false);
        if (engine::GameObject* yesObj = panel->Find("Panel_RemoveConfirmationDialogue/Button_Yes"))
            if (auto* yes = yesObj->GetComponent<engine::Button>()) yes->RemoveAllListeners();
    }
}
