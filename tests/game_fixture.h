#pragma once
// The whole game scene on headless services, driven as a person would: taps at a button's place on
// the screen, typed text, the back key, and the clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "challenge/challenge_ui_handler.h"
#include "classic/offline_board_manager.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "engine/engine.h"
#include "platform/headless/headless_platform.h"
#include "scene/game_scene.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

class GameFixture : public ::testing::Test {
protected:
    platform::HeadlessPlatform device;
    platform::RecordingAudio speaker;
    engine::Log log;
    engine::Random random{7};
    std::unique_ptr<engine::Settings> settings = std::make_unique<engine::Settings>();
    std::unique_ptr<engine::Scene> scene;
    // What the scene is built with (the level file, the debug dice).
    scene::GameContent content;
    // Runs after the game scene is built and before it starts (to swap in test doubles).
    std::function<void(engine::Scene&)> afterBuild;

    ~GameFixture() override {
        scene.reset();
        if (!settingsFile_.empty()) std::filesystem::remove_all(settingsFile_.parent_path());
    }

    // A fresh start of the app (the match settings are statics that last for one run), then the
    // first frame.
    void StartApp() {
        scene.reset();
        OfflineBoardManager::ResetStatics();
        OfflineGamePlayManager::ResetStatics();
        scene = std::make_unique<engine::Scene>(engine::Services{&device, &speaker, settings.get(), &log, &random});
        scene->SetBuilder([this](engine::Scene& s) {
            scene::BuildGameSceneWith(s, content);
            if (afterBuild) afterBuild(s);
        });
        scene->Start();
        Frame();
    }

    // Settings kept in a file of their own, so that a restart reads what the last run stored.
    void UseSettingsFile() {
        auto dir = std::filesystem::temp_directory_path() /
                   ("ludo_menus_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                    std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        settingsFile_ = dir / "settings.json";
        settings = std::make_unique<engine::Settings>(settingsFile_, &log);
    }
    // Quits the app and starts it again, reading the settings file anew.
    void RestartApp() {
        scene.reset();
        speaker.SetMuted(false);  // a new run starts with the device as the system gives it
        if (!settingsFile_.empty()) settings = std::make_unique<engine::Settings>(settingsFile_, &log);
        StartApp();
    }

    void Frame() { scene->Step(1.0 / 60); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void BackKey() {
        scene->PressBackKey();
        Frame();
    }

    // Any object by a slash path whose first name is searched in the whole scene, shown or not.
    engine::GameObject* Find(std::string_view path) const {
        std::string_view first = path.substr(0, path.find('/'));
        engine::GameObject* found = nullptr;
        scene->Visit([&](engine::GameObject& o) {
            if (!found && o.name() == first) found = &o;
        });
        if (!found || first.size() == path.size()) return found;
        return found->Find(path.substr(first.size() + 1));
    }
    engine::GameObject& Obj(std::string_view path) const {
        engine::GameObject* o = Find(path);
        if (!o) throw std::runtime_error("no object " + std::string(path));
        return *o;
    }
    bool Shown(std::string_view path) const { return Obj(path).activeInHierarchy(); }

    // Touches the screen where the object is and reports whether its button took the touch.
    bool Tap(std::string_view path) {
        engine::GameObject& target = Obj(path);
        engine::Vec3 at = target.position();
        auto hit = scene->Touch(scene->CanvasToScreen({at.x, at.y}));
        Frame();
        return hit.button == &target;
    }
    // Touches a text field and types into it.
    void TypeInto(std::string_view path, const std::string& text) {
        engine::Vec3 at = Obj(path).position();
        scene->Touch(scene->CanvasToScreen({at.x, at.y}));
        scene->TypeText(text);
    }

    int HeardClicks() const { return speaker.HeardCount("buttonClickSound"); }
    size_t StackSize() const { return StackManager::instance ? StackManager::instance->stack.size() : 0; }
    engine::GameObject* StackTop() const {
        auto* stack = StackManager::instance;
        return stack && !stack->stack.empty() ? stack->stack.back().get() : nullptr;
    }
    std::string QuitText() const { return Obj("Quit_Panel/BG/Text").GetComponent<engine::TextView>()->text; }

private:
    std::filesystem::path settingsFile_;
};
