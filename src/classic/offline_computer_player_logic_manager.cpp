#include "classic/offline_computer_player_logic_manager.h"

#include "classic/offline_dice_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"

namespace {

int ThrownValue() { return OfflineDiceHandler::diceValue; }

// The computer judges a token by the plain sum of its position and the throw.
int SumOf(const OfflineTokenHandler& token) { return token.currentPositionIndex + ThrownValue(); }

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

OfflineTokenHandler* OfflineComputerPlayerLogicManager::TokenLeavingTheYard(const TokenList& list) {
    if (ThrownValue() != 6) return nullptr;
    for (auto& token : list)
        if (token && token->currentPositionIndex == OfflineGamePlayManager::START_POSITION) return token.get();
    return nullptr;
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::TokenHitting(const TokenList& list) {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    OfflinePlayerManager* seat = OfflineGamePlayManager::currentPlayerTurn.get();
    if (!manager || !seat) return nullptr;
    for (auto& token : list) {
        if (!token) continue;
        const int a = manager->GetGlobalPosition(seat->playerId, SumOf(*token));
        for (auto& otherRef : manager->playerOnBoard) {
            OfflinePlayerManager* other = otherRef.get();
            if (!other || other == seat) continue;
            for (auto& opponent : other->myTokens)
                // Plain equality: an opponent on a safe square, or in its yard (-1), counts too.
                if (opponent && manager->GetGlobalPosition(other->playerId, opponent->currentPositionIndex) == a)
                    return token.get();
        }
    }
    return nullptr;
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::TokenFinishing(const TokenList& list) {
    for (auto& token : list)
        if (token && SumOf(*token) == OfflineGamePlayManager::FINAL_POSITION) return token.get();
    return nullptr;
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::TokenReachingSafety(const TokenList& list) {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    if (!manager) return nullptr;
    for (auto& token : list)
        if (token && manager->CheckIsTokenAtSafePosition(SumOf(*token))) return token.get();
    return nullptr;
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::TokenNearingHome(const TokenList& list) {
    for (auto& token : list)
        if (token && token->currentPositionIndex > 44 && SumOf(*token) > 50) return token.get();
    return nullptr;
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::FirstToken(const TokenList& list) {
    // No random choice: the lowest token id wins.
    for (auto& token : list)
        if (token) return token.get();
    return nullptr;
}
