/*
 * Walks a token along seat 0's path one square at a time and reports the square it stops on. A
 * touch, or an element on the board, starts one of four routines; each undoes the drawing of a
 * shared square, steps, then goes through EndOfMove to the manager, which may start a further move
 * from there. currentPositionIndex changes with each step, while PosIndex holds the square of the
 * last finished move until Move_Adjust updates it. The shared-square drawing depends on that
 * difference.
 */
#include "challenge/challeneg_token_handler.h"

#include <array>
#include <cstdlib>

#include "board/global_storage.h"
#include "challenge/board_places.h"
#include "challenge/challenge_gameplay_manager.h"
#include "challenge/challenge_rules.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

namespace {

// Horizontal offsets a floating label drifts by; 0.3 comes up twice as often as the others.
constexpr std::array<float, 5> kLabelOffsets{0.3f, 0.4f, 0.5f, 0.2f, 0.3f};
constexpr float kLabelRise = 0.8f;
constexpr double kLabelFlySeconds = 1.0;
constexpr double kPlusTumbleSeconds = 0.7;
constexpr double kMinusGrowSeconds = 0.2;
constexpr double kMinusShrinkSeconds = 0.1;

}  // namespace

// Counts a move as under way from its first line to its last, however it ends.
struct ChallenegTokenHandler::MoveScope {
    // A count, not a flag, because EndOfMove can start the token's next move while this one's
    // scope is still open; closing the old scope must not hide the new move.
    explicit MoveScope(ChallenegTokenHandler& t) : token(t) { ++token.moves_; }
    ~MoveScope() { --token.moves_; }
    ChallenegTokenHandler& token;
};

void ChallenegTokenHandler::OnTouch() {
    if (StackManager::PanelOpen() || !isMovable) return;
    ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get();
    // One throw moves one token, so all of them lose their marker and their right to move before
    // the walk starts.
    if (manager) {
        manager->StopTokensMovableAnimation();
        for (auto& token : manager->currentTokenInChalleneg)
            if (token) token->isMovable = false;
    }
    isMovable = false;
    StartRoutine(MoveTokenStepbyStep(currentStepsToMove));
}

// Stores the step count that OnTouch will walk, which can differ from the dice value. When no move
// is possible the old count stays, but isMovable keeps it from being used.
bool ChallenegTokenHandler::IsMovable(int steps) {
    const int move = challenge::NormalMoveSteps(PosIndex, currentPositionIndex, steps);
    if (move > 0) currentStepsToMove = move;
    isMovable = move > 0;
    if (isMovable) StartMovableAnimation();
    return isMovable;
}

void ChallenegTokenHandler::StartMovableAnimation() {
    engine::GameObject* chip = tokenAnimChip.get();
    if (!chip) return;
    chip->SetActive(true);
    tweens().RotateZ(*chip, 180, 0.5).SetLoopForever();
}

void ChallenegTokenHandler::StopMovableAnimation() {
    engine::GameObject* chip = tokenAnimChip.get();
    if (!chip) return;
    // The spin loops forever, so it has to be cancelled; the angle is then reset so the next spin
    // starts from upright.
    tweens().Cancel(*chip);
    chip->SetActive(false);
    chip->localEulerAngles = {};
}

// The sign is dropped, so -3 and 3 both walk three squares back.
void ChallenegTokenHandler::MoveTokenMinus(int stepsToMove) { StartRoutine(MoveTokenMinusStepbyStep(std::abs(stepsToMove))); }

// Expects a square next to the current one: the index moves by one towards it, not to it. It
// changes at once, before the tween has arrived.
void ChallenegTokenHandler::StepTo(int square) {
    if (engine::GameObject* root = transformForMove.get()) tweens().MoveLocal(*root, challenge::PathSquare(square), kStepTweenSeconds);
    currentPositionIndex += square > currentPositionIndex ? 1 : -1;
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->tokenMove);
}

// PosIndex must be settled first, since the manager may start another move whose Previous_Size
// relies on it.
void ChallenegTokenHandler::EndOfMove() {
    Move_Adjust();
    if (ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get())
        manager->PositionIdentificationAlgoritham(currentPositionIndex, tokenIndex);
}

// Returns null when the template, canvas or token root is missing; the callers then move without a
// label.
engine::GameObject* ChallenegTokenHandler::FloatingLabel(const LabelTemplate& prefab, const std::string& text,
                                                         std::function<void(engine::GameObject&)> landed) {
    engine::GameObject* canvas = GlobalStorage::instance ? GlobalStorage::instance->Canvas_Ref.get() : nullptr;
    engine::GameObject* root = transformForMove.get();
    if (!prefab || !canvas || !root) return nullptr;
    engine::GameObject& label = prefab(*canvas);
    if (engine::GameObject* first = label.Child(0))
        if (auto* view = first->GetComponent<engine::TextView>()) view->text = text;
    const engine::Vec3 at = root->position();
    label.SetPosition(challenge::CanvasPointOf(scene(), at));
    const float d = kLabelOffsets[static_cast<size_t>(random().Range(0, static_cast<int>(kLabelOffsets.size())))];
    engine::ObjRef ref = &label;
    // The label drifts 0.2 to 0.5 to the left and 0.8 up in world units, both ends being carried
    // through the screen onto the canvas.
    tweens()
        .Move(label, challenge::CanvasPointOf(scene(), {at.x - d, at.y + kLabelRise, at.z}), kLabelFlySeconds)
        .OnComplete([ref, landed = std::move(landed)] {
            if (engine::GameObject* l = ref.get()) landed(*l);
        });
    return &label;
}

engine::Routine ChallenegTokenHandler::MoveTokenStepbyStep(int n) {
    MoveScope scope(*this);
    Previous_Size();
    // The start is kept because StepTo changes currentPositionIndex during the loop. From 10 with
    // n = 3 the squares are 11, 12 and 13.
    const int from = currentPositionIndex;
    for (int k = from + 1; k <= from + n; ++k) {
        StepTo(k);
        co_await engine::Wait(kStepSeconds);
    }
    EndOfMove();
}

engine::Routine ChallenegTokenHandler::MoveTokenPlusStepbyStep(int n) {
    MoveScope scope(*this);
    Previous_Size();
    engine::Scene& s = scene();
    // The callback holds the scene, not the token: the label hangs under the canvas and can
    // outlive the token.
    if (engine::GameObject* label = FloatingLabel(Anim_Text_Plus, challenge::SignedLabel('+', n), [&s](engine::GameObject& l) { s.Destroy(l); }))
        tweens().Rotate(*label, {180, 180, 180}, kPlusTumbleSeconds);  // a tumble that ends upright
    // As long as the label's flight, so the walk begins about when it lands.
    co_await engine::Wait(kPlusLabelSeconds);
    const int target = currentPositionIndex + n;
    for (int k = currentPositionIndex + 1; k <= target; ++k) {
        StepTo(k);
        co_await engine::Wait(kStepSeconds);
    }
    EndOfMove();
}

engine::Routine ChallenegTokenHandler::MoveTokenMinusStepbyStep(int n) {
    MoveScope scope(*this);
    Previous_Size();
    engine::Scene& s = scene();
    // Runs when the flight ends, at 1.0 s; the label is gone by about 1.1 s, before the walk
    // starts at 1.5 s.
    auto shrinkAway = [&s](engine::GameObject& l) {
        engine::ObjRef ref = &l;
        s.tweens().Scale(l, engine::Vec3::Uniform(0), kMinusShrinkSeconds).OnComplete([ref, &s] {
            if (engine::GameObject* gone = ref.get()) s.Destroy(*gone);
        });
    };
    if (engine::GameObject* label = FloatingLabel(Anim_Text_Minus, challenge::SignedLabel('-', n), shrinkAway)) {
        label->localScale = engine::Vec3::Uniform(0);
        tweens().Scale(*label, engine::Vec3::One(), kMinusGrowSeconds);
    }
    co_await engine::Wait(kMinusLabelSeconds);
    const int from = currentPositionIndex;
    // Counts down: from 20 with n = 3 the squares are 19, 18 and 17.
    for (int k = from - 1; k >= from - n; --k) {
        StepTo(k);
        co_await engine::Wait(kStepSeconds);
    }
    EndOfMove();
}

engine::Routine ChallenegTokenHandler::MoveDirectToHome() {
    MoveScope scope(*this);
    Previous_Size();
    engine::Scene& s = scene();
    FloatingLabel(Anim_Text_Power, "$", [&s](engine::GameObject& l) { s.Destroy(l); });
    co_await engine::Wait(kPowerLabelSeconds);
    // Walks every remaining square instead of jumping, at a third of the usual wait: from 50 that
    // is six steps in about 0.3 s.
    for (int k = currentPositionIndex + 1; k <= challenge::kFinalSquare; ++k) {
        StepTo(k);
        co_await engine::Wait(kPowerUpStepSeconds);
    }
    EndOfMove();
}

namespace {

// Tokens 0 and 1 of the level, when both exist and their last moves ended on one square.
bool FirstTwoShareASquare(const ChallengeGameplayManager* manager, ChallenegTokenHandler*& a, ChallenegTokenHandler*& b) {
    if (!manager || manager->currentTokenInChalleneg.size() < 2) return false;
    a = manager->currentTokenInChalleneg[0].get();
    b = manager->currentTokenInChalleneg[1].get();
    return a && b && a->PosIndex == b->PosIndex;
}

// The shift goes on the body, because the root's position belongs to the path tweens. The token's
// object must have a parent.
void Draw(ChallenegTokenHandler& token, float scale, float shift) {
    engine::GameObject& body = *token.gameObject().parent();
    if (engine::GameObject* root = token.transformForMove.get()) root->localScale = engine::Vec3::Uniform(scale);
    body.localPosition = {shift, 0, 0};
}

}  // namespace

// Has to run before the move changes PosIndex, while the two tokens still count as sharing. Both
// are restored, as the one left behind is also drawn small.
void ChallenegTokenHandler::Previous_Size() {
    ChallenegTokenHandler *a = nullptr, *b = nullptr;
    if (!FirstTwoShareASquare(ChallengeGameplayManagerRef.get(), a, b)) return;
    Draw(*a, 1, 0);
    Draw(*b, 1, 0);
}

// Token 0 goes left and token 1 right, whichever arrived last.
void ChallenegTokenHandler::Move_Adjust() {
    PosIndex = currentPositionIndex;
    ChallenegTokenHandler *a = nullptr, *b = nullptr;
    if (!FirstTwoShareASquare(ChallengeGameplayManagerRef.get(), a, b)) return;
    Draw(*a, kSharedScale, -kSharedShift);
    Draw(*b, kSharedScale, kSharedShift);
}
