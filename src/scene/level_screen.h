#pragma once
// The level screen: the level list as a scrolling grid of tiles under
// "Level_Screen/Scroll View/Viewport/Content", a header with the way back and a footer with the
// rating link. The tiles are made by the level controller's list build from the tile template.
#include <functional>

#include "engine/engine.h"

namespace scene {

struct LevelScreen {
    engine::GameObject* panel = nullptr;  // "Level_Screen"
    std::function<engine::GameObject&(engine::GameObject& parent)> tileTemplate;
    engine::Ref<engine::TextView> levelFileMessage;
};

LevelScreen BuildLevelScreen(engine::GameObject& uiObject, engine::Vec2 screenSize);

namespace level_screen_layout {
inline constexpr int kColumns = 4;
inline constexpr float kColumnPitch = 245;
inline constexpr float kRowPitch = 270;
inline constexpr engine::Vec2 kViewportSize{1000, 1400};
}  // namespace level_screen_layout

}  // namespace scene
