#pragma once
// First-time tips: the first level with plus or minus squares, and the first with extra-dice
// squares, opens a short note on what they do, once per kind (remembered in the settings). The
// note opens once the pieces have popped in, and the level waits behind it, as behind the quit
// question.
#include <string>
#include <vector>

#include "challenge/challenge_records.h"
#include "engine/engine.h"

class LevelTips : public engine::Component {
public:
    static inline LevelTips* instance = nullptr;
    static constexpr const char* kPlusMinusSeenKey = "tip_plus_minus_seen";
    static constexpr const char* kExtraDiceSeenKey = "tip_extra_dice_seen";
    static constexpr const char* kPlusMinusTip =
        "Plus and minus squares: a token that stops on one moves on, or back, by its number.";
    static constexpr const char* kExtraDiceTip = "Dice squares: a token that stops on one adds its number to your throws.";
    // After the board's pieces have popped in (their longest tween).
    static constexpr double kOpenDelaySeconds = 1.0;

    engine::ObjRef panel;                // the note, hidden when idle
    engine::Ref<engine::TextView> text;  // its message

    LevelTips();
    void Awake() override;
    void OnDestroy() override;

    // Plans the note for the kinds of square this level has that were never explained; a level
    // left or started again before it opens drops it.
    void ShowFor(const Challange& level);
    // Its "Got it" button.
    void Close();

private:
    void Open();
    std::vector<const char*> pendingKeys_;
    std::string pendingMessage_;
};
