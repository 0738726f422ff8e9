#pragma once
// Shows an online match on the classic match scene, from the server's room states: every throw
// in the log is rolled on its seat's dice and every move walked with the match's own move
// animation, one after the other; the person's own seat gets the dice and its tokens offered when
// the server waits for it. The view replays the log with the rules only to know where a move ends
// and to check the server's state; it decides nothing.
#include <functional>
#include <string>

#include "classic/classic_match.h"
#include "classic/offline_game_play_manager.h"
#include "online/client_session.h"

class OnlineMatchView : public RemotePlay {
public:
    static constexpr double kNoMoveSeconds = 0.5;
    static constexpr int kClockSteps = 60;  // the turn clock ring is drawn in this many steps

    explicit OnlineMatchView(online::ClientSession& session) : session_(session) {}

    // The turn clock ring at `step` of kClockSteps left (the scene draws it).
    std::function<engine::SpritePtr(int step)> clockRing;
    // Told once the last throw is shown in a match that is over.
    std::function<void()> onShownToTheEnd;

    // Puts the room's match on the board as the server has it now (also after a reconnect or a
    // reload: nothing is rolled again).
    void Begin(const online::RoomState& state);
    // A newer room state: a different history than the one shown puts the board where the server
    // has it.
    void StateArrived();
    // Shows the next thing when nothing is under way; `now` is wall-clock milliseconds.
    void Step(double dt, std::int64_t nowMs);
    bool active() const { return active_; }
    // Every throw shown so far, in order.
    const std::vector<online::LogEntry>& shownLog() const { return shownLog_; }
    // True while a divergence from the server's state was found and mended.
    int resyncs() const { return resyncs_; }

    void AskThrow() override;
    void AskMove(int tokenId) override;
    void Shown() override { busy_ = false; }
    // The server refused the last touch: what it still waits for is offered again.
    void Refused();
    void Abandoned() override { active_ = false; }

private:
    enum class Stage { Idle, Rolled, Moved };
    void PutBoardAt(const online::RoomState& state);
    void TurnTo(int seat);
    void ShowTurn(const online::RoomState& state);
    void ShowSeatMarks(const online::RoomState& state, std::int64_t nowMs);
    void FinishEntry();
    void ShowEnd(const online::RoomState& state);

    online::ClientSession& session_;
    bool active_ = false, busy_ = false;
    Stage stage_ = Stage::Idle;
    double wait_ = 0;
    classic_rules::MatchState mirror_;  // the shown log replayed with the rules
    std::size_t shown_ = 0;             // log entries shown
    long rolledN_ = 0;                  // the throw whose roll was shown last
    long offeredN_ = -1;                // the pending throw whose tokens are offered
    long diceGivenFor_ = -1;            // the throw number the dice was given for
    online::LogEntry current_;          // the entry being shown
    classic_rules::MoveResult moved_;
    bool endShown_ = false;
    int resyncs_ = 0;
    std::vector<online::LogEntry> shownLog_;
};
