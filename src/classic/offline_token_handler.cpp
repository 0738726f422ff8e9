/*
 * Turns a tap on a classic token into a move. OnTouch drops taps while a panel is open, then
 * TokenTapped checks the turn and either asks the remote side or works out the target and starts
 * the move here.
 */
#include "classic/offline_token_handler.h"

#include "classic/classic_match.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_player_manager.h"
#include "shell/stack_manager.h"

void OfflineTokenHandler::Awake() { isTokenTogetherOnSameSquare = false; }

// The first call looks up all four parts; one not found then stays null and is not searched for
// again. The index must be below 4.
engine::GameObject* OfflineTokenHandler::SpritePart(size_t i) {
    if (!spritePartsFound_) {
        for (size_t k = 0; k < spriteParts_.size(); ++k) spriteParts_[k] = gameObject().Find(kSpriteNames[k]);
        spritePartsFound_ = true;
    }
    return spriteParts_[i].get();
}

void OfflineTokenHandler::OnTouch() {
    if (StackManager::PanelOpen()) return;
    TokenTapped();
}

void OfflineTokenHandler::SetTouchable(bool on) { engine::SetTouchEnabled(gameObject(), on); }

bool OfflineTokenHandler::touchable() const { return engine::TouchEnabled(gameObject()); }

void OfflineTokenHandler::TokenTapped() {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    OfflinePlayerManager* seat = myPlayer.get();
    // Only the seat on turn moves (under Teams its partner's tokens once its own are home), one
    // move at a time.
    if (!manager || !seat || !OfflineGamePlayManager::currentPlayerTurn) return;
    if (manager->isTokenMoving() || manager->isMatchOver()) return;
    // Compares the token's owner, not the seat on turn, since the two differ when a partner's
    // token is moved.
    if (seat->playerId != classic_rules::MovingSeat(manager->MatchView())) return;

    manager->StopMovableTokenAnimation();
    // Returns before the local move, or the token would be moved both here and by the answer.
    if (manager->remote) {  // the server moves it; its answer is shown as an announced move
        manager->remote->AskMove(myId);
        return;
    }
    const int p = currentPositionIndex;
    const int v = OfflineDiceHandler::diceValue;
    const int target = classic_rules::MoveTarget(
        p, v, OfflineGamePlayManager::offlineGamePlayMode == OfflineGamePlayMode::QUICK_MODE,
        seat->isAllowToEnterTokenIntoHomePath);
    manager->StartMakeTokenMoveCoroutine(seat->playerId, myId, target, v);
}
