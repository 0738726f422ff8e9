#include "classic/offline_dice_handler.h"

#include <tuple>

#include "board/global_storage.h"
#include "classic/classic_match.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

void OfflineDiceHandler::OnTouch() {
    if (StackManager::PanelOpen()) return;
    DiceTapped();
}

void OfflineDiceHandler::SetTouchable(bool on) { engine::SetTouchEnabled(gameObject(), on); }

bool OfflineDiceHandler::touchable() const { return engine::TouchEnabled(gameObject()); }

void OfflineDiceHandler::SetTint(engine::Color color) {
    if (engine::SpriteView* face = diceSprite.get()) face->color = color;
}

void OfflineDiceHandler::DiceTapped() {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    OfflinePlayerManager* seat = OfflineGamePlayManager::currentPlayerTurn.get();
    // Only the dice of the seat on turn throws, once per turn given.
    if (!manager || manager->isMatchOver() || !seat || seat->dice() != this) return;
    if (isRolling() || manager->isTokenMoving()) return;

    SetTouchable(false);
    for (auto& other : manager->allPlayers)
        if (other) other->ShowNoMoveNotice(false);  // the last throw that moved nothing is past
    manager->DoTurnIndicatorAnimationForOfflineGamePlay(false, seat->myTurnIndicatorArrowObj.get());
    if (manager->remote) {  // the server throws; its answer is shown by ShowThrow
        manager->remote->AskThrow();
        return;
    }
    TakeDicisionToGetDiceValueForOffline();
    rollRoutine_ = StartRoutine(PlayDiceAnimation());
}

bool OfflineDiceHandler::CheckIsAllTokenAtHomeOrAtFinalPos() const {
    OfflinePlayerManager* seat = OfflineGamePlayManager::currentPlayerTurn.get();
    if (!seat) return true;
    return classic_rules::NothingToMove(seat->TokenPositions());
}

void OfflineDiceHandler::TakeDicisionToGetDiceValueForOffline() {
    OfflinePlayerManager* seat = OfflineGamePlayManager::currentPlayerTurn.get();
    if (!seat) return;
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    if (!manager) return;
    // The throw rule on the match as the rules see it (under Teams the partner's tokens may be the
    // ones to move); the seat keeps the remembered throws.
    classic_rules::MatchState view = manager->MatchView();
    const classic_rules::ThrowFaces faces = classic_rules::ThrowFacesFor(view);
    diceValue = classic_rules::ThrowFor(view, random());
    manager->throwTally.Add(seat->playerId, faces, diceValue);
    thirdSix = view.thirdSix;
    seat->last2DiceValueArray = view.seats[static_cast<size_t>(seat->playerId)].lastTwo;
}

engine::Routine OfflineDiceHandler::PlayDiceAnimation() {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    const int generation = manager ? manager->actionGeneration() : 0;
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->rollDice);

    const engine::Ref<engine::SpriteView> face = diceSprite;
    if (face) face->gameObject().localScale = engine::Vec3::Uniform(kRestScale);
    constexpr size_t frames = std::tuple_size_v<decltype(GlobalStorage::diceAnimSprites)>;
    for (size_t i = 0; i < frames; ++i) {
        if (!face) co_return;
        if (GlobalStorage::instance) face->sprite = GlobalStorage::instance->diceAnimSprites[i];
        const float change = static_cast<int>(i) < kGrowingFrames ? kScaleStepPerFrame : -kScaleStepPerFrame;
        face->gameObject().localScale = face->gameObject().localScale + engine::Vec3::Uniform(change);
        co_await engine::Wait(kSecondsPerFrame);
    }
    if (!face) co_return;
    face->gameObject().localScale = engine::Vec3::Uniform(kRestScale);
    if (GlobalStorage::instance) face->sprite = GlobalStorage::instance->diceNormalSprites[static_cast<size_t>(diceValue - 1)];
    face->color = {255, 255, 255, 0.5f};  // saturates to white at half opacity: the throw is used

    manager = OfflineGamePlayManager::instance;
    if (manager && manager->actionGeneration() == generation) manager->CheckMovableToken();
}

void OfflineDiceHandler::ShowThrow(int value) {
    if (value < 1 || value > 6) return;
    StopDiceAnimation();
    SetTouchable(false);
    diceValue = value;
    rollRoutine_ = StartRoutine(PlayDiceAnimation());
}

void OfflineDiceHandler::DiceButtonForTesting(int dice) {
    diceValue = dice;
    thirdSix = false;
    if (OfflineGamePlayManager::instance) OfflineGamePlayManager::instance->CheckMovableToken();
}

void OfflineDiceHandler::StopDiceAnimation() {
    // A roll stopped halfway leaves the face at rest, not grown and not on a rolling frame: it shows
    // the value already thrown.
    if (StopRoutine(rollRoutine_))
        if (engine::SpriteView* face = diceSprite.get()) {
            face->gameObject().localScale = engine::Vec3::Uniform(kRestScale);
            if (GlobalStorage::instance && diceValue >= 1 && diceValue <= 6)
                face->sprite = GlobalStorage::instance->diceNormalSprites[static_cast<size_t>(diceValue - 1)];
        }
    rollRoutine_ = {};
}
