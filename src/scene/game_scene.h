#pragma once
// The whole game scene: the shell objects, the classic play area, the challenge play area, the
// menus and the controllers that tie them together. Used by the app and by the tests.
#include <filesystem>
#include <functional>

#include "engine/engine.h"
#include "scene/challenge_play_area.h"

namespace scene {

// What a scene is built with: the level file (the one built into the game unless another is
// given) and whether the debug dice panel gets its buttons.
struct GameContent {
    ChallengeContent challenge = DefaultChallengeContent();
    static ChallengeContent DefaultChallengeContent();
};

// The content for a level file on disk (empty: the built-in levels). A file that cannot be read
// leaves the game running: the level screen says so and the classic match stays playable.
GameContent GameContentFor(const std::filesystem::path& levelsFile, bool debugDice);

// With the built-in levels; the debug dice only in a debug build.
void BuildGameScene(engine::Scene& scene);
void BuildGameSceneWith(engine::Scene& scene, const GameContent& content);
// A builder for Scene::SetBuilder that builds with `content`.
std::function<void(engine::Scene&)> GameSceneBuilder(GameContent content);

}  // namespace scene
