/*
 * Copies the scene's running match into a plain MatchState: seats in play first, then winners,
 * then whose turn it is. The scene is only read.
 */
#include "classic/scene_match_state.h"

#include <algorithm>

#include "classic/offline_game_play_manager.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"

namespace {

// Positions are stored by token id, and a missing token stays at kStart instead of shifting the
// others.
void CopySeat(const OfflinePlayerManager& from, classic_rules::SeatState& to) {
    to.id = from.playerId;
    to.positions.fill(classic_rules::kStart);
    for (size_t t = 0; t < from.myTokens.size() && t < to.positions.size(); ++t)
        if (const OfflineTokenHandler* token = from.myTokens[t].get()) to.positions[t] = token->currentPositionIndex;
    to.lastTwo = from.last2DiceValueArray;
    to.homePathOpen = from.isAllowToEnterTokenIntoHomePath;
}

}  // namespace

classic_rules::MatchState SceneMatchState(const OfflineGamePlayManager& manager) {
    classic_rules::MatchState m;
    m.quick = OfflineGamePlayManager::offlineGamePlayMode == OfflineGamePlayMode::QUICK_MODE;
    // Copies the seat into the slot of its id and returns that id, or -1 for a missing seat or an
    // id off the board, which the lists then leave out.
    auto place = [&m](const OfflineGamePlayManager::SeatRef& ref) {
        const OfflinePlayerManager* seat = ref.get();
        if (!seat || seat->playerId < 0 || seat->playerId >= board::kSeats) return -1;
        CopySeat(*seat, m.seats[static_cast<size_t>(seat->playerId)]);
        return seat->playerId;
    };
    for (const auto& ref : manager.playerOnBoard)
        if (const int id = place(ref); id >= 0) m.order.push_back(id);
    for (const auto& ref : manager.winPlayerList)
        if (const int id = place(ref); id >= 0) m.winners.push_back(id);
    const OfflinePlayerManager* turn = OfflineGamePlayManager::currentPlayerTurn.get();
    const auto at = std::find(m.order.begin(), m.order.end(), turn ? turn->playerId : -1);
    // An index into the order, not a seat id: with order 0, 2, 3 and seat 2 on turn it is 1.
    m.turnIndex = at == m.order.end() ? 0 : static_cast<int>(at - m.order.begin());
    return m;
}
