#pragma once
// A seat dice ("DiceHandller" under the seat object). A person throws by touching it; the computer
// player calls DiceTapped. The value is bent by the seat's last two throws: never three sixes in a
// row, and a seat with nothing on the board gets a six at the latest on its third throw.
#include "engine/engine.h"

class OfflinePlayerManager;

class OfflineDiceHandler : public engine::Component {
public:
    static constexpr float kRestScale = 0.2250386f;
    static constexpr float kScaleStepPerFrame = 0.02f;
    static constexpr double kSecondsPerFrame = 0.05;
    static constexpr int kGrowingFrames = 4;  // frames 0..3 grow, the rest shrink

    // The value of the last throw, 1 to 6, shared by all seat dice.
    static inline int diceValue = 1;
    // Plain dice: the last throw was a third six in a row, which moves nothing and ends the turn.
    static inline bool thirdSix = false;
    static void ResetStatics() {
        diceValue = 1;
        thirdSix = false;
    }

    engine::Ref<engine::SpriteView> diceSprite;  // the face "DiceSprite"

    void OnTouch() override;

    void DiceTapped();
    void TakeDicisionToGetDiceValueForOffline();
    bool CheckIsAllTokenAtHomeOrAtFinalPos() const;
    engine::Routine PlayDiceAnimation();
    // Rolls to a throw made elsewhere (online): the same roll, then the match is told.
    void ShowThrow(int value);
    // Test entry: sets the value and checks the movable tokens at once, with nothing else.
    void DiceButtonForTesting(int dice);

    // Ends a running roll without letting it check the movable tokens.
    void StopDiceAnimation();
    bool isRolling() const { return IsRunning(rollRoutine_); }

    void SetTouchable(bool on);
    bool touchable() const;
    // Opaque white, or the half-transparent white of a used throw.
    void SetTint(engine::Color color);

private:
    engine::RoutineHandle rollRoutine_;
};
