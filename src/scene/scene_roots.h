#pragma once
// The roots every screen hangs from: "World" (board, tokens, dice; seen through the camera),
// "Canvas" (the user interface above the world, in canvas units of the 1080 x 1920 reference) and
// "BoardCanvas" (interface that lies behind the world, such as the seat panels the dice stand on).
#include "engine/engine.h"

namespace scene {

struct SceneRoots {
    engine::GameObject* world = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* behindCanvas = nullptr;
};

// Draw layers of world sprites, bottom first.
inline const std::vector<std::string>& WorldDrawLayers() {
    static const std::vector<std::string> layers{"Default", "Board", "Tokens", "TSL_1", "TSL_2", "TSL_3", "TSL_4",
                                                 "TSL_5",   "TSL_6", "TSL_7",  "TSL_8", "TSL_9", "Dice",
                                                 "Effects", "HighestLayer"};
    return layers;
}

inline SceneRoots MakeSceneRoots(engine::Scene& s) {
    s.SetDrawLayers(WorldDrawLayers());
    SceneRoots r;
    r.world = &s.CreateRoot("World");
    r.canvas = &s.CreateRoot("Canvas");
    r.canvas->AddComponent<engine::Canvas>();
    r.behindCanvas = &s.CreateRoot("BoardCanvas");
    r.behindCanvas->AddComponent<engine::Canvas>().sortingOrder = -1;
    return r;
}

}  // namespace scene
