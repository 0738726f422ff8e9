#pragma once
// The classic setup menu: its two panels, player count, names, colour and rule set for the next
// match, starting it, and taking the player back from a match to the main menu.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classic/offline_enums.h"
#include "engine/engine.h"

class OfflineBoardManager;

class OfflineMainMenuCanvas : public engine::Component {
public:
    static inline OfflineMainMenuCanvas* instance = nullptr;
    static constexpr const char* kQuitModeText = "Are you sure you want to Quit this Mode ?";

    OfflineMainMenuCanvas();
    ~OfflineMainMenuCanvas() override;

    // Set by the scene.
    engine::ObjRef MainMenuRef;
    engine::ObjRef offlineGamePlayParent;  // the classic play area
    engine::ObjRef offlineMainMenuParent;  // the layer of the setup panels, hidden when a match starts
    engine::ObjRef LocalPanel;
    engine::ObjRef ComputerPanel;
    // The four name rows of the local panel in order of play; row i holds its "InputField" under
    // child index 1.
    std::vector<engine::ObjRef> PlayerListLocalPanel;
    // Count buttons for 2, 3, 4 players (entry = count - 2); each shows its selection by child 0.
    std::vector<engine::ObjRef> playerbuttoninlocal;
    std::vector<engine::ObjRef> PlayerListComputerPanel;
    // Colour buttons of the computer panel, entry = colour index; selection shown by child 0.
    std::vector<engine::ObjRef> CompuerColorSelectButtonList;
    // Level buttons of the computer panel: Easy, Medium, Hard (entry = level); selection by child 0.
    std::vector<engine::ObjRef> ComputerLevelButtonList;
    // Told when the player leaves a match for the main menu (it is over or given up).
    std::function<void()> onLeaveMatch;

    void Awake() override;
    void OnDestroy() override;

    // The setup panels open with the last match's choices.
    void LocalPanelOpen();
    void ComputerPanelOpen();

    void PlayerButtonSelectMethod(int Player);
    void CompuerPanelPlayerSelectMethod(int Player);
    void SelectColorInComputer(int number);
    // Computer panel: highlights level button `level` (0 Easy, 1 Medium, 2 Hard) and plays the
    // computer seats at that level; anything else changes nothing.
    void SelectComputerLevel(int level);
    void ChoosePlayerSize(int playerSize);
    void ChooseColor(int colorIndex);
    void ChooseOfflineGamePlayMode(int value);
    void PlayWithLocalPlayer();
    void PlayWithComputer();
    void HomeButton();
    // The winners panel's "Play again": a new match at once with the same seats, names, colours
    // and rule set.
    void PlayAgainButton();
    void Quit_PanelOpen();
    // The back key during a match.
    void BackKeyInMatch();

    // The name entry of row `row` of the local panel, or nullptr.
    engine::TextEntry* NameEntry(int row) const;

private:
    void StartMatch(OfflineGamePlayWithLocalOrComputer with);
    std::unique_ptr<OfflineBoardManager> boardManager;
};
