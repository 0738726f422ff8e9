#pragma once
// The whole game run as the app runs it, with its settings (and so its kept match) in a folder of
// its own: start, play a classic match or a level through touches, stop at any moment as a killed
// process would (the scene is dropped without another frame), start again from the same folder
// and press "Continue". Every throw is logged with its seat and value; every rest point of a level
// with its budget and tokens.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "challenge/challenge_gameplay_manager.h"
#include "challenge/challenge_ui_handler.h"
#include "classic/offline_board_manager.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "classic/setup_memory.h"
#include "engine/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/person_player.h"
#include "resume/match_state.h"
#include "resume/resume_keeper.h"
#include "scene/game_scene.h"
#include "shell/stack_manager.h"

// Hears the dice: one line per throw, "seat value", in the order thrown.
class ThrowLog : public engine::AudioDevice {
public:
    std::vector<std::string> lines;
    void PlayOneShot(const engine::AudioClipPtr& clip) override {
        if (clip->name() != "rollDice") return;
        const auto& seat = OfflineGamePlayManager::currentPlayerTurn;
        if (ChallengeUIHandler::instance && ChallengeUIHandler::instance->GamePlay &&
            ChallengeUIHandler::instance->GamePlay->activeSelf())
            lines.push_back("level throw");
        else
            lines.push_back(std::to_string(seat ? seat->playerId : -1) + " " + std::to_string(OfflineDiceHandler::diceValue));
    }
    void SetMuted(bool) override {}
    bool Muted() const override { return false; }
};

struct ClassicCase {
    std::uint64_t seed;
    int players;
    bool computer;
    bool quick;
    platform::TokenPolicy policy;
    classic_rules::HouseRules house{};  // chosen on the Rules page before the match starts
    classic_rules::ComputerLevel level = classic_rules::ComputerLevel::Easy;  // of the computer seats
};

class ResumeGame {
public:
    platform::HeadlessPlatform device;
    ThrowLog audio;
    engine::Log log;
    std::unique_ptr<engine::Random> random;
    std::unique_ptr<engine::Settings> settings;
    std::unique_ptr<engine::Scene> scene;
    std::vector<platform::PersonPlayer> people;
    std::filesystem::path dir;
    // Throws heard when the last snapshot was taken; level rest points as text.
    std::size_t throwsAtRest = 0;
    std::vector<std::string> levelRests;
    long steps = 0;

    explicit ResumeGame(const std::string& name) {
        // Every rest point is flushed to disk: a memory file system keeps the many runs quick.
        std::error_code error;
        const bool memory = std::filesystem::is_directory("/dev/shm", error);
        dir = (memory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
              ("ludo_resume_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~ResumeGame() {
        scene.reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path file() const { return dir / "resume.json"; }

    // A fresh start of the app on the folder; the previous run, if any, ends without a goodbye.
    void Start(std::uint64_t seed) {
        people.clear();
        scene.reset();
        OfflineBoardManager::ResetStatics();
        OfflineGamePlayManager::ResetStatics();
        random = std::make_unique<engine::Random>(seed);
        settings = std::make_unique<engine::Settings>(dir / "settings.json", &log);
        scene = std::make_unique<engine::Scene>(engine::Services{&device, &audio, settings.get(), &log, random.get()});
        scene->SetBuilder([this](engine::Scene& s) {
            scene::BuildGameScene(s);
            // Note each rest point after the keeper has taken it.
            auto* match = s.FindObjectOfType<OfflineGamePlayManager>(true);
            auto kept = match->onWaitingForThrow;
            match->onWaitingForThrow = [this, kept] {
                kept();
                throwsAtRest = audio.lines.size();
            };
            auto* level = s.FindObjectOfType<ChallengeGameplayManager>(true);
            auto keptLevel = level->onWaitingForThrow;
            level->onWaitingForThrow = [this, keptLevel, level] {
                keptLevel();
                throwsAtRest = audio.lines.size();
                std::ostringstream rest;
                rest << "budget " << level->diceTapCount << " needed " << level->destinationTokenCount << " tokens";
                // Each token's square, where its root stands and the pair's side-by-side offset.
                for (auto& t : level->currentTokenInChalleneg) {
                    const engine::Vec3 at = t->transformForMove->localPosition;
                    const engine::Vec3 shift = t->gameObject().parent()->localPosition;
                    rest << ' ' << t->currentPositionIndex << '@' << std::lround(at.x * 1000) << ',' << std::lround(at.y * 1000)
                         << '+' << std::lround(shift.x * 1000);
                }
                levelRests.push_back(rest.str());
            };
        });
        scene->Start();
        scene->Step(1.0 / 60);
    }

    OfflineGamePlayManager& match() const { return *OfflineGamePlayManager::instance; }
    ChallengeUIHandler& ui() const { return *ChallengeUIHandler::instance; }
    ChallengeGameplayManager& level() const { return *ui().ChallengeGameplayManagerRef; }

    engine::GameObject* Find(const std::string& name) const {
        engine::GameObject* found = nullptr;
        scene->Visit([&](engine::GameObject& o) {
            if (!found && o.name() == name) found = &o;
        });
        return found;
    }
    bool ContinueShown() const {
        engine::GameObject* button = Find("Button_Continue");
        return button && button->activeInHierarchy();
    }
    // Touches "Continue" where it is on the screen.
    bool TapContinue() {
        engine::GameObject* button = Find("Button_Continue");
        if (!button || !button->activeInHierarchy()) return false;
        const engine::Vec3 at = button->position();
        const auto hit = scene->Touch(scene->CanvasToScreen({at.x, at.y}));
        scene->Step(1.0 / 60);
        return hit.button == button;
    }

    void StartClassic(const ClassicCase& c) {
        setup_memory::RememberHouseRules(*settings, c.house);
        if (c.computer) {
            OfflineMainMenuCanvas::instance->ComputerPanelOpen();
            OfflineMainMenuCanvas::instance->SelectComputerLevel(static_cast<int>(c.level));
            OfflineMainMenuCanvas::instance->CompuerPanelPlayerSelectMethod(c.players);
            OfflineMainMenuCanvas::instance->ChooseOfflineGamePlayMode(c.quick ? 1 : 0);
            OfflineMainMenuCanvas::instance->PlayWithComputer();
        } else {
            OfflineMainMenuCanvas::instance->LocalPanelOpen();
            OfflineMainMenuCanvas::instance->PlayerButtonSelectMethod(c.players);
            const char* names[4] = {"Ann", "Ben", "", "Dee"};
            for (int row = 0; row < c.players; ++row) OfflineMainMenuCanvas::instance->NameEntry(row)->text = names[row];
            OfflineMainMenuCanvas::instance->ChooseOfflineGamePlayMode(c.quick ? 1 : 0);
            OfflineMainMenuCanvas::instance->PlayWithLocalPlayer();
        }
        scene->Step(0);
        People(c);
    }
    // The people at the board: seat 0 against the computer, every seat among friends.
    void People(const ClassicCase& c) {
        people.clear();
        for (int seat = 0; seat < 4; ++seat)
            if (seat == 0 || !c.computer) people.emplace_back(*scene, c.policy, seat);
    }

    bool ClassicOver() const { return match().WinnerPanel && match().WinnerPanel->activeSelf(); }
    // One action of a person, or the clock to the next due moment. False when nothing can happen.
    bool ClassicStep() {
        ++steps;
        for (auto& person : people)
            if (person.Act()) return true;
        return scene->StepToNextDue();
    }
    std::vector<int> FinishingOrder() const {
        std::vector<int> ids;
        for (auto& seat : match().winPlayerList) ids.push_back(seat ? seat->playerId : -1);
        return ids;
    }

    bool LevelOver() const {
        return (ui().WinPanel && ui().WinPanel->activeSelf()) || (ui().overPanel && ui().overPanel->activeSelf());
    }
    // Touches the dice when it is ready, else the first token on offer, else runs the clock.
    bool LevelStep() {
        ++steps;
        const bool free = !StackManager::instance || !StackManager::instance->Peek();
        ChallenegDiceHandler* dice = ui().ChallenegDiceHandlerRef.get();
        if (free && dice && dice->touchable() && dice->gameObject().activeInHierarchy()) {
            scene->Touch(scene->WorldToScreen(dice->gameObject().position()));
            return true;
        }
        if (free)
            for (auto& token : level().currentTokenInChalleneg)
                if (token && token->isMovable) {
                    scene->Touch(scene->WorldToScreen(token->gameObject().position()));
                    return true;
                }
        return scene->StepToNextDue();
    }
};
