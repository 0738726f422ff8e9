#pragma once
// One classic token: the token object (first child of the token root). It is touched, offset and
// scaled on a shared square and given draw layers; the token root is what walks the board.
#include <array>
#include <cstddef>

#include "engine/engine.h"

class OfflinePlayerManager;

class OfflineTokenHandler : public engine::Component {
public:
    // Names of the token object's four sprites, which always share one draw layer.
    static constexpr const char* kSpriteNames[4] = {"location", "ColorDot", "AnimChip", "CenterIcon"};
    // Those four sprites' objects, looked up once: moves and offers reach them many times a turn.
    engine::GameObject* SpritePart(size_t i);

    int myId = 0;
    int currentPositionIndex = -1;
    engine::ObjRef tokenAnimChip;  // the ring spun around a movable token
    bool isTokenTogetherOnSameSquare = false;
    engine::Ref<OfflinePlayerManager> myPlayer;

    void Awake() override;
    void OnTouch() override;

    // Moves this token with the thrown value.
    void TokenTapped();

    // The token's own touch area; enabled only while the token is offered.
    void SetTouchable(bool on);
    bool touchable() const;
    engine::GameObject& tokenRoot() const { return *gameObject().parent(); }

private:
    std::array<engine::ObjRef, 4> spriteParts_;
    bool spritePartsFound_ = false;
};
