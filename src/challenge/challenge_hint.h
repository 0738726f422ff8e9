#pragma once
// The hint of a challenge level: after a throw with a choice, it marks the token that best play
// would move (worked out exactly by the level solver). It never moves it, and changes no budget,
// star or stored progress; the game only counts how many hints a level took. The search runs a
// slice a frame, its button reading "…" meanwhile; the choice is still the player's, and a touch
// on a token ends the search. It draws no random numbers, so seeded play stays the same.
#include <functional>
#include <memory>
#include <string>

#include "challenge/level_solver.h"

#include "engine/engine.h"

class ChallengeGameplayManager;

class ChallengeHint : public engine::Component {
public:
    static inline ChallengeHint* instance = nullptr;
    static constexpr const char* kMarkName = "HintMark";  // the mark on each token, hidden at first
    static constexpr const char* kThrowFirstText = "Throw the dice first, then ask for a hint";
    static constexpr const char* kNoHintText = "No hint for this level";
    static std::string Caption();  // "Hint" and what a hint costs
    static constexpr const char* kThinkingCaption = "\u2026";  // an ellipsis: still working it out
    static constexpr double kPulseSeconds = 0.45;

    engine::Ref<ChallengeGameplayManager> ChallengeGameplayManagerRef;
    engine::Ref<engine::TextView> hintsUsedText;  // on the won-level panel
    engine::Ref<engine::TextView> caption;        // the hint button's text

    void Awake() override { instance = this; }
    void OnDisable() override;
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
    // Whether a search is still working.
    bool thinking() const { return search_ != nullptr; }

private:
    engine::Routine Think();
    void ShowMark(int token);
    void StopThinking();
    void CancelSearch();
    void HideMark();
    std::unique_ptr<challenge::HintSearch> search_;
    engine::RoutineHandle thinking_;
    int hintsUsed_ = 0;
    int marked_ = -1;
};
