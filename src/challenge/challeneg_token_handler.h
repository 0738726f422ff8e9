#pragma once
// One challenge token: it sits on the first child of the token body, itself the first child of the
// token root that walks the path of seat 0. Its moves are stepped routines on this object, so they
// end when the token is destroyed.
#include "engine/engine.h"

class ChallengeGameplayManager;

class ChallenegTokenHandler : public engine::Component {
public:
    // Makes a floating label (a text view on its first child) under the given parent.
    using LabelTemplate = std::function<engine::GameObject&(engine::GameObject& parent)>;

    static constexpr double kStepTweenSeconds = 0.1;
    static constexpr double kStepSeconds = 0.15;
    static constexpr double kPowerUpStepSeconds = 0.05;
    static constexpr double kPlusLabelSeconds = 1.0;
    static constexpr double kMinusLabelSeconds = 1.5;
    static constexpr double kPowerLabelSeconds = 1.0;
    static constexpr float kSharedScale = 0.8f;
    static constexpr float kSharedShift = 0.05f;

    engine::ObjRef transformForMove;  // the token root
    int currentPositionIndex = -1;
    int PosIndex = -1;
    int currentStepsToMove = 0;
    int tokenIndex = 0;
    bool isMovable = false;
    engine::Ref<ChallengeGameplayManager> ChallengeGameplayManagerRef;
    engine::ObjRef tokenAnimChip;
    LabelTemplate Anim_Text_Plus, Anim_Text_Minus, Anim_Text_Power;

    void OnTouch() override;

    bool IsMovable(int steps);
    void StartMovableAnimation();
    void StopMovableAnimation();
    bool IsReachedAtHome() const { return currentPositionIndex == 56; }

    void MoveToken(int stepsToMove) { StartRoutine(MoveTokenStepbyStep(stepsToMove)); }
    void MoveTokenPlus(int stepsToMove) { StartRoutine(MoveTokenPlusStepbyStep(stepsToMove)); }
    void MoveTokenMinus(int stepsToMove);
    void MoveToHome() { StartRoutine(MoveDirectToHome()); }

    engine::Routine MoveTokenStepbyStep(int stepToMoveToken);
    engine::Routine MoveTokenPlusStepbyStep(int stepToMoveToken);
    engine::Routine MoveTokenMinusStepbyStep(int stepToMoveToken);
    engine::Routine MoveDirectToHome();

    void SetPositionIndex(int index) { currentPositionIndex = index; }
    void Previous_Size();
    void Move_Adjust();

    // Whether one of this token's moves is under way.
    bool isMoving() const { return moves_ > 0; }

private:
    struct MoveScope;
    void StepTo(int square);
    void EndOfMove();
    // A label from `prefab` flying up from the token; `landed` runs when its flight ends.
    engine::GameObject* FloatingLabel(const LabelTemplate& prefab, const std::string& text,
                                      std::function<void(engine::GameObject&)> landed);
    int moves_ = 0;
};
