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

bool PersonPlayer::CanThrow() const {
    auto* seat = Seat(seat_);
    if (!seat || !StackIsEmpty()) return false;
    auto* dice = seat->dice();
    return dice && dice->gameObject().activeInHierarchy() && dice->touchable();
}

std::vector<OfflineTokenHandler*> PersonPlayer::OfferedTokens() const {
    std::vector<OfflineTokenHandler*> offered;
    auto* seat = Seat(seat_);
    if (!seat || !StackIsEmpty()) return offered;
    for (auto& t : seat->myTokens)
        if (t && t->touchable() && t->gameObject().activeInHierarchy()) offered.push_back(t.get());
    return offered;
}

bool PersonPlayer::Act() {
    if (CanThrow()) {
        TouchWorldObject(Seat(seat_)->dice()->gameObject());
        return true;
    }
    auto offered = OfferedTokens();
    if (offered.empty()) return false;
    TouchWorldObject(Choose(offered)->gameObject());
    return true;
}

OfflineTokenHandler* PersonPlayer::Choose(const std::vector<OfflineTokenHandler*>& offered) const {
    switch (policy_) {
        case TokenPolicy::First: return offered.front();
        case TokenPolicy::Random: return offered[static_cast<size_t>(scene_.random().Range(0, static_cast<int>(offered.size())))];
        case TokenPolicy::Computer: {
            OfflineComputerPlayerLogicManager::TokenList list(offered.begin(), offered.end());
            if (auto* pick = OfflineComputerPlayerLogicManager::ChooseToken(list)) return pick;
            return offered.front();
        }
    }
    return offered.front();
}

void PersonPlayer::TouchWorldObject(const engine::GameObject& obj) {
    scene_.Touch(scene_.WorldToScreen(obj.position()));
}

}  // namespace platform
