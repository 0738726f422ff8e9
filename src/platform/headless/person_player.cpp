#include "platform/headless/person_player.h"

#include "classic/offline_computer_player_logic_manager.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "shell/stack_manager.h"

namespace platform {

namespace {
OfflinePlayerManager* Seat(int seat) {
    auto* manager = OfflineGamePlayManager::instance;
    if (!manager || seat < 0 || seat >= static_cast<int>(manager->allPlayers.size())) return nullptr;
    return manager->allPlayers[static_cast<size_t>(seat)].get();
}

bool StackIsEmpty() { return !StackManager::instance || StackManager::instance->stack.empty(); }
}  // namespace

bool PersonPlayer::OnTurn() const {
    auto* seat = Seat(seat_);
    return seat && seat == OfflineGamePlayManager::currentPlayerTurn.get() && StackIsEmpty();
}

bool PersonPlayer::CanThrow() const {
    auto* seat = Seat(seat_);
    if (!seat || !StackIsEmpty()) return false;
    auto* dice = seat->dice();
    return dice && dice->gameObject().activeInHierarchy() && dice->touchable();
}

std::vector<OfflineTokenHandler*> PersonPlayer::OfferedTokens() const {
    std::vector<OfflineTokenHandler*> offered;
    auto* manager = OfflineGamePlayManager::instance;
    if (!manager || !Seat(seat_) || !StackIsEmpty()) return offered;
    // The seat's own tokens, or under Teams its partner's once its own are home.
    for (auto& seat : manager->allPlayers)
        if (seat)
            for (auto& t : seat->myTokens)
                if (t && t->touchable() && t->gameObject().activeInHierarchy()) offered.push_back(t.get());
    return offered;
}

bool PersonPlayer::Act() {
    // Only the seat on turn is offered its dice or its tokens.
    if (!OnTurn()) return false;
    if (CanThrow()) {
        TouchWorldObject(Seat(seat_)->dice()->gameObject());
        return true;
    }
    auto offered = OfferedTokens();
    if (offered.empty()) return false;
    lastChoice_ = Choose(offered);
    TouchWorldObject(lastChoice_->gameObject());
    return true;
}

OfflineTokenHandler* PersonPlayer::Choose(const std::vector<OfflineTokenHandler*>& offered) const {
    switch (policy_) {
        case TokenPolicy::First: return offered.front();
        case TokenPolicy::Random: return offered[static_cast<size_t>(scene_.random().Range(0, static_cast<int>(offered.size())))];
        case TokenPolicy::Computer:
        case TokenPolicy::Medium:
        case TokenPolicy::Hard: {
            using Level = classic_rules::ComputerLevel;
            const Level level = policy_ == TokenPolicy::Hard ? Level::Hard : policy_ == TokenPolicy::Medium ? Level::Medium : Level::Easy;
            OfflineComputerPlayerLogicManager::TokenList list(offered.begin(), offered.end());
            if (auto* pick = OfflineComputerPlayerLogicManager::ChooseToken(level, list)) return pick;
            return offered.front();
        }
    }
    return offered.front();
}

engine::Vec2 PersonPlayer::TouchPointFor(const engine::GameObject& obj) const {
    engine::Vec2 centre = scene_.WorldToScreen(obj.position());
    auto* area = obj.GetComponent<engine::TouchCollider2D>();
    if (!area || scene_.ColliderAt(centre) == &obj) return centre;
    // Tokens sharing a square are drawn overlapping, the later one on top: look for a point of
    // the object's own touch area that no other collider takes, from the centre outwards.
    constexpr int kSteps = 4;  // points at 1/8, 2/8 .. 4/8 of the area from the centre
    for (int ring = 1; ring <= kSteps; ++ring) {
        float f = 0.98f * static_cast<float>(ring) / (2 * kSteps);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                engine::Vec3 local{dx * f * area->size.x, dy * f * area->size.y, 0};
                engine::Vec2 point = scene_.WorldToScreen(obj.TransformPoint(local));
                if (scene_.ColliderAt(point) == &obj) return point;
            }
    }
    // Wholly covered: only by a token on the same square, which the rules treat alike; the
    // centre then moves the topmost of them, the same one every time.
    return centre;
}

void PersonPlayer::TouchWorldObject(const engine::GameObject& obj) { scene_.Touch(TouchPointFor(obj)); }

}  // namespace platform
