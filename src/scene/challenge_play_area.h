#pragma once
// The challenge play area: in the world, "GamePlay" with the board (seat 0's path lit), the board
// elements, the tokens and the dice; on the canvas, the top bar (home, level number, restart), the
// task, the budget counter, the debug dice panel and the outcome and coming-soon panels; behind
// the world, the backdrop. Everything the level controllers expect is set on them here.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "scene/level_area_shape.h"
#include "scene/scene_roots.h"

class ChallengeGameplayManager;
class ChallenegDiceHandler;

namespace scene {

struct ChallengeContent {
    std::string levelFileText;
    std::string levelFileName;
    std::string levelFileUnreadable;  // why the file could not be read from disk, if it could not
    bool debugDice = false;  // the debug panel's face buttons (a cheat) are built only when set
};

struct ChallengePlayArea {
    ChallengeGameplayManager* manager = nullptr;
    ChallenegDiceHandler* dice = nullptr;
    engine::GameObject* gamePlay = nullptr;
    engine::GameObject* upperPanel = nullptr;
    engine::GameObject* background = nullptr;  // behind the world
    engine::GameObject* overPanel = nullptr;
    engine::GameObject* winPanel = nullptr;
    engine::GameObject* nextButton = nullptr;
    engine::GameObject* debugPanel = nullptr;
    std::vector<engine::Ref<engine::TimeHold>> levelTime;  // held while a question is open
};

// Keeps a part of the level's interface where the screen's shape puts it (`offset` from the place).
class FollowLevelShape : public engine::Component {
public:
    using Place = engine::Vec2 (*)(engine::Vec2 canvasSize);
    FollowLevelShape(Place p, engine::Vec2 from) : place(p), offset(from) {}
    Place place;
    engine::Vec2 offset;
    void OnEnable() override { Fit(); }
    void OnScreenSizeChanged() override { Fit(); }
    void Fit();
};

ChallengePlayArea BuildChallengePlayArea(engine::Scene& scene, const SceneRoots& roots, const ChallengeContent& content);
// The coming-soon notice, opened from the level screen.
engine::GameObject& BuildComingSoonPanel(engine::GameObject& parent);

}  // namespace scene
