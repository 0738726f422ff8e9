#pragma once
// The one holder of the board tables and the sprite sets that dress the board, the dice and the
// seats. Tables exist from construction; the scene fills the pictures; Awake registers `instance`.
#include <array>

#include "board/board_tables.h"
#include "engine/engine.h"

class GlobalStorage : public engine::Component, public board::BoardTables {
public:
    static inline GlobalStorage* instance = nullptr;

    std::array<engine::SpritePtr, 4> differentBoardSprites{};
    std::array<engine::Color, 4> playersColors{};
    std::array<engine::SpritePtr, 6> diceNormalSprites{};
    std::array<engine::SpritePtr, 8> diceAnimSprites{};
    std::array<engine::SpritePtr, 4> diceHolderBackGroundSpritesForOfflineGamePlayMode{};
    engine::ObjRef Canvas_Ref;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
