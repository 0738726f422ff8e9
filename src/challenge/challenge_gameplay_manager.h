#pragma once
// The running challenge level: reads the level file, starts a level, prepares its board, keeps the
// dice budget and the goal, checks which tokens can move after a throw and resolves the square a
// move ends on.
#include <functional>
#include <string>
#include <vector>

#include "challenge/challeneg_dice_handler.h"
#include "challenge/challeneg_token_handler.h"
#include "challenge/challenge_records.h"
#include "challenge/generic_challenege_element.h"
#include "engine/engine.h"

class ChallengeGameplayManager : public engine::Component {
public:
    using Template = std::function<engine::GameObject&(engine::GameObject& parent)>;

    static inline ChallengeGameplayManager* instance = nullptr;
    // Its start step reads the level file before the level list is built from it.
    static constexpr int kStartOrder = 5;

    static constexpr double kTokenPopSeconds = 0.5;
    static constexpr float kTokenPopScale = 1.2f;
    static constexpr double kTokenSettleSeconds = 0.2;
    static constexpr float kElementStartScale = 3.0f;
    static constexpr float kElementScale = 0.55f;
    static constexpr double kElementPopSeconds = 1.0;
    static constexpr double kDiceAnimGrowSeconds = 0.2;
    static constexpr double kDiceAnimFlySeconds = 1.0;

    ChallengeGameplayManager() { startOrder = kStartOrder; }

    // The level file: its text and the name its faults are reported under.
    std::string challengeRawData;
    std::string challengeRawDataName;
    // Set when the file could not even be read from disk: the one fault to report.
    std::string challengeRawDataUnreadable;

    Challanges _challenges;
    // The faults of the last reading (one line each); empty when the file was read.
    std::vector<std::string> levelFileFaults;

    int CurrentLevel = 0;
    int diceTapCount = 0;
    int destinationTokenCount = 0;
    int lastThrow = 0;  // the face of the last throw (the hint works out the best token for it)
    std::vector<engine::Ref<ChallenegTokenHandler>> currentTokenInChalleneg;
    std::vector<engine::Ref<GenericChallenegeElement>> currentGenericElementsInChalleneg;

    engine::ObjRef tokenParent, genericElementParent;
    engine::Ref<ChallenegDiceHandler> ChallenegDiceHandlerRef;
    Template playerPrefab, genericChallenegeElementPrefab, Dice_Anim;
    engine::Ref<engine::TextView> challengeNumber, challengeDescription, diceCountText;
    engine::ObjRef noMoveNotice;  // "No move": the last throw moves no token
    engine::SpritePtr bombSprite, extraDiceSprite, powerUpSprite, plusSprite, minusSprite;
    engine::Ref<engine::ParticleEffect> ParticleFire;
    engine::Color AnimWinColor{1, 0.85f, 0.2f, 1};
    // Told when the level waits for a throw (the dice is ready): the resumable level keeps its
    // snapshot by it.
    std::function<void()> onWaitingForThrow;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool levelFileRead() const { return levelFileFaults.empty() && !_challenges.Levels.empty(); }
    int levelCount() const { return static_cast<int>(_challenges.Levels.size()); }
    // The record of the running level; nullptr when the level file could not be read.
    const Challange* runningLevel() const;

    void Start_Game_Level(int LevelNo);
    void PrepareChalleneg(const Challange& currentChallenge);
    void CheckMovableToken(int diceValue);
    void StopTokensMovableAnimation();
    void PositionIdentificationAlgoritham(int posIndexToBeIdentify, int tokenIndex);

    void ShowNoMove(bool show);
    // Shows the budget `diceTapCount` in its counter.
    void ShowBudget();
    // Removes the extra-dice pictures still flying to the counter (a level start clears the board).
    void ClearFlyingPictures();

private:
    void ReadLevelFile();
    void FlyExtraDicePicture(const GenericChallenegeElement& element);
    std::vector<engine::ObjRef> flying_;
};
