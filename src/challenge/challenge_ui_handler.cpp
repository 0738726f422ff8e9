/*
 * Drives the screens around a challenge level: the level list, entering and leaving a level, and
 * what follows a win or a loss. Generate builds the tiles from the stored progress, and a tile's
 * click clears the board and starts its level. ChallengeOver stores a win at once, then leaves the
 * panel, stars and ad to the timed routine Game_Winner. Because that routine can still be waiting
 * when the player moves on, Home_Button and Reset_Board both go through StopPendingOutcome first.
 * Previous_Level holds the zero-based index of the level in play, which restart, next level and
 * progress all rely on.
 */
#include "challenge/challenge_ui_handler.h"

#include <algorithm>

#include "challenge/challenge_gameplay_manager.h"
#include "challenge/challenge_hint.h"
#include "challenge/challenge_rules.h"
#include "services/admob_manager.h"
#include "services/deployment.h"
#include "shell/quit_question.h"
#include "shell/shake_behavior.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"
#include "shell/star_anim.h"

namespace {

void ClickSound() {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
}

void Show(const engine::ObjRef& obj, bool active) {
    if (obj) obj->SetActive(active);
}

void PushPopUp(const engine::ObjRef& panel) {
    if (auto* stack = StackManager::instance) stack->Push(panel.get());
}

void ClosePopUp() {
    if (auto* stack = StackManager::instance) stack->ClosePopUp();
}

bool IsActive(const engine::ObjRef& obj) { return obj && obj->activeSelf(); }

void ShowInterstitial() {
    if (auto* ads = AdmobManager::instance) ads->ShowInterstitial();
}

void ShowChildOf(engine::GameObject* obj, const char* path, bool active) {
    if (!obj) return;
    if (engine::GameObject* child = obj->Find(path)) child->SetActive(active);
}

// Relies on the first child of each holder being the filled star. It only switches stars on, so a
// poorer replay leaves the earlier ones lit, in step with the stored string, which is never
// lowered.
void ShowFilledStars(engine::GameObject& tile, int stars) {
    const char* holders[] = {"1", "2", "3"};
    for (int i = 0; i < stars && i < 3; ++i)
        if (engine::GameObject* holder = tile.Find(holders[i]))
            if (engine::GameObject* filled = holder->Child(0)) filled->SetActive(true);
}

void SetClickable(engine::GameObject& tile, bool on) {
    if (auto* button = tile.GetComponent<engine::Button>()) button->interactable = on;
}

}  // namespace

void ChallengeUIHandler::Start() {
    platform().SetSleepTimeout(kNeverSleep);
    instance = this;
    playLink = services::deployment::Value(settings(), services::deployment::kStorePageAddress);
    // The tiles come from the manager's level records, so the level file must have been read by
    // now.
    Generate();
}

void ChallengeUIHandler::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ChallengeUIHandler::BackKeyInLevel() {
    // The outcome panels are tested before the general case because they are on the panel stack
    // too: merely closing one would leave the player on a finished board.
    if (IsActive(WinPanel) || IsActive(overPanel)) {
        Home_Button();
    } else if (StackManager::PanelOpen()) {
        ClickSound();
        ClosePopUp();
    } else if (GameWinnerBool) {
        // Won, and the won-level panel is on its way.
    } else if (auto* quit = QuitQuestion::instance) {
        quit->QuitPanelOpen(kQuitLevelText);
    }
}

// The quit callback runs before the screens change. Home_Button on its own does not call it, so
// leaving from an outcome panel is not reported as a quit.
void ChallengeUIHandler::QuitLevel() {
    if (onLevelQuit) onLevelQuit();
    Home_Button();
}

void ChallengeUIHandler::Home_Button() {
    ClickSound();
    // Without this, a win still waiting out its delay would open its panel over the main menu.
    StopPendingOutcome();
    // Leaving a level closes everything it had open: the quit question can stand under or over an
    // outcome panel (a bomb's failure arrives a second after the bomb).
    if (auto* stack = StackManager::instance)
        while (!stack->stack.empty()) stack->ClosePopUp();
    Show(Background_Canvas, false);
    Show(GamePlay, false);
    Show(UpperPanel, false);
    Show(LevelScreen_Panel, false);
    Show(MainMenu_Panel, true);
}

// ---- The level list ----

void ChallengeUIHandler::Generate() {
    engine::GameObject* content = levelList();
    // Counts the completed tiles for the scroll position in Level_Screen_Open. It stays 0 when the
    // list cannot be built.
    LvlCount = 0;
    if (!content) return;
    // The old tiles go first, so the list can be generated again without doubling its entries.
    for (auto& child : content->children()) scene().Destroy(*child);
    ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get();
    const bool readable = manager && manager->levelFileRead();
    if (engine::TextView* message = levelFileMessage.get()) {
        message->text = readable ? "" : kLevelsUnreadableText;
        message->gameObject().SetActive(!readable);
    }
    if (!readable || !LevelPrefab) return;

    const int currentLevel = settings().GetInt("currentLevel", 0);
    const bool checkComplete = settings().GetInt("CheckComplete", 0) == 1;
    const std::string stars = settings().GetString("StarString", "");
    for (int i = 0; i < manager->levelCount(); ++i) {
        engine::GameObject& tile = LevelPrefab(*content);
        tile.SetName("Level_" + std::to_string(i + 1));  // for scripts and people reading the tree
        // The frontier face shows the number too.
        for (const char* path : {"Lock/Text", "Complete/Text", "Base/Text"})
            if (engine::GameObject* text = tile.Find(path))
                if (auto* view = text->GetComponent<engine::TextView>()) view->text = std::to_string(i + 1);
        switch (challenge::LevelTileLook(i, currentLevel, checkComplete)) {
            case challenge::TileLook::Completed:
                // The filled stars are children of the holders, which are switched on in the next
                // step.
                ShowFilledStars(tile, challenge::TileStars(stars, i));
                for (const char* holder : {"1", "2", "3"}) ShowChildOf(&tile, holder, true);
                if (engine::GameObject* look = tile.Child(1)) look->SetActive(true);
                ++LvlCount;
                break;
            case challenge::TileLook::Frontier:
                if (engine::GameObject* look = tile.Child(2)) look->SetActive(true);
                break;
            case challenge::TileLook::Locked:
                if (engine::GameObject* look = tile.Child(0)) look->SetActive(true);
                SetClickable(tile, false);
                break;
        }
        // Locked tiles get the listener as well, so Game_Winner can open the next level just by
        // making its button clickable. The index is captured by value, giving each tile its own
        // level.
        if (auto* button = tile.GetComponent<engine::Button>()) button->AddListener([this, i] { Level_Button(i); });
    }
}

void ChallengeUIHandler::Level_Screen_Open() {
    Show(OfflineCanvasRef, false);
    PushPopUp(LevelScreen_Panel);
    Show(LevelScreen_Panel, true);
    // The list is scrolled only while CheckComplete is 0.
    if (settings().GetInt("CheckComplete", 0) == 0)
        if (std::optional<float> to = challenge::LevelListScroll(LvlCount))
            if (engine::GameObject* content = levelList()) {
                // The scroll rule counts in rows 100 units high, so its answer is scaled to the
                // real row height: 200 with rows of 150 becomes 300.
                float y = *to * levelListRowHeight / challenge::kScrollRowUnits;
                if (auto* scroll = content->GetComponent<engine::ScrollContent>())  // never past the list's end
                    y = std::min(y, std::max(0.0f, scroll->contentSize.y - scroll->viewportSize.y));
                tweens().MoveAnchored(*content, {content->localPosition.x, y}, kScrollSeconds);
            }
    ClickSound();
}

void ChallengeUIHandler::Level_Button(int io) {
    ClickSound();
    // The old board has to be cleared before Start_Game_Level, because Reset_Board destroys
    // whatever tokens and elements the manager lists at that moment.
    Reset_Board();
    Previous_Level = io;
    Show(GamePlay, true);
    Show(UpperPanel, true);
    Show(MainMenu_Panel, false);
    Show(LevelScreen_Panel, false);
    Show(Background_Canvas, true);
    ClosePopUp();
    if (ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get()) manager->Start_Game_Level(io);
}

// ---- Around a level ----

void ChallengeUIHandler::Restart_Button() {
    ClickSound();
    ClosePopUp();
    Reset_Board();
    // Previous_Level is left unchanged, so the same level starts again.
    if (ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get()) manager->Start_Game_Level(Previous_Level);
}

void ChallengeUIHandler::LoadNextChallenge() {
    ClickSound();
    Reset_Board();
    ClosePopUp();
    // Moves on from the level just played, not from the stored progress, so replaying level 3
    // leads to level 4 even when later levels are already open.
    ++Previous_Level;
    if (ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get()) manager->Start_Game_Level(Previous_Level);
}

void ChallengeUIHandler::ReloadCurrentChallenge() { scene().Reload(); }

void ChallengeUIHandler::Reset_Board() {
    StopPendingOutcome();
    // The hint is reset while the tokens still exist, since hiding its mark looks the token up in
    // the manager's list.
    if (auto* hint = ChallengeHint::instance) hint->ResetForNewLevel();
    // Until this point the flag keeps the back key from opening the quit question on a won level.
    GameWinnerBool = false;
    if (ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get()) {
        for (auto& token : manager->currentTokenInChalleneg)
            if (ChallenegTokenHandler* t = token.get())
                if (engine::GameObject* body = t->gameObject().parent())
                    if (engine::GameObject* root = body->parent()) scene().Destroy(*root);
        for (auto& element : manager->currentGenericElementsInChalleneg)
            if (element) scene().Destroy(element->gameObject());
        // The lists are emptied along with the objects, so the next level does not find entries
        // from the old one.
        manager->currentTokenInChalleneg.clear();
        manager->currentGenericElementsInChalleneg.clear();
        manager->ClearFlyingPictures();
    }
    if (ChallenegDiceHandler* dice = ChallenegDiceHandlerRef.get()) {
        // A roll in progress is stopped before the dice is made touchable, so a throw from the old
        // board does not run on into the new one.
        dice->StopRoll();
        dice->SetTouchable(true);
    }
}

// Calling this with nothing pending is normal: the routine is left alone, the ad flag is cleared
// and a shake, if there is one, is cancelled.
void ChallengeUIHandler::StopPendingOutcome() {
    if (IsRunning(gameWinner_)) {
        StopRoutine(gameWinner_);
        // The win was kept when it happened; of what its closing steps still had to do, only the
        // ad request outlives the panel.
        if (winAdPending_) ShowInterstitial();
    }
    winAdPending_ = false;
    if (auto* shake = scene().FindObjectOfType<ShakeBehavior>(true)) shake->CancelShake();
}

// ---- The outcome ----

void ChallengeUIHandler::ChallengeOver(bool isSucceeded) {
    if (isSucceeded) {
        // The win is kept before the kept level goes: a crash between the two leaves the level
        // to continue, never a level that is neither won nor kept.
        RecordWin();
        if (onLevelOver) onLevelOver();
        // Set before the routine starts and cleared just before it requests the ad, so an
        // interruption at either wait still leads to one request.
        winAdPending_ = true;
        gameWinner_ = StartRoutine(Game_Winner());
        return;
    }
    // A loss has no delay: the kept level is given up, then the panel and the ad request follow at
    // once, with the next-level button hidden.
    if (onLevelOver) onLevelOver();
    PushPopUp(overPanel);
    Show(overPanel, true);
    Show(nextButton, false);
    ShowInterstitial();
}

char ChallengeUIHandler::StarsOfRunningWin() const {
    const ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get();
    const Challange* level = manager ? manager->runningLevel() : nullptr;
    if (!level) return '1';
    // Throws picked up during play count as throws left, while the thresholds come from the
    // level's original budget. With a budget of 10 and 5 left this gives '3'.
    return static_cast<char>('0' + challenge::StarsForWin(level->dice_count, manager->diceTapCount));
}

void ChallengeUIHandler::RecordWin() {
    winStars_ = StarsOfRunningWin();
    const int currentLevel = settings().GetInt("currentLevel", 0);
    // Remembered in a member because the stored level is raised just below, after which
    // Game_Winner could no longer tell a first win from a replay.
    winOpenedFrontier_ = Previous_Level == currentLevel;
    // Stars and progress in one write of the settings.
    engine::Settings::Batch batch(settings());
    if (winOpenedFrontier_) settings().SetInt("currentLevel", currentLevel + 1);
    // Runs on replays too: the frontier stays where it is, but a better result still raises the
    // stored star.
    SaveStar(winStars_);
}

engine::Routine ChallengeUIHandler::Game_Winner() {
    GameWinnerBool = true;
    ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get();
    const Challange* level = manager ? manager->runningLevel() : nullptr;
    // The record's own number is one-based, so the fallback adds one to the zero-based index.
    const int levelNumber = level ? level->level : Previous_Level + 1;
    engine::GameObject* content = levelList();
    // Only a first win changes the look of the tiles. They are updated in place, so the list need
    // not be generated again.
    if (winOpenedFrontier_) {
        const int currentLevel = settings().GetInt("currentLevel", 0);
        // Tiles are found by position: level 5 is child 4, and child 5 is the tile after it. This
        // holds only while the level numbers follow the order of the list.
        engine::GameObject* tile = content ? content->Child(levelNumber - 1) : nullptr;
        ShowChildOf(tile, "Complete", true);
        ShowChildOf(tile, "Base", false);
        ShowChildOf(tile, "Lock", true);
        // After the last level there is no next tile to open.
        if (challenge::OpensNextTile(currentLevel, settings().GetInt("CheckComplete", 0) == 1))
            if (engine::GameObject* next = content ? content->Child(levelNumber) : nullptr) {
                ShowChildOf(next, "Base", true);
                // Generate made this tile unclickable while it was locked, but its listener is
                // already attached.
                SetClickable(*next, true);
            }
        for (const char* holder : {"1", "2", "3"}) ShowChildOf(tile, holder, true);
    }
    co_await engine::Wait(kWinPanelDelaySeconds);

    PushPopUp(WinPanel);
    Show(WinPanel, true);
    engine::GameObject* panel = WinPanel.get();
    // The panel is reused between wins, so the star images are hidden first. Otherwise a one-star
    // win could open with the stars of an earlier one.
    for (const char* path : {"BG/Star1/Image", "BG/Star2/Image", "BG/Star3/Image"}) ShowChildOf(panel, path, false);
    auto pop = [panel](const char* star) {
        // A missing panel, star or animation is passed over, so the routine still reaches the ad
        // request.
        if (engine::GameObject* obj = panel ? panel->Find(star) : nullptr)
            if (auto* anim = obj->GetComponent<Star_Anim>()) anim->Star_Animation();
    };
    pop("BG/Star1");
    // The tests build on each other: '2' plays the first two stars and '3' plays all three.
    if (winStars_ >= '2') pop("BG/Star2");
    if (winStars_ == '3') pop("BG/Star3");
    co_await engine::Wait(kAdAfterStarsSeconds);
    // Cleared before the request, so that a later StopPendingOutcome does not ask for the same ad
    // again.
    winAdPending_ = false;
    ShowInterstitial();
}

void ChallengeUIHandler::SaveStar(char starCount) {
    const ChallengeGameplayManager* manager = ChallengeGameplayManagerRef.get();
    const Challange* level = manager ? manager->runningLevel() : nullptr;
    if (!level) return;
    settings().SetString("StarString", challenge::StarStringAfterWin(settings().GetString("StarString", ""), level->level, starCount));
    engine::GameObject* content = levelList();
    // The tile is lit right away, ahead of the won-level panel. The character is turned back into
    // a number, so '2' lights two stars.
    if (engine::GameObject* tile = content ? content->Child(level->level - 1) : nullptr) ShowFilledStars(*tile, starCount - '0');
}

// ---- Other panels ----

void ChallengeUIHandler::CommingSoonPanelOpen() {
    ClickSound();
    Show(Commingsoon_Panel, true);
    PushPopUp(Commingsoon_Panel);
}

void ChallengeUIHandler::Rateus() {
    // With no address configured the button only logs a warning, and nothing is opened.
    if (playLink.empty()) {
        log().Warning(std::string("Rateus: no store address is set (settings key \"") +
                      services::deployment::kStorePageAddress + "\")");
        return;
    }
    platform().OpenUrl(playLink);
}

void ChallengeUIHandler::HideDebugPanel() { Show(debugPanel, false); }

void ChallengeUIHandler::UnhideDebugPanel() { Show(debugPanel, true); }

void ChallengeUIHandler::FixedDice(int diceFace) {
    // The panel is hidden even when there is no dice handler to take the chosen face.
    HideDebugPanel();
    if (ChallenegDiceHandler* dice = ChallenegDiceHandlerRef.get()) dice->FixedDiceTapped(diceFace);
}
