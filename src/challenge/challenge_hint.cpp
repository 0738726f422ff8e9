#include "challenge/challenge_hint.h"

#include "challenge/challenge_gameplay_manager.h"
#include "challenge/level_solver.h"
#include "shell/sound_manager.h"
#include "shell/toast.h"

namespace {

engine::GameObject* MarkOf(const ChallenegTokenHandler& token) { return token.gameObject().Find(ChallengeHint::kMarkName); }

}  // namespace

void ChallengeHint::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ChallengeHint::Update() {
    // The mark goes with the choice it was for: once a token is touched, nothing is offered.
    ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get();
    if (marked_ < 0 || !manager) return;
    for (auto& token : manager->currentTokenInChalleneg)
        if (token && token->isMovable) return;
    HideMark();
}

void ChallengeHint::ShowHint() {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
    ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get();
    const Challange* level = manager ? manager->runningLevel() : nullptr;
    if (!level) return;
    std::vector<challenge::TokenAt> tokens;
    bool offered = false;
    for (auto& token : manager->currentTokenInChalleneg) {
        if (!token) return;
        tokens.push_back({token->PosIndex, token->currentPositionIndex});
        offered = offered || token->isMovable;
    }
    if (!offered) {
        Toast::Show(kThrowFirstText, Toast::kShortSeconds);
        return;
    }
    const int best = challenge::BestTokenForThrow(*level, tokens, manager->diceTapCount, manager->destinationTokenCount,
                                                  manager->lastThrow);
    if (best < 0) return;
    const bool counted = best != marked_;
    if (counted) ++hintsUsed_;
    HideMark();
    ChallenegTokenHandler& token = *manager->currentTokenInChalleneg[static_cast<size_t>(best)];
    if (engine::GameObject* mark = MarkOf(token)) {
        mark->SetActive(true);
        mark->localScale = engine::Vec3::One();
        tweens().Scale(*mark, engine::Vec3::Uniform(1.25f), kPulseSeconds).SetEase(engine::Ease::UpAndDown).SetLoopForever();
    }
    marked_ = best;
    if (counted && onHintTaken) onHintTaken();
}

void ChallengeHint::HideMark() {
    ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get();
    if (manager && marked_ >= 0 && marked_ < static_cast<int>(manager->currentTokenInChalleneg.size()))
        if (ChallenegTokenHandler* token = manager->currentTokenInChalleneg[static_cast<size_t>(marked_)].get())
            if (engine::GameObject* mark = MarkOf(*token)) {
                tweens().Cancel(*mark);
                mark->SetActive(false);
            }
    marked_ = -1;
}

void ChallengeHint::ResetForNewLevel() {
    HideMark();
    hintsUsed_ = 0;
}

std::string ChallengeHint::HintsUsedText() const {
    if (hintsUsed_ == 0) return "Solved without a hint";
    return hintsUsed_ == 1 ? "1 hint used" : std::to_string(hintsUsed_) + " hints used";
}
