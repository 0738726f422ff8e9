#pragma once
// Screen controller of the challenge mode. It also opens the two classic setup panels and hosts
// the app-wide quit question. The level list and the level buttons come with the challenge levels;
// until then only the screens, the setup panels and the quit question are handled here.
#include <string>

#include "engine/engine.h"

class ChallengeUIHandler : public engine::Component {
public:
    // Registered in Start (not Awake): the sound manager's start step reads it, so it starts later.
    static inline ChallengeUIHandler* instance = nullptr;
    static inline const std::string gameName = "Ludo";
    // The sleep time-out that keeps the screen awake.
    static constexpr int kNeverSleep = -1;
    // Start order: after the level controller (which reads the level file), before the sound manager.
    static constexpr int kStartOrder = 10;

    ChallengeUIHandler() { startOrder = kStartOrder; }

    // Screens and panels, set by the scene.
    engine::ObjRef MainMenu_Panel;
    engine::ObjRef LevelScreen_Panel;
    engine::ObjRef GamePlay;  // the challenge play area
    engine::ObjRef UpperPanel;
    engine::ObjRef Background_Canvas;
    engine::ObjRef OfflineCanvasRef;       // the classic menu layer, shown when a setup panel opens
    engine::ObjRef offlineGameplayParent;  // the classic play area
    engine::ObjRef overPanel;
    engine::ObjRef WinPanel;
    engine::ObjRef nextButton;
    engine::ObjRef QuitPanel;  // its message is the text at "Quit_Panel/BG/Text" under this object
    engine::ObjRef Commingsoon_Panel;
    engine::ObjRef debugPanel;
    engine::ObjRef LocalPanel;
    engine::ObjRef ComputerPanel;

    int Previous_Level = 0;
    int LvlCount = 0;
    bool GameWinnerBool = false;  // set while a won level is being closed

    void Start() override;
    void OnDestroy() override;

    // Classic setup panels.
    void LocalPanelOpen();
    void ComputerPanelOpen();

    // The quit question.
    void QuitPanelOpen(const std::string& text);
    void Quit_Yes();
    void Quit_No();

    // From a level back to the main menu.
    void Home_Button();
};
