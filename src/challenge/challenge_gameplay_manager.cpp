/*
 * Sets up a level from the level file and carries its rules from throw to throw. Start_Game_Level
 * reads the file again and places tokens and elements; after that the dice calls CheckMovableToken
 * with each throw, a touched token walks, and its end of move calls
 * PositionIdentificationAlgoritham. That call either starts a further move, which comes back to
 * it, or ends in a win or in EnableDiceTap. The dice stays locked in between, so each path that
 * neither moves a token nor ends the level has to reach EnableDiceTap.
 */
#include "challenge/challenge_gameplay_manager.h"

#include <algorithm>

#include "board/global_storage.h"
#include "challenge/board_places.h"
#include "challenge/challenge_rules.h"
#include "challenge/challenge_ui_handler.h"
#include "challenge/level_file.h"
#include "shell/effects_manager.h"
#include "shell/shake_behavior.h"
#include "shell/sound_manager.h"

namespace {

void SetText(const engine::Ref<engine::TextView>& view, const std::string& text) {
    if (engine::TextView* v = view.get()) v->text = text;
}

// Takes a pointer to the member, so the clip is looked up only once a sound manager is known to
// exist.
void Play(engine::AudioClipPtr SoundManager::*clip) {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->*clip);
}

}  // namespace

void ChallengeGameplayManager::Awake() { instance = this; }

void ChallengeGameplayManager::OnDestroy() {
    // Clears the pointer only if it is still this object, so a manager that registered later keeps
    // its place.
    if (instance == this) instance = nullptr;
}

void ChallengeGameplayManager::Start() { ReadLevelFile(); }

void ChallengeGameplayManager::ReadLevelFile() {
    challenge::LevelFileReading reading;
    // A file that could not be loaded is not parsed; the reason it failed becomes the only fault.
    if (challengeRawDataUnreadable.empty()) reading = challenge::ReadLevelFile(challengeRawData, challengeRawDataName);
    else reading.faults.push_back(challengeRawDataUnreadable);
    // Replaces the whole list, so a pointer taken earlier from runningLevel() must not be kept
    // across a read.
    _challenges = std::move(reading.levels);
    levelFileFaults = std::move(reading.faults);
    // One line is enough to say why; a long list of faults is what `ludo-levels check` is for.
    if (!levelFileFaults.empty())
        log().Error("The level file could not be read: " + levelFileFaults.front() +
                    (levelFileFaults.size() > 1 ? " (and " + std::to_string(levelFileFaults.size() - 1) + " more)" : ""));
}

// Null when CurrentLevel is outside the list, for instance after a new read found fewer levels.
const Challange* ChallengeGameplayManager::runningLevel() const {
    if (CurrentLevel < 0 || CurrentLevel >= levelCount()) return nullptr;
    return &_challenges.Levels[static_cast<size_t>(CurrentLevel)];
}

void ChallengeGameplayManager::Start_Game_Level(int LevelNo) {
    ReadLevelFile();  // every start plays the file's values afresh
    if (_challenges.Levels.empty()) return;  // nothing to play: the level screen says so
    // LevelNo counts from 0: with ten levels, 0 to 9 are played as asked, while 10 or a negative
    // number goes to the other branch and starts level 0.
    if (LevelNo >= 0 && LevelNo < levelCount()) {
        CurrentLevel = LevelNo;
    } else {
        // Play has gone past the last level: from now on every level counts as completed.
        CurrentLevel = 0;
        if (auto* ui = ChallengeUIHandler::instance) ui->Previous_Level = 0;
        engine::Settings::Batch batch(settings());  // both or neither
        settings().SetInt("CheckComplete", 1);
        settings().SetInt("currentLevel", 0);
    }
    PrepareChalleneg(_challenges.Levels[static_cast<size_t>(CurrentLevel)]);
    // Called last, so that a listener finds the tokens, elements and budget already in place.
    if (onWaitingForThrow) onWaitingForThrow();
}

void ChallengeGameplayManager::ShowBudget() { SetText(diceCountText, std::to_string(diceTapCount)); }

// Adds to the token and element lists without emptying them, so they must be empty on entry:
// tokenIndex is later used as an index into currentTokenInChalleneg.
void ChallengeGameplayManager::PrepareChalleneg(const Challange& level) {
    SetText(challengeNumber, std::to_string(level.level));
    SetText(challengeDescription, level.level_info);
    destinationTokenCount = level.tokens_reachable;
    diceTapCount = level.dice_count;
    ShowBudget();

    engine::GameObject* tokens = tokenParent.get();
    for (size_t i = 0; i < level.tokens.size() && tokens && playerPrefab; ++i) {
        const int pos = level.tokens[i].token_pos;
        engine::GameObject& root = playerPrefab(*tokens);
        root.localPosition = challenge::TokenPlace(static_cast<int>(i), pos);
        ChallenegTokenHandler* token = root.GetComponentInChildren<ChallenegTokenHandler>();
        if (!token) continue;
        token->transformForMove = &root;
        // Both indices start on the same square, as after a finished move; -1 puts the token in
        // its yard spot.
        token->currentPositionIndex = pos;
        token->ChallengeGameplayManagerRef = this;
        token->tokenIndex = static_cast<int>(i);
        token->PosIndex = pos;
        currentTokenInChalleneg.push_back(token);
        // Pop in: overshoot, then settle.
        root.localScale = engine::Vec3::Uniform(0);
        // The settling tween starts later, when the token may already be destroyed, so the root is
        // looked up again through a reference.
        engine::ObjRef ref = &root;
        engine::Tweens* t = &tweens();
        t->Scale(root, engine::Vec3::Uniform(kTokenPopScale), kTokenPopSeconds)
            .SetEase(engine::Ease::OutCirc)
            .OnComplete([ref, t] {
                if (engine::GameObject* r = ref.get()) t->Scale(*r, engine::Vec3::One(), kTokenSettleSeconds).SetEase(engine::Ease::OutCirc);
            });
    }

    engine::GameObject* parent = genericElementParent.get();
    engine::GameObject* playArea = ChallengeUIHandler::instance ? ChallengeUIHandler::instance->GamePlay.get() : nullptr;
    for (const challenge::BoardElement& e : challenge::ElementsOf(level)) {
        if (!parent || !genericChallenegeElementPrefab) break;
        engine::GameObject& obj = genericChallenegeElementPrefab(*parent);
        const engine::Vec3 local = challenge::PathSquare(e.position);
        // Path squares are in the board's local units and elements hang under another parent, so
        // the point is turned into a world position first. Without a play area the local values
        // are used directly.
        obj.SetPosition(playArea ? playArea->TransformPoint(local) : local);
        auto* element = obj.GetComponent<GenericChallenegeElement>();
        auto* picture = obj.GetComponent<engine::SpriteView>();
        engine::GameObject* label = obj.Child(0);
        // Only Plus and Minus call this, so the other types leave their label as the prefab has
        // it.
        auto setLabel = [label](const std::string& text) {
            if (!label) return;
            label->SetActive(true);
            if (auto* view = label->GetComponent<engine::TextView>()) view->text = text;
        };
        engine::SpritePtr sprite;
        switch (e.type) {
            case ElementType::Bomb: sprite = bombSprite; break;
            case ElementType::PowerUp: sprite = powerUpSprite; break;
            case ElementType::ExtraDice: sprite = extraDiceSprite; break;
            case ElementType::Plus:
                sprite = plusSprite;
                setLabel(challenge::SignedLabel('+', e.value));
                break;
            case ElementType::Minus:
                sprite = minusSprite;
                // The value is printed as it stands, so the minus sign has to come from the value
                // itself: -3 shows as -3.
                setLabel(std::to_string(e.value));
                break;
        }
        if (picture) picture->sprite = sprite;
        // The type, value and square are copied onto the object because landing is later resolved
        // from these objects, not from the level data.
        if (element) {
            element->elementType = e.type;
            element->elementValue = e.value;
            element->positionIndex = e.position;
            currentGenericElementsInChalleneg.push_back(element);
        }
        obj.localScale = engine::Vec3::Uniform(kElementStartScale);
        tweens().Scale(obj, engine::Vec3::Uniform(kElementScale), kElementPopSeconds).SetEase(engine::Ease::OutElastic);
    }
}

void ChallengeGameplayManager::CheckMovableToken(int diceValue) {
    lastThrow = diceValue;
    // The throw is spent before EnableDiceTap can test the budget, and it counts even when no
    // token can move.
    --diceTapCount;
    ShowBudget();
    int movable = 0;
    for (auto& token : currentTokenInChalleneg)  // every token is asked, so every movable one shows its marker
        if (token && token->IsMovable(diceValue)) ++movable;
    // With a movable token the dice stays locked; the end of that token's move decides when it
    // opens again.
    if (movable == 0)
        if (ChallenegDiceHandler* dice = ChallenegDiceHandlerRef.get()) dice->EnableDiceTap();
}

// Stops the markers only. isMovable stays set, so the touched token clears it for all of them
// itself.
void ChallengeGameplayManager::StopTokensMovableAnimation() {
    for (auto& token : currentTokenInChalleneg)
        if (token) token->StopMovableAnimation();
}

// Only a picture: the caller raises the budget itself, so the count is right even if nothing can
// be shown.
void ChallengeGameplayManager::FlyExtraDicePicture(const GenericChallenegeElement& element) {
    engine::GameObject* canvas = GlobalStorage::instance ? GlobalStorage::instance->Canvas_Ref.get() : nullptr;
    if (!canvas || !Dice_Anim) return;
    engine::GameObject& copy = Dice_Anim(*canvas);
    copy.localScale = engine::Vec3::Uniform(0);
    copy.SetPosition(challenge::CanvasPointOf(scene(), element.gameObject().position()));
    tweens().Scale(copy, engine::Vec3::One(), kDiceAnimGrowSeconds);
    // Without a counter text the copy's target is its own position, so it grows and ends on the
    // spot.
    const engine::Vec3 counter = diceCountText ? diceCountText->gameObject().position() : copy.position();
    engine::ObjRef ref = &copy;
    engine::Ref<engine::ParticleEffect> fire = ParticleFire;
    engine::Scene* s = &scene();
    tweens().Move(copy, counter, kDiceAnimFlySeconds).OnComplete([ref, fire, s] {
        if (engine::GameObject* c = ref.get()) s->Destroy(*c);
        if (engine::ParticleEffect* effect = fire.get()) effect->Play();
    });
    // Kept so that ClearFlyingPictures can remove copies still in flight; those that have landed
    // stay listed as empty references until then.
    flying_.push_back(ref);
}

void ChallengeGameplayManager::ClearFlyingPictures() {
    for (auto& ref : flying_)
        if (engine::GameObject* copy = ref.get()) scene().Destroy(*copy);
    flying_.clear();
}

// Resolves square p for token t once its move has ended. A Plus of 3 on square 12 starts a walk to
// 15, whose end calls this again with p = 15.
void ChallengeGameplayManager::PositionIdentificationAlgoritham(int p, int t) {
    if (t < 0 || t >= static_cast<int>(currentTokenInChalleneg.size())) return;
    ChallenegTokenHandler* token = currentTokenInChalleneg[static_cast<size_t>(t)].get();
    if (!token) return;

    std::vector<challenge::BoardElement> elements;
    std::vector<GenericChallenegeElement*> objects;
    // Fills two lists in step, so that index i means the same element in both; destroyed elements
    // are left out of both.
    for (auto& ref : currentGenericElementsInChalleneg)
        if (GenericChallenegeElement* e = ref.get()) {
            elements.push_back({e->elementType, e->elementValue, e->positionIndex});
            objects.push_back(e);
        }
    const challenge::SquareOutcome outcome = challenge::ResolveSquare(elements, p);

    for (size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].position != p) continue;
        GenericChallenegeElement& e = *objects[i];
        switch (e.elementType) {
            case ElementType::ExtraDice:
                FlyExtraDicePicture(e);
                // Raised before EnableDiceTap tests the budget below, so throws won with the last
                // throw still count.
                diceTapCount = challenge::BudgetAfterExtraThrows(diceTapCount, e.elementValue);
                ShowBudget();
                break;
            case ElementType::PowerUp:
                Play(&SoundManager::Sound_Power);
                token->MoveToHome();
                break;
            case ElementType::Bomb:
                Play(&SoundManager::Sound_Bomb);
                if (auto* shake = scene().FindObjectOfType<ShakeBehavior>()) shake->TriggerShake();
                break;
            case ElementType::Plus:
                Play(&SoundManager::Sound_Plus);
                token->MoveTokenPlus(e.elementValue);
                break;
            case ElementType::Minus:
                Play(&SoundManager::Sound_Minus);
                token->MoveTokenMinus(e.elementValue);
                break;
        }
    }
    if (outcome.handled) return;  // the started move resolves its own square; a bomb ends the level

    if (token->IsReachedAtHome()) {
        if (auto* effects = EffectsManager::instance) effects->PlayPlayerWinEffect(AnimWinColor, token->gameObject().position());
        Play(&SoundManager::tokenReachFinalPosition);
        destinationTokenCount = challenge::TokensNeededAfterMove(token->currentPositionIndex, destinationTokenCount);
        // The goal is tested before the budget, so bringing the last needed token home with the
        // last throw wins the level. The return keeps the dice locked afterwards.
        if (challenge::GoalMet(destinationTokenCount)) {
            if (auto* ui = ChallengeUIHandler::instance) ui->ChallengeOver(true);
            return;
        }
    }
    // The move is settled: this either offers the next throw or, with the budget spent, ends the
    // level as lost.
    if (ChallenegDiceHandler* dice = ChallenegDiceHandlerRef.get()) dice->EnableDiceTap();
}
