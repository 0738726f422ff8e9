#pragma once
// Puts a new classic match on the board from the static settings. A plain object: whoever needs
// one makes one; its only state is its two statics.
#include "engine/engine.h"

class OfflinePlayerManager;

class OfflineBoardManager {
public:
    static inline int boardSpriteIndex = 0;  // colour index of seat 0, also the board picture
    static inline int playerSize = 2;        // seats in the match, 2 to 4
    static void ResetStatics() {
        boardSpriteIndex = 0;
        playerSize = 2;
    }

    // Board height-to-width ratio at which the board keeps scale 1.
    static constexpr float kReferenceRatio = 1.779167f;
    static constexpr double kHomePathBlockTurnSeconds = 1.0;

    void SetBoard();
    void ScreenAdaption();
    void InitializePlayerOnBoard(int playerSize);
    void InitializeTokenToPlayer(OfflinePlayerManager& playerObj);
    void SetTokenAtThePosition(int playerId, int tokenId, int tokenPositionIndex);
    void SetPlayerProfileOnTheBoard(OfflinePlayerManager& playerObj, int indexNo);
    void SetHomePathBlockImageActiveOrDeactiveForOfflineGamePlayMode(int playerId);
    void DoHomePathBlockImageRotateAnimation(int playerId, bool flag);
};
