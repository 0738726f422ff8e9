#include "classic/offline_computer_player_logic_manager.h"

#include "board/global_storage.h"
#include "classic/classic_rules.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "classic/scene_match_state.h"

namespace {

int ThrownValue() { return OfflineDiceHandler::diceValue; }

}  // namespace

engine::Routine OfflineComputerPlayerLogicManager::TapDiceManuallyForComputer() {
    const OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    const int generation = manager ? manager->actionGeneration() : 0;
    co_await engine::Wait(kThinkSeconds);
    manager = OfflineGamePlayManager::instance;
    if (!manager || manager->actionGeneration() != generation) co_return;  // the turn was taken away meanwhile
    OfflinePlayerManager* seat = OfflineGamePlayManager::currentPlayerTurn.get();
    if (!seat) co_return;
    if (engine::GameObject* diceObject = seat->gameObject().Find("DiceHandller"))
        if (auto* dice = diceObject->GetComponent<OfflineDiceHandler>()) dice->DiceTapped();
}

void OfflineComputerPlayerLogicManager::CheckComputerTokenMovePosibilities(TokenList movableTokensList) {
    if (OfflineGamePlayManager::computerLevel != classic_rules::ComputerLevel::Easy) {
        if (OfflineTokenHandler* token = ChooseToken(OfflineGamePlayManager::computerLevel, movableTokensList)) {
            token->TokenTapped();
            return;
        }
    }
    if (!CheckIsAnyTokenAtHome(movableTokensList)) CheckIsPossibleToKillAnyToken(movableTokensList);
}

bool OfflineComputerPlayerLogicManager::CheckIsAnyTokenAtHome(const TokenList& movableTokensList) {
    OfflineTokenHandler* token = TokenLeavingTheYard(movableTokensList);
    if (token) token->TokenTapped();
    return token != nullptr;
}

void OfflineComputerPlayerLogicManager::CheckIsPossibleToKillAnyToken(const TokenList& movableTokensList) {
    if (auto* token = TokenHitting(movableTokensList)) token->TokenTapped();
    else CheckIsPossibleToReachAnyTokenAtFinalPosition(movableTokensList);
}

void OfflineComputerPlayerLogicManager::CheckIsPossibleToReachAnyTokenAtFinalPosition(const TokenList& movableTokensList) {
    if (auto* token = TokenFinishing(movableTokensList)) token->TokenTapped();
    else CheckIsPossibleToMoveAnyTokenAtSafePosition(movableTokensList);
}

void OfflineComputerPlayerLogicManager::CheckIsPossibleToMoveAnyTokenAtSafePosition(const TokenList& movableTokensList) {
    if (auto* token = TokenReachingSafety(movableTokensList)) token->TokenTapped();
    else CheckIsAnyTokenCanReachNearAtFinalPosition(movableTokensList);
}

void OfflineComputerPlayerLogicManager::CheckIsAnyTokenCanReachNearAtFinalPosition(const TokenList& movableTokensList) {
    if (auto* token = TokenNearingHome(movableTokensList)) token->TokenTapped();
    else MoveAnyRandomToken(movableTokensList);
}

void OfflineComputerPlayerLogicManager::MoveAnyRandomToken(const TokenList& movableTokensList) {
    if (auto* token = FirstToken(movableTokensList)) token->TokenTapped();
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::ChooseToken(const TokenList& list) {
    for (auto* step : {TokenLeavingTheYard, TokenHitting, TokenFinishing, TokenReachingSafety, TokenNearingHome})
        if (OfflineTokenHandler* token = step(list)) return token;
    return FirstToken(list);
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::ChooseToken(classic_rules::ComputerLevel level,
                                                                   const TokenList& list) {
    if (level == classic_rules::ComputerLevel::Easy) return ChooseToken(list);
    const OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    if (!manager || !OfflineGamePlayManager::currentPlayerTurn) return nullptr;
    const int id = classic_rules::PickToken(level, SceneMatchState(*manager), ThrownValue());
    for (auto& token : list)
        if (token && token->myId == id) return token.get();
    return nullptr;
}

template <class Rule>
OfflineTokenHandler* OfflineComputerPlayerLogicManager::Pick(const TokenList& list, const Rule& rule) {
    std::array<OfflineTokenHandler*, board::kTokensPerSeat> tokens{};
    classic_rules::SeatPositions positions;
    for (auto& token : list)
        if (token && positions.size < tokens.size()) {
            tokens[positions.size] = token.get();
            positions.push_back(token->currentPositionIndex);
        }
    if (positions.size == 0) return nullptr;
    const int pick = rule(std::span<const int>(positions));
    return pick < 0 ? nullptr : tokens[static_cast<size_t>(pick)];
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::TokenLeavingTheYard(const TokenList& list) {
    return Pick(list, [](std::span<const int> p) { return classic_rules::LeavingTheYard(p, ThrownValue()); });
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::TokenHitting(const TokenList& list) {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    OfflinePlayerManager* seat = OfflineGamePlayManager::currentPlayerTurn.get();
    if (!manager || !seat || !GlobalStorage::instance) return nullptr;
    classic_rules::OpponentSquares opponents;  // global squares of the other seats' tokens in play
    for (auto& otherRef : manager->playerOnBoard)
        if (OfflinePlayerManager* other = otherRef.get(); other && other != seat)
            for (auto& opponent : other->myTokens)
                if (opponent) opponents.push_back(manager->GetGlobalPosition(other->playerId, opponent->currentPositionIndex));
    return Pick(list, [&](std::span<const int> p) {
        return classic_rules::Hitting(p, ThrownValue(), seat->playerId, *GlobalStorage::instance, opponents);
    });
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::TokenFinishing(const TokenList& list) {
    return Pick(list, [](std::span<const int> p) { return classic_rules::Finishing(p, ThrownValue()); });
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::TokenReachingSafety(const TokenList& list) {
    if (!OfflineGamePlayManager::instance || !GlobalStorage::instance) return nullptr;
    return Pick(list, [](std::span<const int> p) {
        return classic_rules::ReachingSafety(p, ThrownValue(), *GlobalStorage::instance);
    });
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::TokenNearingHome(const TokenList& list) {
    return Pick(list, [](std::span<const int> p) { return classic_rules::NearingHome(p, ThrownValue()); });
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::FirstToken(const TokenList& list) {
    // No random choice: the lowest token id wins.
    for (auto& token : list)
        if (token) return token.get();
    return nullptr;
}
