#pragma once
// Screen controller of the challenge mode: the level list, the level screen, starting a level from
// a tile, the buttons around a level (home, restart, next level), the outcome of a level with its
// stars and progress, the debug dice panel, the coming-soon panel and the rating link, and what
// the back key and the quit question do during a level.
#include <functional>
#include <string>

#include "challenge/challenge_rules.h"
#include "engine/engine.h"

class ChallengeGameplayManager;
class ChallenegDiceHandler;

class ChallengeUIHandler : public engine::Component {
public:
    using Template = std::function<engine::GameObject&(engine::GameObject& parent)>;

    // Registered in Start (not Awake): the sound manager's start step reads it, so it starts later.
    static inline ChallengeUIHandler* instance = nullptr;
    // The store page of the game; a deployment value read from the settings store.
    static inline std::string playLink;
    // The sleep time-out that keeps the screen awake.
    static constexpr int kNeverSleep = -1;
    // Start order: after the level controller (which reads the level file), before the sound manager.
    static constexpr int kStartOrder = 10;
    static constexpr double kWinPanelDelaySeconds = 1.0;
    static constexpr double kAdAfterStarsSeconds = 0.5;
    static constexpr double kScrollSeconds = 1.0;
    static constexpr const char* kLevelListPath = "Level_Screen/Scroll View/Viewport/Content";
    static constexpr const char* kLevelsUnreadableText = "The levels could not be read";
    static constexpr const char* kQuitLevelText = "Are you sure you want to Quit this Level ?";

    ChallengeUIHandler() { startOrder = kStartOrder; }

    // Screens and panels, set by the scene.
    engine::Ref<ChallengeGameplayManager> ChallengeGameplayManagerRef;
    engine::Ref<ChallenegDiceHandler> ChallenegDiceHandlerRef;
    engine::ObjRef MainMenu_Panel;
    engine::ObjRef LevelScreen_Panel;
    engine::ObjRef GamePlay;  // the challenge play area
    engine::ObjRef UpperPanel;
    engine::ObjRef Background_Canvas;
    engine::ObjRef OfflineCanvasRef;  // the classic menu layer, hidden when the level screen opens
    engine::ObjRef overPanel;
    engine::ObjRef WinPanel;
    engine::ObjRef nextButton;
    engine::ObjRef Commingsoon_Panel;
    engine::ObjRef debugPanel;
    // Shown on the level screen in place of the list when the level file could not be read.
    engine::Ref<engine::TextView> levelFileMessage;
    Template LevelPrefab;
    // Height of one row of four tiles in the level list. The scroll towards the frontier is
    // reckoned in rows of 100 units and scaled to the list's own rows.
    float levelListRowHeight = challenge::kScrollRowUnits;

    int Previous_Level = 0;
    int LvlCount = 0;
    bool GameWinnerBool = false;  // set while a won level is being closed
    // Told when a level is won or lost, and when the player gives it up through the quit question.
    std::function<void()> onLevelOver, onLevelQuit;

    void Start() override;
    void OnDestroy() override;

    // The level list and the level screen.
    void Generate();
    void Level_Screen_Open();
    void Level_Button(int io);

    // Around a level.
    void Home_Button();
    void Restart_Button();
    void LoadNextChallenge();
    void ReloadCurrentChallenge();
    void Reset_Board();

    // The outcome of a level. A win's stars and progress are stored at once, in one write; the
    // routine shows them.
    void ChallengeOver(bool isSucceeded);
    engine::Routine Game_Winner();
    void SaveStar(char starCount);

    // The back key during a level, and "Yes" to the quit question there.
    void BackKeyInLevel();
    void QuitLevel();

    // The other panels.
    void CommingSoonPanelOpen();
    void Rateus();

    // The debug dice panel.
    void HideDebugPanel();
    void UnhideDebugPanel();
    void FixedDice(int diceFace);

    // The level list's content (the tiles, in level order).
    engine::GameObject* levelList() const { return gameObject().Find(kLevelListPath); }
    // Whether a won level's closing routine is still on its way to the won-level panel.
    bool isClosingWonLevel() const { return IsRunning(gameWinner_); }

private:
    // Ends whatever a running level still has pending: the won level's closing steps (keeping its
    // stars), and the failure a bomb's shake would declare.
    void StopPendingOutcome();
    char StarsOfRunningWin() const;
    // Keeps the whole of a win at once: the stars, and for the frontier level the next one.
    void RecordWin();
    engine::RoutineHandle gameWinner_;
    char winStars_ = '1';
    bool winOpenedFrontier_ = false;  // the win moved "currentLevel" on
    bool winAdPending_ = false;       // the win's ad request is still to come
};
