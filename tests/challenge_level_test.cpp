// Challenge levels played in the real scene through touches and the clock: board preparation, the
// dice budget and the movable check, the four moves with their timings and labels, square
// resolution, the outcome with stars and progress, and nothing pending after a level is left.
#include <gtest/gtest.h>

#include "board/global_storage.h"
#include "challenge_fixture.h"
#include "scene/level_screen.h"
#include "shell/shake_behavior.h"
#include "shell/star_anim.h"

namespace {

constexpr const char* kOnePosition = "{\"token_pos\":";
std::string Tok(int p) { return std::string(kOnePosition) + std::to_string(p) + "}"; }
std::string Bomb(int p) { return "{\"bomb_pos\":" + std::to_string(p) + "}"; }
std::string Power(int p) { return "{\"power_pos\":" + std::to_string(p) + "}"; }
std::string Dice(int v, int p) { return "{\"dice_value\":" + std::to_string(v) + ",\"dice_pos\":" + std::to_string(p) + "}"; }
std::string PM(int p, int v) { return "{\"pos\":" + std::to_string(p) + ",\"val\":" + std::to_string(v) + "}"; }

engine::Vec3 Square(int p) { return GlobalStorage::instance->playersPathPositions[0][static_cast<size_t>(p)]; }

class ChallengeLevel : public ChallengeFixture {};

TEST_F(ChallengeLevel, PreparesTheBoardFromTheLevelRecord) {
    StartWithLevels(File({Level(1, 7, 2, Tok(-1) + "," + Tok(-1) + "," + Tok(10), Bomb(30), Power(20), Dice(2, 12),
                                PM(5, 4) + "," + PM(40, -2))}));
    ASSERT_TRUE(PlayLevel(0));
    EXPECT_EQ(Level().challengeNumber->text, "1");
    EXPECT_EQ(Level().challengeDescription->text, "Level 1 A bomb ends the level.") << "a level with bombs says so";
    EXPECT_EQ(Budget(), "7");
    EXPECT_EQ(Level().destinationTokenCount, 2);

    auto& storage = *GlobalStorage::instance;
    ASSERT_EQ(Level().currentTokenInChalleneg.size(), 3u);
    EXPECT_EQ(TokenRoot(0).localPosition, storage.playerInitialPositions[0][0]);
    EXPECT_EQ(TokenRoot(1).localPosition, storage.playerInitialPositions[0][1]);
    EXPECT_EQ(TokenRoot(2).localPosition, Square(10));
    EXPECT_EQ(TokenRoot(2).localScale, engine::Vec3::One());  // popped in and settled
    EXPECT_EQ(TokenAt(2).PosIndex, 10);

    // Bombs, power-ups, extra dice, then plus and minus squares, with their labels.
    auto& elements = Level().currentGenericElementsInChalleneg;
    ASSERT_EQ(elements.size(), 5u);
    const ElementType kinds[] = {ElementType::Bomb, ElementType::PowerUp, ElementType::ExtraDice, ElementType::Plus,
                                 ElementType::Minus};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(elements[i]->elementType, kinds[i]);
    EXPECT_EQ(elements[2]->elementValue, 2);
    auto label = [&](size_t i) { return elements[i]->gameObject().Child(0)->GetComponent<engine::TextView>()->text; };
    EXPECT_EQ(label(3), "+4");
    EXPECT_EQ(label(4), "-2");
    EXPECT_FALSE(elements[0]->gameObject().Child(0)->activeSelf());
    EXPECT_EQ(elements[3]->gameObject().GetComponent<engine::SpriteView>()->sprite, Level().plusSprite);
    EXPECT_NEAR(elements[0]->gameObject().localScale.x, ChallengeGameplayManager::kElementScale, 1e-4);

    // Reset_Board clears everything and hands the dice back.
    Throw(2);
    Ui().Reset_Board();
    Frame();
    EXPECT_TRUE(Level().currentTokenInChalleneg.empty());
    EXPECT_TRUE(Level().currentGenericElementsInChalleneg.empty());
    EXPECT_EQ(Level().tokenParent->childCount(), 0);
    EXPECT_EQ(Level().genericElementParent->childCount(), 0);
    EXPECT_TRUE(DiceReady());
}

TEST_F(ChallengeLevel, TheMovableCheckAndTheBudget) {
    settings->SetInt("CheckComplete", 1);  // every tile open
    StartWithLevels(File({Level(1, 3, 1, Tok(-1) + "," + Tok(53)), Level(2, 1, 1, Tok(50)), Level(3, 1, 1, Tok(53))}));
    ASSERT_TRUE(PlayLevel(0));
    Throw(5);  // the yard needs a 6; 53 + 5 passes 56: nothing moves, the throw is spent
    EXPECT_EQ(Budget(), "2");
    EXPECT_FALSE(TokenAt(0).isMovable);
    EXPECT_FALSE(TokenAt(1).isMovable);
    EXPECT_TRUE(DiceReady());

    Throw(6);  // the yard token can use a 6; 53 + 6 cannot
    EXPECT_TRUE(TokenAt(0).isMovable);
    EXPECT_FALSE(TokenAt(1).isMovable);
    EXPECT_TRUE(TokenAt(0).tokenAnimChip->activeSelf());
    EXPECT_FALSE(DiceReady()) << "the dice waits for the token";
    TouchToken(1);  // an unmarked token does nothing
    EXPECT_TRUE(TokenAt(0).isMovable);
    TouchToken(0);
    RunUntilIdle();
    EXPECT_EQ(TokenAt(0).currentPositionIndex, 0) << "out of the yard by one step";
    EXPECT_FALSE(TokenAt(0).tokenAnimChip->activeSelf());

    // Budget 1: the throw that spends it wins when it brings the token home...
    Ui().Home_Button();
    ASSERT_TRUE(PlayLevel(1));
    Move(6, 0);
    EXPECT_EQ(Budget(), "0");
    EXPECT_TRUE(Won());

    // ...and loses at once, with 0 shown, when it moves nothing.
    Ui().Home_Button();
    ASSERT_TRUE(PlayLevel(2));
    Throw(5);
    EXPECT_EQ(Budget(), "0");
    EXPECT_TRUE(Failed());
    EXPECT_FALSE(Shown(std::string(kGameUi) + "/overPanel/BG/Button_Next"));
}

TEST_F(ChallengeLevel, ANormalMoveWalksSquareBySquareAndResolvesOnlyItsLastSquare) {
    StartWithLevels(File({Level(1, 5, 1, Tok(10), Bomb(12) + "," + Bomb(13))}));
    ASSERT_TRUE(PlayLevel(0));
    Throw(4);
    const int steps = speaker.HeardCount("tokenMove");
    TouchToken(0);
    std::vector<int> seen{TokenAt(0).currentPositionIndex};
    for (int i = 0; i < 4; ++i) {
        Advance(0.15);
        seen.push_back(TokenAt(0).currentPositionIndex);
    }
    // The index changes when a step's tween begins: 11 at the touch, then every 0.15 s.
    EXPECT_EQ(seen, (std::vector<int>{11, 12, 13, 14, 14}));
    RunUntilIdle();
    EXPECT_EQ(speaker.HeardCount("tokenMove") - steps, 4);
    EXPECT_NEAR(TokenRoot(0).localPosition.x, Square(14).x, 1e-4);
    EXPECT_EQ(speaker.HeardCount("Sound_Bomb"), 0) << "stepping over bombs does nothing";
    EXPECT_TRUE(DiceReady());
    EXPECT_EQ(TokenAt(0).PosIndex, 14);
}

TEST_F(ChallengeLevel, PlusMinusAndPowerUpMovesShowTheirLabelsAndTakeTheirTime) {
    struct Case {
        std::string file;
        int face;
        const char* sound;
        const char* label;
        double labelSeconds;
        int end;
        double stepSeconds;
    } cases[] = {
        {File({Level(1, 5, 1, Tok(10), "", "", "", PM(12, 3))}), 2, "Sound_Plus", "+3", 1.0, 15, 0.15},
        {File({Level(1, 5, 1, Tok(10), "", "", "", PM(12, -2))}), 2, "Sound_Minus", "-2", 1.5, 10, 0.15},
        {File({Level(1, 5, 1, Tok(17), "", Power(20))}), 3, "Sound_Power", "$", 1.0, 56, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StartWithLevels(c.file);
        ASSERT_TRUE(PlayLevel(0));
        Throw(c.face);
        TouchToken(0);
        Advance(c.face * 0.15 + 0.02);  // the normal move ends on the element
        EXPECT_EQ(speaker.HeardCount(c.sound), 1);
        engine::GameObject* label = Find(std::string("Canvas/Anim_Text_") + (c.label[0] == '+' ? "Plus" : c.label[0] == '-' ? "Minus" : "Power"));
        ASSERT_NE(label, nullptr);
        const std::string labelPath = "Canvas/" + label->name();
        EXPECT_EQ(label->Child(0)->GetComponent<engine::TextView>()->text, c.label);
        // Frame by frame: the label phase, then the walk (each wait resumes on a frame boundary).
        const int at = TokenAt(0).currentPositionIndex;
        const double frame = 1.0 / 60;
        double waited = 0.02;  // already past the end of the normal move
        while (TokenAt(0).currentPositionIndex == at && waited < 3) {
            Frame();
            waited += frame;
        }
        EXPECT_NEAR(waited, c.labelSeconds, 2 * frame);
        double walk = 0;
        while (TokenAt(0).currentPositionIndex != c.end && walk < 10) {
            Frame();
            walk += frame;
        }
        EXPECT_EQ(TokenAt(0).currentPositionIndex, c.end);
        const int steps = std::abs(c.end - at);
        EXPECT_NEAR(walk, (steps - 1) * c.stepSeconds, steps * frame);
        RunUntilIdle();
        EXPECT_EQ(Find(labelPath), nullptr) << "the label is gone";
    }
}

TEST_F(ChallengeLevel, AChainResolvesOncePerMoveAndCountsTheTokenHome) {
    // Plus on 12 leads to a power-up on 15: three resolutions (12, 15, 56), then the win.
    StartWithLevels(File({Level(1, 5, 1, Tok(10), "", Power(15), Dice(1, 12), PM(12, 3))}));
    ASSERT_TRUE(PlayLevel(0));
    Move(2, 0);
    EXPECT_EQ(TokenAt(0).currentPositionIndex, 56);
    EXPECT_EQ(speaker.HeardCount("Sound_Plus"), 1);
    EXPECT_EQ(speaker.HeardCount("Sound_Power"), 1);
    EXPECT_EQ(speaker.HeardCount("tokenReachFinalPosition"), 1);
    EXPECT_EQ(Budget(), "5") << "the extra dice on 12 added one throw";
    EXPECT_TRUE(Won());
}

TEST_F(ChallengeLevel, ExtraDiceOnTheLastThrowSavesTheLevel) {
    StartWithLevels(File({Level(1, 1, 1, Tok(10), "", "", Dice(2, 12))}));
    ASSERT_TRUE(PlayLevel(0));
    Throw(2);
    TouchToken(0);
    Advance(0.4);
    EXPECT_EQ(Budget(), "2");
    EXPECT_NE(Find("Canvas/Dice_Anim"), nullptr) << "the dice picture flies to the counter";
    const int bursts = Level().ParticleFire->playCount();
    RunUntilIdle();
    EXPECT_FALSE(Failed());
    EXPECT_TRUE(DiceReady());
    EXPECT_EQ(Find("Canvas/Dice_Anim"), nullptr);
    EXPECT_EQ(Level().ParticleFire->playCount(), bursts + 1);
}

TEST_F(ChallengeLevel, TwoTokensHomeOneAtATime) {
    StartWithLevels(File({Level(1, 4, 2, Tok(53) + "," + Tok(52))}));
    ASSERT_TRUE(PlayLevel(0));
    Throw(3);
    TouchToken(0);
    Advance(0.5);
    // The win effect in the level's colour where the token arrived.
    engine::GameObject* effect = Find("World/EffectsManager/WinEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetComponent<engine::SpriteView>()->color, Level().AnimWinColor);
    EXPECT_NEAR(effect->position().x, TokenAt(0).gameObject().position().x, 1e-4);
    RunUntilIdle();
    EXPECT_EQ(Level().destinationTokenCount, 1);
    EXPECT_TRUE(DiceReady());
    Move(4, 1);
    EXPECT_TRUE(Won());
}

TEST_F(ChallengeLevel, TokensZeroAndOneStandSideBySide) {
    StartWithLevels(File({Level(1, 9, 1, Tok(10) + "," + Tok(12) + "," + Tok(14))}));
    ASSERT_TRUE(PlayLevel(0));
    Move(2, 0);  // token 0 joins token 1 on 12
    auto body = [&](int i) { return TokenAt(i).gameObject().parent()->localPosition.x; };
    EXPECT_FLOAT_EQ(TokenRoot(0).localScale.x, 0.8f);
    EXPECT_FLOAT_EQ(TokenRoot(1).localScale.x, 0.8f);
    EXPECT_FLOAT_EQ(body(0), -0.05f);
    EXPECT_FLOAT_EQ(body(1), 0.05f);
    Throw(2);
    TouchToken(1);  // either starting a move puts both back
    EXPECT_FLOAT_EQ(TokenRoot(0).localScale.x, 1);
    EXPECT_FLOAT_EQ(body(0), 0);
    RunUntilIdle();  // token 1 on 14 with token 2: index 2 never shrinks
    EXPECT_FLOAT_EQ(TokenRoot(1).localScale.x, 1);
    EXPECT_FLOAT_EQ(TokenRoot(2).localScale.x, 1);
}

TEST_F(ChallengeLevel, ABombShakesTheBoardAndFailsTheLevelOneSecondLater) {
    StartWithLevels(File({Level(1, 5, 1, Tok(10), Bomb(12))}));
    ASSERT_TRUE(PlayLevel(0));
    Throw(2);
    TouchToken(0);
    Advance(0.32);
    EXPECT_EQ(speaker.HeardCount("Sound_Bomb"), 1);
    auto& board = Obj("World/GamePlay/Board");
    Advance(0.1);
    EXPECT_NE(board.localPosition, engine::Vec3{}) << "shaking";
    Advance(0.5);
    EXPECT_EQ(board.localPosition, engine::Vec3{}) << "the shake is over after about half a second";
    EXPECT_FALSE(Failed());
    EXPECT_FALSE(DiceReady()) << "locked until the failure";
    Advance(0.45);
    EXPECT_TRUE(Failed());
    EXPECT_FALSE(DiceReady());
    EXPECT_EQ(StackTop(), Ui().overPanel.get());
}

TEST_F(ChallengeLevel, StarsFromTheThrowsLeft) {
    struct Case {
        int throwsUsed;
        int stars;
    } cases[] = {{1, 3}, {4, 2}, {5, 1}};  // a budget of 6: 3 stars with 3 or more left, 2 with 2, else 1
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        StartWithLevels(File({Level(1, 6, 1, Tok(50))}));
        ASSERT_TRUE(PlayLevel(0));
        for (int i = 1; i < c.throwsUsed; ++i) Move(1, 0);
        Move(56 - TokenAt(0).currentPositionIndex, 0);
        ASSERT_TRUE(Won());
        Advance(1);
        for (int s = 1; s <= 3; ++s) {
            engine::GameObject& image = Obj(std::string(kGameUi) + "/WinPanel/BG/Star" + std::to_string(s) + "/Image");
            EXPECT_EQ(image.activeSelf(), s <= c.stars) << "star " << s;
            if (s <= c.stars) {
                EXPECT_FLOAT_EQ(image.localScale.x, 1) << "the pop settles at full size";
                EXPECT_FLOAT_EQ(image.localEulerAngles.z, 0);
            }
        }
        EXPECT_EQ(settings->GetString("StarString"), std::string(1, static_cast<char>('0' + c.stars)));
        EXPECT_EQ(settings->GetInt("currentLevel"), 1);
        for (const char* key : {"StarString", "currentLevel"}) settings->DeleteKey(key);
    }
}

TEST_F(ChallengeLevel, TheBackKeyWaitsForTheWonPanel) {
    StartWithLevels(File({Level(1, 3, 1, Tok(55)), Level(2, 3, 1, Tok(55))}));
    ASSERT_TRUE(PlayLevel(0));
    Throw(1);
    TouchToken(0);
    Advance(0.2);
    EXPECT_TRUE(Ui().GameWinnerBool);
    BackKey();
    EXPECT_FALSE(Shown("Quit_Panel"));
    Advance(1);
    EXPECT_TRUE(Won());
    BackKey();
    EXPECT_TRUE(Shown("MainMenu_Panel"));
    EXPECT_EQ(StackSize(), 0u);
}

TEST_F(ChallengeLevel, ProgressOpensTilesAndSurvivesARestart) {
    UseSettingsFile();
    StartWithLevels(File({Level(1, 3, 1, Tok(55)), Level(2, 3, 1, Tok(55)), Level(3, 3, 1, Tok(55))}));
    OpenLevelScreen();
    EXPECT_TRUE(Tile(0).Child(2)->activeSelf()) << "level 1 is the frontier";
    EXPECT_TRUE(Tile(1).Child(0)->activeSelf()) << "level 2 is locked";
    TapObject(Tile(1));
    EXPECT_TRUE(Shown(kLevelScreen)) << "a locked tile cannot be started";
    EXPECT_TRUE(TapObject(Tile(0)));
    Move(1, 0);
    Advance(1.5);
    ASSERT_TRUE(Won());
    EXPECT_TRUE(Tile(0).Find("Complete")->activeSelf());
    EXPECT_TRUE(Tile(0).Find("1/Image")->activeSelf());
    EXPECT_TRUE(Tile(1).Find("Base")->activeSelf()) << "the next tile opens";
    EXPECT_TRUE(Tile(1).GetComponent<engine::Button>()->interactable);

    // Next level, then after the last one the first again, with every level completed.
    ASSERT_TRUE(Tap(std::string(kGameUi) + "/WinPanel/BG/Button_Next"));
    EXPECT_EQ(Level().challengeNumber->text, "2");
    Move(1, 0);
    Advance(1.5);
    Tap(std::string(kGameUi) + "/WinPanel/BG/Button_Next");
    Move(1, 0);
    Advance(1.5);
    EXPECT_EQ(settings->GetString("StarString"), "333");
    Tap(std::string(kGameUi) + "/WinPanel/BG/Button_Next");
    EXPECT_EQ(Level().challengeNumber->text, "1");
    EXPECT_EQ(settings->GetInt("CheckComplete"), 1);
    EXPECT_EQ(settings->GetInt("currentLevel"), 0);
    EXPECT_EQ(Ui().Previous_Level, 0);

    RestartApp();
    OpenLevelScreen();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Tile(i).Child(1)->activeSelf()) << "tile " << i << " completed";
        EXPECT_TRUE(Tile(i).Find("3/Image")->activeSelf());
    }
}

TEST_F(ChallengeLevel, ReplayRaisesStarsButNeverLowersThem) {
    settings->SetInt("currentLevel", 2);
    settings->SetString("StarString", "13");
    StartWithLevels(File({Level(1, 6, 1, Tok(50)), Level(2, 6, 1, Tok(50)), Level(3, 6, 1, Tok(50))}));
    ASSERT_TRUE(PlayLevel(0));
    Move(6, 0);  // three stars on level 1
    Advance(1.5);
    Ui().Home_Button();
    ASSERT_TRUE(PlayLevel(1));
    for (int i = 0; i < 5; ++i) Move(1, 0);  // one star on level 2
    Move(1, 0);
    Advance(1.5);
    EXPECT_EQ(settings->GetString("StarString"), "33");
    EXPECT_EQ(settings->GetInt("currentLevel"), 2) << "replays are not the frontier";
}

TEST_F(ChallengeLevel, TheLevelListScrollsTowardsTheFrontier) {
    std::string levels = "{\"Levels\":[";
    for (int i = 1; i <= 40; ++i) levels += (i > 1 ? "," : "") + Level(i, 3, 1, Tok(55));
    levels += "]}";
    settings->SetInt("currentLevel", 24);
    StartWithLevels(levels);
    EXPECT_EQ(Ui().LvlCount, 24);
    OpenLevelScreen();
    // 300 in rows of 100 units, on the list's own rows.
    EXPECT_FLOAT_EQ(Obj(kList).localPosition.y, 300 * scene::level_screen_layout::kRowPitch / 100);
}

// Nothing a level left pending acts after it is left or restarted.
TEST_F(ChallengeLevel, NothingPendingActsAfterLeavingOrRestarting) {
    const std::string file = File({Level(1, 5, 1, Tok(10), Bomb(12)), Level(2, 5, 1, Tok(55))});
    // A bomb's failure on its way, then Home through the quit question.
    settings->SetInt("currentLevel", 1);
    settings->SetString("StarString", "2");
    StartWithLevels(file);
    ASSERT_TRUE(PlayLevel(0));
    Move(2, 0);  // runs the shake out and fails: start again and leave in the second before
    ASSERT_TRUE(Failed());
    ASSERT_TRUE(Tap(std::string(kGameUi) + "/overPanel/BG/Button_Restart"));
    Throw(2);
    TouchToken(0);
    Advance(0.5);
    BackKey();
    ASSERT_TRUE(Shown("Quit_Panel"));
    ASSERT_TRUE(Tap("Quit_Panel/BG/Button_Yes"));
    Advance(2);
    EXPECT_FALSE(Failed());
    EXPECT_TRUE(Shown("MainMenu_Panel"));
    EXPECT_EQ(StackSize(), 0u);

    // A won level left before its panel shows: no panel later, and its stars are kept.
    ASSERT_TRUE(PlayLevel(0));
    Ui().Home_Button();
    ASSERT_TRUE(PlayLevel(1));
    Throw(1);
    TouchToken(0);
    Advance(0.3);
    ASSERT_TRUE(Ui().isClosingWonLevel());
    ASSERT_TRUE(Tap(std::string(kGameUi) + "/UpperPanel/Button_Home"));
    Advance(2);
    EXPECT_FALSE(Won());
    EXPECT_EQ(StackSize(), 0u);
    EXPECT_EQ(settings->GetString("StarString").size(), 2u);

    // Restart while the dice rolls: the old level's throw is never counted in the new one.
    ASSERT_TRUE(PlayLevel(0));
    TouchWorld(*Level().ChallenegDiceHandlerRef->diceGo);
    Advance(0.2);
    ASSERT_TRUE(Level().ChallenegDiceHandlerRef->isRolling());
    ASSERT_TRUE(Tap(std::string(kGameUi) + "/UpperPanel/Button_Restart"));
    Advance(1);
    EXPECT_EQ(Budget(), "5");
    EXPECT_FALSE(TokenAt(0).isMovable);
    EXPECT_TRUE(DiceReady());
    EXPECT_FLOAT_EQ(Level().ChallenegDiceHandlerRef->diceGo->localScale.x, ChallenegDiceHandler::kRestScale);
    Ui().Home_Button();

    // Restart in the middle of a move: the old token's routine ends with it.
    ASSERT_TRUE(PlayLevel(0));
    Throw(1);
    TouchToken(0);
    Advance(0.05);
    ASSERT_TRUE(Tap(std::string(kGameUi) + "/UpperPanel/Button_Restart"));
    ASSERT_TRUE(Tap("Quit_Panel/BG/Button_Yes"));
    RunUntilIdle();
    EXPECT_EQ(TokenAt(0).currentPositionIndex, 10);
    EXPECT_EQ(Budget(), "5");
    EXPECT_TRUE(DiceReady());
    EXPECT_EQ(scene->runningRoutineCount(), 0);
}

TEST_F(ChallengeLevel, TheDebugDiceIsACheatOfDebugBuildsAndTheFlag) {
    content.challenge.debugDice = false;
    content.challenge.levelFileText = File({Level(1, 5, 1, Tok(10))});
    content.challenge.levelFileName = "t.json";
    StartApp();
    EXPECT_EQ(Obj(std::string(kGameUi) + "/DebugPanel").childCount(), 0) << "nothing to see in a normal game";
    ASSERT_TRUE(PlayLevel(0));
    TouchWorld(*Level().ChallenegDiceHandlerRef->diceGo);  // the real dice
    EXPECT_FALSE(DiceReady());
    Advance(0.45);
    EXPECT_EQ(Budget(), "4");
}

}  // namespace

namespace {

// The quit question holds the level still: a bomb's failure and a move wait for the answer.
TEST_F(ChallengeLevel, TheQuitQuestionHoldsTheLevel) {
    settings->SetInt("CheckComplete", 1);  // every tile open
    StartWithLevels(File({Level(1, 5, 1, Tok(10), Bomb(12)), Level(2, 5, 1, Tok(10))}));
    ASSERT_TRUE(PlayLevel(0));
    Throw(2);
    TouchToken(0);
    Advance(0.5);  // the bomb went off; its failure is 0.8 s away
    BackKey();
    ASSERT_TRUE(Shown("Quit_Panel"));
    Advance(5);
    EXPECT_FALSE(Failed());
    ASSERT_TRUE(Tap("Quit_Panel/BG/Button_No"));
    Advance(0.6);
    EXPECT_FALSE(Failed());
    Advance(0.3);
    EXPECT_TRUE(Failed());

    Ui().Home_Button();
    Frame();
    ASSERT_TRUE(PlayLevel(1));
    Throw(4);
    TouchToken(0);
    Advance(0.2);
    const int at = TokenAt(0).currentPositionIndex;
    BackKey();
    Advance(3);
    EXPECT_EQ(TokenAt(0).currentPositionIndex, at) << "the move waits";
    BackKey();  // the question closes
    RunUntilIdle();
    EXPECT_EQ(TokenAt(0).currentPositionIndex, 14);
}

}  // namespace

namespace {

// The dice and the tokens take no touch while a panel is on the pop-up stack, and the dice none
// while it rolls or a token moves.
TEST_F(ChallengeLevel, TouchesThatDoNothing) {
    StartWithLevels(File({Level(1, 5, 1, Tok(10))}));
    ASSERT_TRUE(PlayLevel(0));
    engine::GameObject& dice = *Level().ChallenegDiceHandlerRef->diceGo;

    engine::GameObject& hiddenPanel = Obj(std::string(kGameUi) + "/WinPanel");  // on the stack, not shown
    StackManager::instance->Push(&hiddenPanel);
    TouchWorld(dice);
    Advance(0.5);
    EXPECT_EQ(Budget(), "5") << "a panel on the stack";
    StackManager::instance->Pop();

    ASSERT_TRUE(Tap(std::string(kGameUi) + "/DebugPanel/Face_4"));
    Advance(0.2);
    TouchWorld(dice);  // rolling
    Advance(0.3);
    EXPECT_EQ(Budget(), "4");
    StackManager::instance->Push(&hiddenPanel);
    TouchToken(0);
    Advance(0.5);
    EXPECT_EQ(TokenAt(0).currentPositionIndex, 10) << "a panel on the stack";
    StackManager::instance->Pop();
    TouchToken(0);
    Advance(0.2);
    TouchWorld(dice);  // a token moves
    TouchToken(0);
    RunUntilIdle();
    EXPECT_EQ(Budget(), "4");
    EXPECT_EQ(TokenAt(0).PosIndex, 14) << "one move, by the one throw";
}

}  // namespace
