#pragma once
// The game scene with a level file of the test's own, played as a person would: the level screen,
// a tile, the debug dice's face buttons (or the dice itself), touches on tokens, and the clock.
#include <string>

#include "challenge/challenge_gameplay_manager.h"
#include "challenge/challenge_ui_handler.h"
#include "challenge/level_tips.h"
#include "game_fixture.h"

class ChallengeFixture : public GameFixture {
protected:
    static constexpr const char* kUi = "Canvas/ChallengeUIHandler";
    static constexpr const char* kLevelScreen = "Canvas/ChallengeUIHandler/Level_Screen";
    static constexpr const char* kList = "Canvas/ChallengeUIHandler/Level_Screen/Scroll View/Viewport/Content";
    static constexpr const char* kGameUi = "Canvas/ChallengeGamePlayUI";

    // One level as JSON, with the keys in the file's order; arrays are given as JSON text.
    static std::string Level(int number, int dice, int reach, const std::string& tokens, const std::string& bombs = "",
                             const std::string& powers = "", const std::string& extra = "", const std::string& plusMinus = "") {
        return "{\"level\":" + std::to_string(number) + ",\"dice_count\":" + std::to_string(dice) +
               ",\"tokens_reachable\":" + std::to_string(reach) + ",\"level_info\":\"Level " + std::to_string(number) +
               "\",\"tokens\":[" + tokens + "],\"bomb\":[" + bombs + "],\"power\":[" + powers + "],\"dice\":[" + extra +
               "],\"plus_minus\":[" + plusMinus + "]}";
    }
    static std::string File(std::initializer_list<std::string> levels) {
        std::string s = "{\"Levels\":[";
        bool first = true;
        for (const auto& l : levels) {
            if (!first) s += ",";
            s += l;
            first = false;
        }
        return s + "]}";
    }

    // The first-time notes on squares count as read unless a test wants to see them.
    bool tipsRead = true;

    void StartWithLevels(const std::string& json) {
        if (tipsRead)
            for (const char* key : {LevelTips::kPlusMinusSeenKey, LevelTips::kExtraDiceSeenKey}) settings->SetInt(key, 1);
        content.challenge.levelFileText = json;
        content.challenge.levelFileName = "test-levels.json";
        content.challenge.debugDice = true;
        StartApp();
    }

    ChallengeUIHandler& Ui() const { return *ChallengeUIHandler::instance; }
    ChallengeGameplayManager& Level() const { return *ChallengeGameplayManager::instance; }
    ChallenegTokenHandler& TokenAt(int i) const { return *Level().currentTokenInChalleneg.at(static_cast<size_t>(i)).get(); }
    engine::GameObject& TokenRoot(int i) const { return *TokenAt(i).transformForMove.get(); }
    engine::GameObject& Tile(int i) const { return *Obj(kList).Child(i); }

    // From the main menu through the level screen to a level's tile.
    void OpenLevelScreen() {
        ASSERT_TRUE(Tap("Canvas/ChallengeUIHandler/MainMenu_Panel/Button_Challenges"));
        Advance(1.2);  // the list's scroll
    }
    bool PlayLevel(int index) {
        OpenLevelScreen();
        const bool started = TapObject(Tile(index));
        Advance(1.2);  // the pieces pop in
        return started;
    }
    bool TapObject(engine::GameObject& target) {
        engine::Vec3 at = target.position();
        auto hit = scene->Touch(scene->CanvasToScreen({at.x, at.y}));
        Frame();
        return hit.button == &target;
    }

    // A throw of `face` through the debug panel; the roll takes 0.4 s. A level start leaves the
    // panel as it was, so the first throw after a finished level calls the panel's action itself.
    void Throw(int face) {
        ASSERT_TRUE(DiceReady()) << "the dice is not ready";
        const std::string button = std::string(kGameUi) + "/DebugPanel/Face_" + std::to_string(face);
        if (Shown(button)) ASSERT_TRUE(Tap(button));
        else Ui().FixedDice(face);
        Advance(0.45);
    }
    void TouchWorld(const engine::GameObject& obj) {
        scene->Touch(scene->WorldToScreen(obj.position()));
        Frame();
    }
    void TouchToken(int i) { TouchWorld(TokenAt(i).gameObject()); }
    // Throws `face`, touches token `i` and lets the move and whatever follows it run out.
    void Move(int face, int token) {
        Throw(face);
        TouchToken(token);
        RunUntilIdle();
    }

    void Advance(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        Frames(frames);
    }
    // Runs the fast clock until nothing is due any more: the game waits for the player.
    void RunUntilIdle() {
        for (int i = 0; i < 10000 && scene->StepToNextDue(); ++i) {
        }
        Frame();
    }

    bool DiceReady() const { return Level().ChallenegDiceHandlerRef->touchable(); }
    std::string Budget() const { return Level().diceCountText->text; }
    bool Failed() const { return Shown(std::string(kGameUi) + "/overPanel"); }
    bool Won() const { return Shown(std::string(kGameUi) + "/WinPanel"); }
};
