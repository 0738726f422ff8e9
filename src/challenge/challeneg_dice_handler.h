#pragma once
// The challenge dice: its picture, its touch area (enabled means a throw may be made) and the
// throw animation that ends in the movable check.
#include "engine/engine.h"

class ChallengeGameplayManager;

class ChallenegDiceHandler : public engine::Component {
public:
    static constexpr float kRestScale = 0.2250386f;
    static constexpr float kSwellStep = 0.02f;
    static constexpr double kFrameSeconds = 0.05;

    engine::Ref<ChallengeGameplayManager> ChallengeGameplayManagerRef;
    engine::ObjRef diceGo;
    engine::Ref<engine::SpriteView> diceSprite;
    // "Throw now": shown, its animation playing, exactly while the dice takes a throw.
    engine::ObjRef throwCue;
    static constexpr const char* kThrowCueClip = "ChallengeThrowCue";

    void Awake() override;
    void OnTouch() override;

    void DiceTapped();
    void FixedDiceTapped(int diceValue);
    engine::Routine PlayDiceAnimation(int diceValue);
    void EnableDiceTap();

    // The dice's lock: the touch area on this object.
    void SetTouchable(bool on);
    bool touchable() const;
    bool isRolling() const { return IsRunning(roll_); }
    // A level start stops a roll still under way: its throw belonged to the level left behind.
    void StopRoll();

private:
    engine::RoutineHandle roll_;
};
