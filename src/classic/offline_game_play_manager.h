#pragma once
// Drives the classic match: turns, the movable-token check, token moves, captures and shared
// squares, winning, removing seats and the reset. The match state and its settings are statics.
#include <functional>
#include <string>
#include <vector>

#include "classic/classic_match.h"
#include "classic/computer_level.h"
#include "classic/offline_computer_player_logic_manager.h"
#include "classic/offline_enums.h"
#include "classic/throw_tally.h"
#include "engine/engine.h"

class OfflinePlayerManager;
class OfflineTokenHandler;

// A match decided elsewhere (online, by a server): the scene only shows it. The dice and token
// touches of the person's seat become requests, and the end of each shown throw or move is
// reported instead of the match moving the turn on by itself.
class RemotePlay {
public:
    virtual ~RemotePlay() = default;
    virtual void AskThrow() = 0;
    virtual void AskMove(int tokenId) = 0;
    // A throw's roll, or a move with its walk-backs, has been shown.
    virtual void Shown() = 0;
    // The match is reset (left, or another begins): the remote match is no longer shown.
    virtual void Abandoned() = 0;
};

class OfflineGamePlayManager : public engine::Component {
public:
    using SeatRef = engine::Ref<OfflinePlayerManager>;
    using TokenRef = engine::Ref<OfflineTokenHandler>;
    // The token template makes a token root (first child: the token object) under the parent.
    using TokenTemplate = std::function<engine::GameObject&(engine::GameObject& parent)>;

    static constexpr int START_POSITION = -1;
    static constexpr int FINAL_POSITION = 56;
    static constexpr int CIRCULAR_ROUND_LAST_POSITION = -2;

    // Timings, seconds.
    static constexpr double kNoMoveDelay = 0.5;
    static constexpr double kChangeTurnDelay = 0.5;
    static constexpr double kChipTurnSeconds = 0.5;
    // The bounce of an offered token's pictures: up and back down again, without end.
    static constexpr float kOfferBounceHeight = 0.035f;
    static constexpr double kOfferBounceSeconds = 0.7;
    static constexpr double kPauseBeforeFirstStep = 0.2;
    static constexpr double kStepTweenSeconds = 0.1;
    static constexpr double kStepSeconds = 0.2;
    static constexpr float kWalkingScale = 1.2f;
    static constexpr double kWalkBackStepSeconds = 0.05;
    static constexpr double kWalkBackHopSeconds = 0.1;
    static constexpr double kPauseAfterWalkBack = 0.5;

    static inline OfflineGamePlayManager* instance = nullptr;

    // The match state and the settings of the next match.
    static inline SeatRef currentPlayerTurn;
    static inline int currentPlayerTurnIndex = 0;
    static inline OfflineGamePlayWithLocalOrComputer currentGamePlayWithLocalOrComputer =
        OfflineGamePlayWithLocalOrComputer::NOT_PLAYING;
    static inline OfflineGamePlayMode offlineGamePlayMode = OfflineGamePlayMode::CLASSIC_MODE;
    // How the computer seats choose their tokens (the computer panel's choice); kept like the
    // rule set when a match is left.
    static inline classic_rules::ComputerLevel computerLevel = classic_rules::ComputerLevel::Easy;
    static inline OfflineGamePlayTokenType currentTokenType = OfflineGamePlayTokenType::LOCATION_TYPE_TOKEN;
    static inline engine::RoutineHandle makeTokenMoveCoroutineRef;
    // The house rules chosen for the next match (all off: the game's own rules).
    static inline classic_rules::HouseRules houseRules;
    // Back to the values of a fresh start of the app (called when the scene is built).
    static void ResetStatics();

    // Set with the scene.
    engine::ObjRef offlineLudoBoard;
    engine::Ref<engine::SpriteView> boardImage;
    TokenTemplate offlineGamePlayTokenPrefab;
    std::vector<SeatRef> allPlayers;  // entry k has playerId k
    engine::ObjRef WinnerPanel;
    engine::ObjRef removePlayerConfirmationPanelRef;
    // Where a people-only match reads the name typed for the k-th player (set with the menu);
    // without it the players are called "Player 1" and so on.
    std::function<const engine::TextEntry*(int orderNumber)> playerNameInputForOrder;
    // Told when the match waits for a throw (a person's touch on the dice, or a computer seat
    // about to throw), when a seat has been removed, and when the match ends: the resumable match
    // keeps its snapshot by them.
    std::function<void()> onWaitingForThrow, onSeatRemoved, onMatchOver;

    // The match.
    std::vector<TokenRef> tokensToPutTogetherList;
    std::vector<SeatRef> playerOnBoard;  // in play order
    std::vector<SeatRef> winPlayerList;  // finishing order
    // Set while the match shown is decided elsewhere (online).
    RemotePlay* remote = nullptr;
    // Every throw of this match by seat, for the "Dice" table.
    classic_rules::ThrowTally throwTally;

    OfflineGamePlayManager();
    void Awake() override;
    void OnDestroy() override;

    // The match as the pure rules see it: every seat's tokens, throws and home path, the play order
    // and the seat on turn (`thirdSix` from the dice). The rules decide on it; the scene shows.
    classic_rules::MatchState MatchView() const;
    // Seconds of a step, wait or walk-back of the match at the house rules' turn speed.
    double Paced(double seconds) const;
    bool InstantMoves() const { return matchRules_.speed == classic_rules::TurnSpeed::Instant; }
    // The house rules of the match in play: the chosen ones, Teams only with four seats.
    const classic_rules::HouseRules& matchRules() const { return matchRules_; }
    // The last seat in play is ranked after the winners and the winners panel shows the order.
    void ShowWinnersPanel();

    // Setup and seats.
    void StartGame();
    OfflinePlayerManager* GetPlayer(int playerId) const;
    OfflineTokenHandler* GetToken(int playerId, int tokenId) const;
    void DoTurnIndicatorAnimationForOfflineGamePlay(bool flag, engine::GameObject* turnIndicatorArrow);

    // Token choice.
    void CheckMovableToken();
    void DoMovableTokenAnimation(const std::vector<TokenRef>& tokens);
    void StopMovableTokenAnimation();
    // Puts the pictures of an offered token back on it.
    void EndOfferBounce(OfflineTokenHandler& token);

    // Token movement.
    void StartMakeTokenMoveCoroutine(int playerId, int tokenId, int tokenToReachPositionIndex, int stepToMoveToken);
    engine::Routine MakeTokenMove(int playerId, int tokenId, int tokenToReachPositionIndex, int stepToMoveToken);
    void StopMakeTokenMoveCoroutine();
    bool isTokenMoving() const { return IsRunning(makeTokenMoveCoroutineRef); }
    void GiveTokenSortingLayerAtTokenMoveTime(engine::GameObject& token, const std::string& layerName);

    // Captures and shared squares.
    int GetGlobalPosition(int playerId, int tokenPositionIndex) const;
    bool CheckIsTokenAtSafePosition(int movedTokenCurrentIndex) const;
    bool CheckTokenOnSameSquare(int movedTokenGlobalPosition, bool isAllowToKillToken);
    engine::Routine KillToken(TokenRef tokenToKill);
    void PutTokensTogether();
    // Scale of each token in a group of n sharing a square: 1 - n/13, no smaller than for 8 (5/13).
    static float SharedSquareScale(int n);
    static constexpr int kLargestLaidOutGroup = 8;
    int runningWalkBacks() const { return runningWalkBacks_; }

    // Turns and the end of the match.
    void ChangeTurn();
    void DoCurrentPlayerTurnAgain();
    void CheckGameOver();
    bool isMatchOver() const { return matchOver_; }
    // A computer seat on turn is about to throw.
    bool computerAboutToThrow() const { return IsRunning(computerDiceRoutine_); }

    // Leaving, removing seats and the reset.
    void OpenRemovePlayerConfirmationPanel(int playerId);
    void CheckPlayerOnTheBoardForRemoveButtonPerformance();
    // A match against the computer whose person seat has been removed.
    bool NoPersonLeftAgainstTheComputer() const;
    bool IsInPlay(const OfflinePlayerManager& seat) const;
    void BackToTheMainMenu();
    void ResetOfflineGamePlayThings();

    // Anything still pending for the seat on turn (delayed turn calls, the computer's throw, a
    // roll, the extra throw of running walk-backs) is dropped. Used when the seat on turn is
    // removed, when the match ends and by the reset.
    void CancelPendingTurnActions();
    // Bumped by CancelPendingTurnActions; pending routines compare it before they act.
    int actionGeneration() const { return actionGeneration_; }
    // The turn part of a seat's removal: the seat leaves the play order, the turn moves on if it
    // was on turn, and a single seat left ends the match. Nothing for a seat not in play.
    void TakeSeatOutOfPlay(OfflinePlayerManager& seat);

private:
    // Hands the dice to the seat on turn: the computer throws shortly, a person gets the dice.
    void GiveDiceToCurrentPlayer();
    // Teams: the pair of the seat on turn has won; the other pair ranks after it.
    void TeamWon();
    // The seat whose token is walking (under Teams the partner of the seat on turn may be).
    SeatRef movingSeat_;
    classic_rules::HouseRules matchRules_;
    void StopWalkBacks();

    OfflineComputerPlayerLogicManager offlineComputerPlayerLogicManagerObj;
    engine::RoutineHandle computerDiceRoutine_;
    std::vector<engine::RoutineHandle> walkBackRoutines_;
    int runningWalkBacks_ = 0;
    int actionGeneration_ = 0;
    bool matchOver_ = false;
};
