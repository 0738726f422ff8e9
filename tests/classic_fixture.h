/*
 * Runs a classic match without a window and lets a test drive it by touches, by direct placement
 * and by an explicit clock. The constructor builds the scene with its shell, play area, sounds and
 * name fields; StartMatch then writes the static match options and sets the board, and must come
 * before any call that needs a seat on turn. Moves and turn changes are timed, so a test throws or
 * touches first and then advances the clock to see the result. The game managers are reached
 * through static pointers, so fixtures alive at the same time would share them.
 */
#pragma once
// A classic play area in a headless scene, played the way a person plays it: touching the seat
// dice and the offered tokens at their screen points while the clock runs in fast mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/global_storage.h"
#include "classic/offline_board_manager.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "engine/engine.h"
#include "platform/headless/headless_platform.h"
#include "scene/play_area.h"
#include "scene/scene_roots.h"
#include "scene/shell_objects.h"
#include "shell/effects_manager.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

using Local = OfflineGamePlayWithLocalOrComputer;
using Rules = OfflineGamePlayMode;

// Tests fill this by position, as in {2, Local::WITH_LOCAL_PLAYER, Rules::QUICK_MODE, 0}, so the
// order of the fields is part of its use.
struct MatchSetup {
    int players = 4;
    Local with = Local::WITH_LOCAL_PLAYER;
    Rules rules = Rules::CLASSIC_MODE;
    int colour = 0;
};

class ClassicFixture {
public:
    static constexpr const char* kNames[4] = {"Ann", "Ben", "", "Dee"};  // the third left empty

    // The scene receives the addresses of the five services declared above it. Members are built
    // in this order and destroyed in reverse, so the services exist before the scene and outlive
    // it.
    platform::HeadlessPlatform device;
    platform::RecordingAudio speaker;
    engine::Settings settings;
    engine::Log log;
    engine::Random random;
    engine::Scene scene{{&device, &speaker, &settings, &log, &random}};
    scene::SceneRoots roots;
    scene::ShellObjects shell;
    engine::GameObject* playArea = nullptr;
    SoundManager* sound = nullptr;
    std::vector<engine::TextEntry*> nameInputs;

    explicit ClassicFixture(std::uint64_t seed = 7, engine::Vec2 screen = {1080, 1920}, bool vibrationOn = false)
        : random(seed) {
        // Screen size and vibration setting are written before the scene starts, so the objects
        // built then find them in place.
        device.screenSize = screen;
        settings.SetInt(SoundManager::PREFS_VIBRATIONSTATUS, vibrationOn ? 1 : 0);
        // BuildSoundAndNames comes last because it hangs the name fields under roots.canvas and
        // looks up the match on playArea. The builder captures this, so the fixture has to stay at
        // one address.
        scene.SetBuilder([this](engine::Scene& s) {
            roots = scene::MakeSceneRoots(s);
            shell = scene::BuildShell(s, roots);
            playArea = &scene::BuildPlayArea(s, roots);
            BuildSoundAndNames(s);
        });
        scene.Start();
    }

    OfflineGamePlayManager& manager() const { return *OfflineGamePlayManager::instance; }
    OfflinePlayerManager& Seat(int id) const { return *manager().GetPlayer(id); }
    OfflineTokenHandler& Token(int seat, int token) const { return *manager().GetToken(seat, token); }
    OfflinePlayerManager* TurnSeat() const { return OfflineGamePlayManager::currentPlayerTurn.get(); }
    int TurnId() const { return TurnSeat() ? TurnSeat()->playerId : -1; }
    double Now() const { return scene.clock().now; }

    // What the setup menu does when a match starts.
    void StartMatch(const MatchSetup& setup) {
        // These options are static and outlive a fixture. Each start writes all four, so nothing
        // is left over from an earlier test in the same process, and it does so before the play
        // area is switched on.
        OfflineBoardManager::playerSize = setup.players;
        OfflineBoardManager::boardSpriteIndex = setup.colour;
        OfflineGamePlayManager::currentGamePlayWithLocalOrComputer = setup.with;
        OfflineGamePlayManager::offlineGamePlayMode = setup.rules;
        playArea->SetActive(true);
        OfflineBoardManager().SetBoard();
    }
    // What the menu's home step does with the match.
    void LeaveMatch() {
        if (StackManager::instance) StackManager::instance->ClosePopUp();
        manager().ResetOfflineGamePlayThings();
        manager().WinnerPanel->SetActive(false);
        playArea->SetActive(false);
    }

    // Index -1 is the yard, 0 to 50 the seat's way round the ring, 51 to 55 its home path and 56
    // the final square. Under quick rules -2 is the ring square just before the seat's start.
    void Place(int seat, int token, int index) { OfflineBoardManager().SetTokenAtThePosition(seat, token, index); }
    void PlaceAll(int seat, std::vector<int> indices) {
        for (int t = 0; t < 4; ++t) Place(seat, t, indices[static_cast<size_t>(t)]);
    }
    // Passes the dice on until `seat` is on turn (people-only matches).
    void GiveTurnTo(int seat) {
        // Eight passes are twice round a full table. If the seat is no longer in play the loop
        // ends with another seat on turn.
        for (int i = 0; i < 8 && TurnId() != seat; ++i) manager().ChangeTurn();
    }
    // The test entry of the seat dice on turn: a chosen value, no animation.
    void Throw(int value) { TurnSeat()->dice()->DiceButtonForTesting(value); }
    // `seat` brings its last token home (53 + 3) and wins; the clock runs past the arrival.
    void WinWithLastToken(int seat) {
        GiveTurnTo(seat);
        PlaceAll(seat, {53, 56, 56, 56});
        Throw(3);
        // A pause of 0.2 s and three steps of 0.2 s make 0.8 s. The arrival has then been handled,
        // while a turn change due 0.5 s after it is still pending.
        RunFor(0.8);
    }

    engine::Scene::TouchResult TouchWorld(const engine::GameObject& obj) { return scene.Touch(scene.WorldToScreen(obj.position())); }
    engine::Scene::TouchResult TouchDice(int seat) { return TouchWorld(*Seat(seat).diceObject()); }
    engine::Scene::TouchResult TouchToken(int seat, int token) { return TouchWorld(Token(seat, token).gameObject()); }
    engine::Scene::TouchResult Click(const engine::GameObject& uiObject) {
        engine::Vec3 p = uiObject.position();
        return scene.Touch(scene.CanvasToScreen({p.x, p.y}));
    }

    // Fast mode up to exactly `seconds` on the clock.
    void RunUntil(double seconds) {
        for (int guard = 0; guard < 100000; ++guard) {
            double next = scene.NextDueTime();
            // The due time is read afresh on each pass because a step may schedule more work. The
            // margin admits events that rounding puts a hair late: one due at 0.1 + 0.2 still runs
            // when the target is 0.3.
            if (next > seconds + 1e-9) break;
            scene.StepToNextDue();
        }
        // Covers the stretch after the last event, so the clock stands at the requested time even
        // between two events.
        if (seconds > Now() + 1e-9) scene.Step(seconds - Now());
    }
    void RunFor(double seconds) { RunUntil(Now() + seconds); }
    // Fast mode until nothing is due (a person is asked to act, or the match is over).
    void Settle(int maxSteps = 100000) {
        for (int i = 0; i < maxSteps && scene.StepToNextDue(); ++i) {
        }
    }

    std::vector<int> OfferedTokens(int seat) const {
        std::vector<int> ids;
        for (int t = 0; t < 4; ++t)
            if (Token(seat, t).touchable()) ids.push_back(t);
        return ids;
    }
    // Every object whose touch area would answer now.
    std::vector<engine::GameObject*> TouchAreas() const {
        std::vector<engine::GameObject*> areas;
        scene.Visit([&](engine::GameObject& o) {
            // An enabled collider on an object hidden by a parent does not count, hence the check
            // of the whole hierarchy.
            if (auto* c = o.GetComponent<engine::TouchCollider2D>(); c && c->enabled() && o.activeInHierarchy())
                areas.push_back(&o);
        });
        return areas;
    }
    bool AnyTouchArea() const { return !TouchAreas().empty(); }
    bool WinnersShown() const { return manager().WinnerPanel->activeSelf(); }
    std::vector<std::string> WinnerRows() const {
        std::vector<std::string> names;
        engine::GameObject* bg = manager().WinnerPanel->Find("BG");
        // Rows are children 1 to 4 of the background, in finishing order, and unused rows are
        // inactive. The name is found by child position, so reordering the panel's children breaks
        // this.
        for (int r = 1; r <= 4; ++r)
            if (engine::GameObject* row = bg->Child(r); row->activeSelf())
                names.push_back(row->Child(1)->Child(0)->GetComponent<engine::TextView>()->text);
        return names;
    }
    // Counts from the creation of the fixture, over all matches played in it, so tests compare
    // running totals.
    int Heard(const std::string& clip) const {
        int n = 0;
        for (auto& p : speaker.played) n += p.clip == clip;
        return n;
    }
    std::vector<int> SeatIds(const std::vector<OfflineGamePlayManager::SeatRef>& seats) const {
        std::vector<int> ids;
        for (auto& s : seats) ids.push_back(s ? s->playerId : -1);
        return ids;
    }
    engine::GameObject* Profile(int seat, const char* child) const { return Seat(seat).ProfileChild(child); }
    std::string ShownName(int seat) const { return Seat(seat).ShownName(); }

    // Plays until the winners panel shows: the seat on turn throws by touching its dice, and a
    // person always touches the first offered token. Fails the test when a touch misses.
    bool PlayToEnd(int maxActions = 20000) {
        // Touches come before the clock: time advances only when neither the dice nor an offered
        // token can be touched. Touches and clock steps both count towards maxActions.
        for (int i = 0; i < maxActions; ++i) {
            if (WinnersShown()) return true;
            OfflinePlayerManager* seat = TurnSeat();
            if (seat && seat->diceObject()->activeInHierarchy() && seat->dice()->touchable()) {
                auto hit = TouchDice(seat->playerId);
                EXPECT_EQ(hit.collider, seat->diceObject()) << "the touch on the dice missed";
                if (hit.collider != seat->diceObject()) return false;
                continue;
            }
            if (seat) {
                auto offered = OfferedTokens(seat->playerId);
                if (!offered.empty()) {
                    auto hit = TouchToken(seat->playerId, offered.front());
                    EXPECT_EQ(hit.collider, &Token(seat->playerId, offered.front()).gameObject())
                        << "the touch on the token missed";
                    if (!hit.collider) return false;
                    continue;
                }
            }
            if (!scene.StepToNextDue()) return false;  // stalled: nobody can act
        }
        return false;
    }

private:
    void BuildSoundAndNames(engine::Scene& s) {
        auto& obj = s.CreateRoot("SoundManager");
        sound = &obj.AddComponent<SoundManager>();
        sound->audioSource = &obj.AddComponent<engine::AudioSource>();
        auto clip = [](const char* name) { return std::make_shared<const engine::AudioClip>(name); };
        sound->rollDice = clip("rollDice");
        sound->tokenMove = clip("tokenMove");
        sound->tokenKill = clip("tokenKill");
        sound->tokenReachFinalPosition = clip("tokenReachFinalPosition");
        sound->buttonClickSound = clip("buttonClickSound");

        // Stand-ins for the setup menu's name fields.
        engine::GameObject& inputs = roots.canvas->AddChild("NameInputs");
        inputs.SetActive(false);
        for (int k = 0; k < 4; ++k) {
            auto& entry = inputs.AddChild("InputField").AddComponent<engine::TextEntry>();
            entry.text = kNames[k];
            entry.placeholder = "Player " + std::to_string(k + 1);
            nameInputs.push_back(&entry);
        }
        auto* match = playArea->GetComponent<OfflineGamePlayManager>();
        // The order k starts at 0, and an order outside the four fields yields null.
        match->playerNameInputForOrder = [this](int k) -> const engine::TextEntry* {
            return k >= 0 && k < 4 ? nameInputs[static_cast<size_t>(k)] : nullptr;
        };
    }
};
