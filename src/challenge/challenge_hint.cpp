/*
 * Answers a request for a hint by searching the current position and pulsing a mark on the token
 * the search picks. ShowHint copies the tokens and budget into a search and starts Think, which
 * advances it a slice at a time and hands a found token to ShowMark. The search pointer doubles as
 * the busy flag, so resetting it also ends the routine's loop. Update withdraws search and mark
 * once no token is movable.
 */
#include "challenge/challenge_hint.h"

#include "challenge/challenge_gameplay_manager.h"
#include "challenge/challenge_rules.h"
#include "shell/sound_manager.h"
#include "shell/toast.h"

namespace {

engine::GameObject* MarkOf(const ChallenegTokenHandler& token) { return token.gameObject().Find(ChallengeHint::kMarkName); }

}  // namespace

void ChallengeHint::OnDisable() { CancelSearch(); }

void ChallengeHint::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ChallengeHint::Update() {
    // The mark goes with the choice it was for: once a token is touched, nothing is offered.
    ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get();
    // The tokens are scanned only while there is a mark or a search to withdraw.
    if ((marked_ < 0 && !search_) || !manager) return;
    for (auto& token : manager->currentTokenInChalleneg)
        if (token && token->isMovable) return;
    CancelSearch();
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
        // An empty reference abandons the request: the search answers with an index into this
        // list, and skipping an entry would shift the ones after it.
        if (!token) return;
        tokens.push_back({token->PosIndex, token->currentPositionIndex});
        offered = offered || token->isMovable;
    }
    if (!offered) {
        Toast::Show(kThrowFirstText, Toast::kShortSeconds);
        return;
    }
    if (search_ && IsRunning(thinking_)) return;  // still working on this very choice
    CancelSearch();
    search_ = std::make_unique<challenge::HintSearch>(*level, tokens, manager->diceTapCount,
                                                      manager->destinationTokenCount, manager->lastThrow);
    if (engine::TextView* text = caption.get()) text->text = kThinkingCaption;
    thinking_ = StartRoutine(Think());
}

std::string ChallengeHint::Caption() {
    return "Hint\nmax " + std::to_string(challenge::kStarsAfterHint) + " stars";
}

engine::Routine ChallengeHint::Think() {
    // The pointer is tested on each pass because the search may have been reset between two
    // frames.
    while (search_ && search_->Advance(challenge::HintSearch::kWorkPerFrame) == challenge::HintSearch::Status::Working)
        co_await engine::NextFrame();
    if (!search_) co_return;
    // The results are copied out first, because StopThinking destroys the search that holds them.
    const challenge::HintSearch::Status status = search_->status();
    const int best = search_->token();
    const std::string why = search_->why();
    StopThinking();
    if (status == challenge::HintSearch::Status::Found) ShowMark(best);
    else if (best >= 0) {
        log().Info("hint: " + why);
        Toast::Show(kNoHintText, Toast::kShortSeconds);
    }
}

void ChallengeHint::ShowMark(int best) {
    ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get();
    if (!manager || best < 0 || best >= static_cast<int>(manager->currentTokenInChalleneg.size())) return;
    // Compared before HideMark sets marked_ to -1. If token 2 is marked and the answer is 2 again,
    // the count stays and onHintTaken is not called.
    const bool counted = best != marked_;
    if (counted) ++hintsUsed_;
    HideMark();
    ChallenegTokenHandler& token = *manager->currentTokenInChalleneg[static_cast<size_t>(best)];
    if (engine::GameObject* mark = MarkOf(token)) {
        mark->SetActive(true);
        // An earlier pulse may have been cancelled partway, so the scale is put back to one before
        // the next pulse starts.
        mark->localScale = engine::Vec3::One();
        tweens().Scale(*mark, engine::Vec3::Uniform(1.25f), kPulseSeconds).SetEase(engine::Ease::UpAndDown).SetLoopForever();
    }
    marked_ = best;
    if (counted && onHintTaken) onHintTaken();
}

void ChallengeHint::StopThinking() {
    // Called from the routine itself too: the search goes first, so the routine's loop ends.
    search_.reset();
    if (engine::TextView* text = caption.get()) text->text = Caption();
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

void ChallengeHint::CancelSearch() {
    StopRoutine(thinking_);
    StopThinking();
}

// Call this while the manager still lists the old tokens, since HideMark finds the marked one
// through that list.
void ChallengeHint::ResetForNewLevel() {
    CancelSearch();
    HideMark();
    hintsUsed_ = 0;
}

std::string ChallengeHint::HintsUsedText() const {
    if (hintsUsed_ == 0) return "Solved without a hint";
    return hintsUsed_ == 1 ? "1 hint used" : std::to_string(hintsUsed_) + " hints used";
}
