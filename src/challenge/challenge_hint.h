#pragma once
// The hint of a challenge level: after a throw with a choice, it marks the token that best play
// would move (worked out exactly by the level solver). It never moves it, and changes no budget,
// star or stored progress; the game only counts how many hints a level took.
#include <functional>
#include <string>

#include "engine/engine.h"

class ChallengeGameplayManager;

class ChallengeHint : public engine::Component {
public:
    static inline ChallengeHint* instance = nullptr;
    static constexpr const char* kMarkName = "HintMark";  // the mark on each token, hidden at first
    static constexpr const char* kThrowFirstText = "Throw the dice first, then ask for a hint";
    static constexpr double kPulseSeconds = 0.45;

    engine::Ref<ChallengeGameplayManager> ChallengeGameplayManagerRef;
    engine::Ref<engine::TextView> hintsUsedText;  // on the won-level panel

    void Awake() override { instance = this; }
    void OnDestroy() override;
    void Update() override;

    // The hint button.
    void ShowHint();
    // A new level (or the same again) starts with no hints used.
    void ResetForNewLevel();
    int hintsUsed() const { return hintsUsed_; }
    // A continued level goes on with the hints it had taken.
    void ContinueWithHintsUsed(int count) { hintsUsed_ = count < 0 ? 0 : count; }
    // Called after each hint that counts, so that a kept level keeps it.
    std::function<void()> onHintTaken;
    // What the won-level panel says about hints.
    std::string HintsUsedText() const;
    // The token the mark is on now; -1 when none.
    int markedToken() const { return marked_; }

private:
    void HideMark();
    int hintsUsed_ = 0;
    int marked_ = -1;
};
