/*
 * Runs a single throw from tap to result: the dice locks itself, plays its animation and hands the
 * value to the manager's CheckMovableToken. The manager opens the dice again through
 * EnableDiceTap, at once when no token can move, otherwise after the move has settled. The touch
 * area doubles as the lock, and the budget of throws is tested on reopening, not on the tap.
 */
#include "challenge/challeneg_dice_handler.h"

#include "board/global_storage.h"
#include "challenge/challenge_gameplay_manager.h"
#include "challenge/challenge_rules.h"
#include "challenge/challenge_ui_handler.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

void ChallenegDiceHandler::Awake() {
    if (engine::GameObject* picture = diceGo.get()) diceSprite = picture->GetComponent<engine::SpriteView>();
}

void ChallenegDiceHandler::OnTouch() {
    if (StackManager::PanelOpen()) return;
    DiceTapped();
}

void ChallenegDiceHandler::SetTouchable(bool on) {
    engine::SetTouchEnabled(gameObject(), on);
    engine::GameObject* cue = throwCue.get();
    if (!cue) return;
    cue->SetActive(on);
    std::vector<engine::Animator*> animators;
    cue->GetComponentsInChildren(animators);
    for (engine::Animator* animator : animators) {
        if (on) animator->Play(kThrowCueClip);
        else animator->Stop();
    }
}

bool ChallenegDiceHandler::touchable() const { return engine::TouchEnabled(gameObject()); }

// Locks before starting the roll, so a second tap cannot start another one. Range leaves out its
// upper bound, so (1, 7) draws 1 to 6.
void ChallenegDiceHandler::DiceTapped() {
    SetTouchable(false);
    if (ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get()) manager->ShowNoMove(false);
    if (auto* ui = ChallengeUIHandler::instance) ui->HideDebugPanel();
    roll_ = StartRoutine(PlayDiceAnimation(random().Range(1, 7)));
}

void ChallenegDiceHandler::FixedDiceTapped(int diceValue) {
    SetTouchable(false);
    if (ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get()) manager->ShowNoMove(false);
    roll_ = StartRoutine(PlayDiceAnimation(diceValue));
}

// Swells for four frames and shrinks for four, 8 x 0.05 = 0.4 s in all, and only then reports the
// throw. A missing picture or storage skips the drawing, not the report.
engine::Routine ChallenegDiceHandler::PlayDiceAnimation(int v) {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->rollDice);
    GlobalStorage* storage = GlobalStorage::instance;
    engine::GameObject* picture = diceGo.get();
    if (picture) picture->localScale = engine::Vec3::Uniform(kRestScale);
    for (int i = 0; i < 8; ++i) {
        if (engine::SpriteView* face = diceSprite.get(); face && storage) face->sprite = storage->diceAnimSprites[static_cast<size_t>(i)];
        if (picture) {
            const float change = i < 4 ? kSwellStep : -kSwellStep;
            picture->localScale = picture->localScale + engine::Vec3::Uniform(change);
        }
        co_await engine::Wait(kFrameSeconds);
    }
    // Four steps up and four down can leave float rounding behind, so the rest scale is set
    // outright.
    if (picture) picture->localScale = engine::Vec3::Uniform(kRestScale);
    if (engine::SpriteView* face = diceSprite.get(); face && storage && v >= 1 && v <= 6)
        face->sprite = storage->diceNormalSprites[static_cast<size_t>(v - 1)];
    if (ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get()) manager->CheckMovableToken(v);
}

void ChallenegDiceHandler::StopRoll() {
    // A stopped roll never reaches CheckMovableToken, so it spends no throw. It may be caught
    // mid-swell, hence the reset below.
    if (!StopRoutine(roll_)) return;
    if (engine::GameObject* picture = diceGo.get()) picture->localScale = engine::Vec3::Uniform(kRestScale);
}

void ChallenegDiceHandler::EnableDiceTap() {
    ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get();
    // Running out is decided when the next throw would be offered, so the last throw is still
    // played out in full.
    if (manager && challenge::BudgetSpent(manager->diceTapCount)) {
        if (auto* ui = ChallengeUIHandler::instance) ui->ChallengeOver(false, LevelLoss::OutOfThrows);
        return;
    }
    SetTouchable(true);
    if (auto* ui = ChallengeUIHandler::instance) ui->UnhideDebugPanel();
    if (manager && manager->onWaitingForThrow) manager->onWaitingForThrow();
}
