/*
 * Puts the scene together in two stages: first the roots, the shell, both play areas and the menus
 * are built, then their objects are handed to the controllers that drive them. The level handler,
 * the classic menu, the quit question and the resume keeper meet only here, through stored
 * references and callbacks. The small functions before that prepare the level text and the debug
 * setting that the build is given. Much of the wiring looks objects up by name or type, so it has
 * to come after the parts it looks for.
 */
#include "scene/game_scene.h"

#include "art/sounds.h"
#include "challenge/challenge_ui_handler.h"
#include "challenge/challenge_gameplay_manager.h"
#include "challenge/level_file.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "online_game/online_play.h"
#include "resume/resume_keeper.h"
#include "scene/challenge_play_area.h"
#include "scene/level_screen.h"
#include "scene/main_menu.h"
#include "scene/online_panels.h"
#include "scene/play_area.h"
#include "scene/quit_panel.h"
#include "scene/scene_roots.h"
#include "scene/service_objects.h"
#include "scene/setup_panels.h"
#include "scene/shell_objects.h"
#include "scene/sound_switches.h"
#include "scene/ui_widgets.h"
#include "services/admob_manager.h"
#include "shell/back_key.h"
#include "shell/quit_question.h"
#include "shell/settings_notices.h"
#include "shell/shake_behavior.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

namespace scene {

namespace {

// Needs the finished main menu, since the sound button is looked up among its children.
void BuildSoundManager(engine::Scene& s, engine::GameObject& mainMenu) {
    auto& obj = s.CreateRoot("SoundManager");
    auto& sound = obj.AddComponent<SoundManager>();
    sound.audioSource = &obj.AddComponent<engine::AudioSource>();
    sound.soundButton = mainMenu.Find("Sound");
    struct Slot {
        // A reference to the manager's own field, so assigning `slot.clip` in the loop below fills
        // the manager directly.
        engine::AudioClipPtr& clip;
        const char* name;
    };
    const Slot slots[] = {{sound.buttonClickSound, "buttonClickSound"},
                          {sound.rollDice, "rollDice"},
                          {sound.tokenMove, "tokenMove"},
                          {sound.tokenKill, "tokenKill"},
                          {sound.tokenReachFinalPosition, "tokenReachFinalPosition"},
                          {sound.chatPopUp, "chatPopUp"},
                          {sound.dailyBonus, "dailyBonus"},
                          {sound.gameFinish, "gameFinish"},
                          {sound.gift, "gift"},
                          {sound.matchingLoop, "matchingLoop"},
                          {sound.matchDone, "matchDone"},
                          {sound.notification, "notification"},
                          {sound.timeOutLoop, "timeOutLoop"},
                          {sound.pathBlockImageDestroy, "pathBlockImageDestroy"},
                          {sound.Sound_Plus, "Sound_Plus"},
                          {sound.Sound_Minus, "Sound_Minus"},
                          {sound.Sound_Bomb, "Sound_Bomb"},
                          {sound.Sound_Power, "Sound_Power"}};
    for (const auto& slot : slots) slot.clip = art::Clip(slot.name);
}

}  // namespace

ChallengeContent GameContent::DefaultChallengeContent() {
    ChallengeContent c;
    c.levelFileText = challenge::BuiltInLevelFile();
    c.levelFileName = challenge::kBuiltInLevelFileName;
#ifdef LUDO_DEBUG_BUILD
    // Other builds keep the default that ChallengeContent gives this field.
    c.debugDice = true;
#endif
    return c;
}

// Starts from the default content and replaces only what the arguments ask for.
GameContent GameContentFor(const std::filesystem::path& levelsFile, bool debugDice) {
    GameContent content;
    // Only ever switches the dice on: passing false does not take them away from a debug build,
    // whose default is already true.
    if (debugDice) content.challenge.debugDice = true;
    if (levelsFile.empty()) return content;
    const std::string name = levelsFile.string();
    // Set before reading, so the name is that of the requested file whether or not the read
    // succeeds.
    content.challenge.levelFileName = name;
    std::string why;
    if (auto text = challenge::ReadTextFile(levelsFile, &why)) {
        content.challenge.levelFileText = std::move(*text);
    } else {
        // The built-in text is still in place here; without clearing it, those levels would appear
        // under the name of the file that failed. The message joins name and reason, as in
        // "my.txt: reason".
        content.challenge.levelFileText.clear();
        content.challenge.levelFileUnreadable = name + ": " + why;
    }
    return content;
}

void BuildGameScene(engine::Scene& s) { BuildGameSceneWith(s, GameContent{}); }

// The returned function owns its content and only reads it, so it can build a scene any number of
// times with the same levels, long after the caller's copy is gone.
std::function<void(engine::Scene&)> GameSceneBuilder(GameContent content) {
    return [content = std::move(content)](engine::Scene& s) { BuildGameSceneWith(s, content); };
}

// Takes the content by reference for the length of the build. The order of the steps matters:
// later ones use the objects that earlier ones return.
void BuildGameSceneWith(engine::Scene& s, const GameContent& content) {
    SceneRoots roots = MakeSceneRoots(s);
    ShellObjects shell = BuildShell(s, roots);
    engine::GameObject* playArea = &BuildPlayArea(s, roots);
    const ChallengePlayArea level = BuildChallengePlayArea(s, roots, content.challenge);

    // The menus sit above the play area, the quit question above everything.
    const engine::Vec2 screen = s.CanvasSize();
    auto& uiObject = roots.canvas->AddChild("ChallengeUIHandler");
    auto& ui = uiObject.AddComponent<ChallengeUIHandler>();
    auto& quit = uiObject.AddComponent<QuitQuestion>();
    engine::GameObject& mainMenu = BuildMainMenu(uiObject, screen);
    LevelScreen levelScreen = BuildLevelScreen(uiObject, screen);
    SetupPanels setup = BuildSetupPanels(uiObject, screen);
    engine::GameObject& comingSoon = BuildComingSoonPanel(uiObject);
    OnlinePlay& online = BuildOnlinePanels(uiObject, mainMenu, screen);
    // The online side is built after the setup panels because it needs their menu controller.
    online.menu = setup.menu;
    engine::GameObject& quitPanel = BuildQuitPanel(uiObject, screen);
    // A match or a level waits behind the quit question, and behind the settings.
    std::vector<engine::Ref<engine::TimeHold>> playTime = level.levelTime;
    // The level's holds plus the classic match's one; the quit panel and the settings panel
    // receive the same list, so either of them covers both kinds of play.
    playTime.push_back(playArea->GetComponent<engine::TimeHold>());
    quitPanel.AddComponent<widgets::HoldTimeWhileShown>().holds = playTime;
    engine::GameObject& settingsPanel = BuildSettingsPanel(uiObject, screen, playTime);
    // Reached from a match (its top bar) and from a level (beside the throws left).
    if (engine::GameObject* matchBar = roots.canvas->Find("OfflineGamePlayUI/TopBar"))
        BuildSettingsButton(*matchBar, {255, 0}, {120, 100}, settingsPanel);
    // The portrait point is just the starting place. FollowLevelShape is given the function that
    // works out the point from a canvas size, the counterpart for wide screens included.
    if (engine::GameObject* levelUi = roots.canvas->Find("ChallengeGamePlayUI"))
        BuildSettingsButton(*levelUi, challenge_layout::kSettingsCanvasPoint, {130, 130}, settingsPanel)
            .AddComponent<FollowLevelShape>(challenge_layout::SettingsCanvasPoint, engine::Vec2{});

    ui.MainMenu_Panel = &mainMenu;
    ui.LevelScreen_Panel = levelScreen.panel;
    ui.LevelPrefab = levelScreen.tileTemplate;
    // The same constant that spaces the rows of the tile grid, so both agree on where a row lies.
    ui.levelListRowHeight = level_screen_layout::kRowPitch;
    ui.levelFileMessage = levelScreen.levelFileMessage;
    // The path has to match the names given in the level screen's footer.
    ui.rateButton = levelScreen.panel->Find("Footer/Button_Rateus");
    ui.Commingsoon_Panel = &comingSoon;
    ui.ChallengeGameplayManagerRef = level.manager;
    ui.ChallenegDiceHandlerRef = level.dice;
    ui.GamePlay = level.gamePlay;
    ui.UpperPanel = level.upperPanel;
    ui.Background_Canvas = level.background;
    ui.overPanel = level.overPanel;
    // The child is used at once, so the over panel must contain this path by now.
    ui.overMessage = level.overPanel->Find("BG/Text_Message")->GetComponent<engine::TextView>();
    ui.WinPanel = level.winPanel;
    ui.nextButton = level.nextButton;
    ui.debugPanel = level.debugPanel;
    ui.OfflineCanvasRef = setup.layer;

    OfflineMainMenuCanvas& menu = *setup.menu;
    menu.MainMenuRef = &mainMenu;
    menu.offlineGamePlayParent = playArea;
    menu.offlineMainMenuParent = setup.layer;
    menu.LocalPanel = setup.localPanel;
    menu.ComputerPanel = setup.computerPanel;

    // A level first, then the classic match: the back key and the quit question's "Yes" act on
    // the one shown.
    quit.QuitPanel = &quitPanel;
    // The callbacks below hold these Refs and ask for the object at each call; when get() gives
    // null they do nothing.
    const engine::Ref<ChallengeUIHandler> levelUi = &ui;
    const engine::Ref<OfflineMainMenuCanvas> matchMenu = &menu;
    quit.screens = {{level.gamePlay,
                     [levelUi] { if (auto* u = levelUi.get()) u->BackKeyInLevel(); },
                     [levelUi] { if (auto* u = levelUi.get()) u->QuitLevel(); }},
                    {playArea,
                     [matchMenu] { if (auto* m = matchMenu.get()) m->BackKeyInMatch(); },
                     [matchMenu] { if (auto* m = matchMenu.get()) m->HomeButton(); }}};
    if (auto* shake = s.FindObjectOfType<ShakeBehavior>(true))
        shake->onFailed = [&s] {
            // The handler is looked up when the shake fails, not when the scene is built. The
            // false reports a lost level, with the bomb as the cause.
            if (auto* handler = s.FindObjectOfType<ChallengeUIHandler>()) handler->ChallengeOver(false, LevelLoss::Bomb);
        };

    if (auto* match = s.FindObjectOfType<OfflineGamePlayManager>(true)) {
        match->playerNameInputForOrder = [](int orderNumber) -> const engine::TextEntry* {
            // Asks for the current menu at each call and answers null when there is none.
            auto* m = OfflineMainMenuCanvas::instance;
            return m ? m->NameEntry(orderNumber) : nullptr;
        };
        // The resumable match: kept beside the settings file.
        auto& keeper = s.CreateRoot("ResumeKeeper").AddComponent<ResumeKeeper>();
        // The keeper needs the match, the classic menu and the level handler, so it is attached
        // once all three exist.
        keeper.Attach(*match, menu, ui);
        // Both callbacks refer to the keeper and the online object directly, so those must live as
        // long as the callbacks can be called.
        online.onKeptRoomChanged = [&keeper, &online] { keeper.KeepOnlineRoom(online.keptRoom(), online.keptToken()); };
        online.keptRoomToContinue = [&keeper] {
            const auto& offer = keeper.offer();
            // An offer that is missing or is not an online match gives an empty room name.
            return offer && offer->online() ? offer->online()->room : std::string();
        };
    }

    shell.stackManager->gameObject().AddComponent<SettingsNotices>();
    // The back key is watched in the frame step of the pop-up stack's object.
    shell.stackManager->gameObject().AddComponent<BackKeyHandler>();
    // Left this late because it searches the main menu; the buttons built earlier fetch the sound
    // manager only when pressed.
    BuildSoundManager(s, mainMenu);
    BuildServices(s, roots);
}

}  // namespace scene
