/*
 * Drives online play from the panels through to the end of a match. The panel buttons pick seats,
 * computers and rules, and creating, joining or rejoining a room builds a fresh session together
 * with the view that shows its match. From then on Update pumps the session each frame, and its
 * notices go through Handle, which opens the lobby, hands the match to the view, shows errors or
 * tears the session down. Whichever way a session ends, EndSession drops it and its view, and the
 * room kept for later is reported again.
 */
#include "online_game/online_play.h"

#include <chrono>

#include "classic/offline_game_play_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "online/match_log.h"
#include "online/room_code.h"
#include "services/share_manager.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"
#include "shell/toast.h"

namespace {

void ClickSound() {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
}

void Show(const engine::ObjRef& obj, bool active) {
    if (obj) obj->SetActive(active);
}

void OpenPanel(const engine::ObjRef& panel) {
    if (!panel) return;
    if (auto* stack = StackManager::instance) stack->Push(panel.get());
    panel->SetActive(true);
}

void ClosePanel(const engine::ObjRef& panel) {
    if (!panel || !panel->activeSelf()) return;
    if (auto* stack = StackManager::instance) stack->ClosePanel(panel.get());
    else panel->SetActive(false);
}

void SetText(engine::GameObject* obj, const std::string& text) {
    if (auto* view = obj ? obj->GetComponent<engine::TextView>() : nullptr) view->text = text;
}

// Wall-clock time for the view's Step. The session is timed by now_ instead, which sums frame
// times, so the two must not be mixed.
std::int64_t UnixMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string OnlinePlay::ErrorText(const std::string& code, const std::string& serverMessage) {
    static const struct {
        const char* code;
        const char* text;
    } kTexts[] = {
        {"room_unknown", "No room has that code. Check it with your friend."},
        {"room_full", "That room is full."},
        {"room_started", "That room's match has already started."},
        {"unreachable", "The game server cannot be reached. Try again later."},
        {"protocol_version", "The server and this game are of different versions: update the game."},
        {"bad_token", "That room's seat is no longer yours."},
        {"too_many_joins", "Too many tries: wait a minute, then try again."},
        {"not_ready", "Every seat must be taken before the match starts."},
        {"not_your_turn", "It is not your turn."},
        {"busy", "The server is busy: try again."},
        {"bad_code", "A room code has 6 letters and digits."},
    };
    // Codes must match exactly. A code outside the table shows the server's own message, and a
    // plain sentence stands in when that is empty too.
    for (const auto& t : kTexts)
        if (code == t.code) return t.text;
    return serverMessage.empty() ? "The server refused that." : serverMessage;
}

void OnlinePlay::Awake() {
    instance = this;
    // Saved numbers are clamped because the settings may hold anything. Seats come first, since
    // the limit for computers depends on them: a saved 2 seats with 3 computers becomes 2 and 1,
    // which leaves a seat for a person.
    seats_ = std::clamp(settings().GetInt(kSeatsSetting, 2), 2, 4);
    computers_ = std::clamp(settings().GetInt(kComputersSetting, 0), 0, seats_ - 1);
    quick_ = settings().GetInt(kRulesSetting, 0) == 1;
}

void OnlinePlay::Start() {
    if (joinAtStart.empty()) return;
    const std::string code = online::RoomCodeFieldText(joinAtStart);
    // The code is read once and cleared, so the invitation opens the join panel a single time. The
    // kept room is compared with the code as RoomCodeFieldText returns it, not with the raw text.
    joinAtStart.clear();
    if (!keptRoomToContinue || keptRoomToContinue() != code) OpenJoin(code);
}

void OnlinePlay::OnDestroy() {
    // Another instance may have taken the pointer in its own Awake, and that one must not be
    // cleared.
    if (instance == this) instance = nullptr;
}

std::string OnlinePlay::serverAddress() const {
    const std::string set = settings().GetString(kServerSetting, "");
    return set.empty() ? online::DefaultServerAddress() : set;
}

// Brings all three button rows in line with the current choice, so every change of seats_,
// computers_ or quick_ while the panel is open has to be followed by a call to it.
void OnlinePlay::Highlight() {
    auto mark = [](const engine::ObjRef& button, bool on) {
        if (button && button->childCount() > 0) button->Child(0)->SetActive(on);
    };
    // Button i stands for i + 2 seats, so the first of the three is lit for 2 seats.
    for (int i = 0; i < 3; ++i) mark(seatButtons[static_cast<size_t>(i)], seats_ == i + 2);
    for (int i = 0; i < 4; ++i) {
        mark(computerButtons[static_cast<size_t>(i)], computers_ == i);
        Show(computerButtons[static_cast<size_t>(i)], i < seats_);  // at least one seat is a person's
        // Buttons sit 210 apart around 0. With 3 seats the shown ones land at -210, 0 and 210;
        // with 2 seats at -105 and 105.
        if (engine::GameObject* b = computerButtons[static_cast<size_t>(i)].get())  // the row stays centred
            b->localPosition.x = 210.0f * static_cast<float>(i) - 105.0f * static_cast<float>(seats_ - 1);
    }
    mark(rulesButtons[0], !quick_);
    mark(rulesButtons[1], quick_);
}

void OnlinePlay::OpenChoice() {
    ClickSound();
    OpenPanel(choicePanel);
}

void OnlinePlay::OpenCreate() {
    ClickSound();
    ClosePanel(choicePanel);
    if (createName) createName->text = settings().GetString(kNameSetting, "");
    Highlight();
    OpenPanel(createPanel);
}

void OnlinePlay::OpenJoin(const std::string& code) {
    ClickSound();
    ClosePanel(choicePanel);
    if (joinCode) joinCode->text = online::RoomCodeFieldText(code);
    if (joinName) joinName->text = settings().GetString(kNameSetting, "");
    OpenPanel(joinPanel);
}

void OnlinePlay::ChooseSeats(int seats) {
    if (seats < 2 || seats > 4) return;
    ClickSound();
    seats_ = seats;
    // Fewer seats may leave too many computers: going from 4 seats with 3 computers to 2 seats
    // brings the computers down to 1.
    computers_ = std::min(computers_, seats_ - 1);
    Highlight();
}

void OnlinePlay::ChooseComputers(int computers) {
    if (computers < 0 || computers >= seats_) return;
    ClickSound();
    computers_ = computers;
    Highlight();
}

void OnlinePlay::ChooseRules(bool quick) {
    ClickSound();
    quick_ = quick;
    Highlight();
}

void OnlinePlay::NewSession() {
    // The view holds a reference to the session, so it goes before the session it refers to is
    // replaced.
    view_.reset();
    session_ = std::make_unique<online::ClientSession>(opener, serverAddress());
    view_ = std::make_unique<OnlineMatchView>(*session_);
    view_->clockRing = clockRing;
    view_->onShownToTheEnd = [this] { CheckDice(); };
    matchShown_ = false;
}

void OnlinePlay::CreateRoom() {
    ClickSound();
    const std::string name = createName ? createName->text : "";
    // The choices are stored before the server answers, so they are remembered even when making
    // the room fails.
    settings().SetInt(kSeatsSetting, seats_);
    settings().SetInt(kComputersSetting, computers_);
    settings().SetInt(kRulesSetting, quick_ ? 1 : 0);
    settings().SetString(kNameSetting, name);
    NewSession();
    session_->Create(name, seats_, computers_, quick_);
    // Stands only until the first lobby state arrives; ShowLobby then writes its own status over
    // it.
    if (lobbyStatus) lobbyStatus->text = "Making the room...";
}

void OnlinePlay::JoinRoom() {
    ClickSound();
    const std::string typed = joinCode ? joinCode->text : "";
    const std::optional<std::string> code = online::ReadRoomCode(typed);
    // An unreadable code is turned down here, before NewSession, so no connection is opened and a
    // session already there is left as it was.
    if (!code) {
        Toast::Show(ErrorText("bad_code", ""), kToastSeconds);
        return;
    }
    const std::string name = joinName ? joinName->text : "";
    settings().SetString(kNameSetting, name);
    NewSession();
    session_->Join(*code, name);
}

void OnlinePlay::Rejoin(const std::string& room, const std::string& token) {
    NewSession();
    session_->Resume(room, token);
}

void OnlinePlay::StartMatch() {
    ClickSound();
    // Only asks the server. The board appears when a state with the phase "playing" comes back
    // through Handle.
    if (session_) session_->Start();
}

void OnlinePlay::ShareRoom() {
    ClickSound();
    if (!session_ || session_->room().empty()) return;
    const std::string code = session_->room();
    std::string text = "Play Ludo with me! Room code: " + code;
    // The link is added only where there is one; otherwise the message carries the code alone.
    if (const std::string link = online::InvitationLink(code); !link.empty()) text += " " + link;
    if (auto* share = ShareManager::instance) share->SimpleShareMessage(text);
}

void OnlinePlay::LeaveRoom() {
    ClickSound();
    // The session has to send its leave before EndSession destroys it.
    if (session_) session_->Leave();
    EndSession();
    BackToMenu();
}

void OnlinePlay::BackToMenu() {
    for (const engine::ObjRef* panel : {&choicePanel, &createPanel, &joinPanel, &lobbyPanel}) ClosePanel(*panel);
    Show(banner, false);
    OfflineMainMenuCanvas* m = menu.get();
    // EndSession leaves matchShown_ as it was, so it still tells here whether a match has to be
    // reset through HomeButton or the main menu merely shown again.
    if (matchShown_ && m) {
        matchShown_ = false;
        m->HomeButton();  // resets the match shown, as every way out of a match does
    } else if (m) {
        Show(m->MainMenuRef, true);
    }
}

void OnlinePlay::EndSession() {
    // The match holds a plain pointer to the view, which would dangle once the view is destroyed.
    // It is cleared only when it points to this view.
    if (OfflineGamePlayManager* match = OfflineGamePlayManager::instance; match && view_ && match->remote == view_.get())
        match->remote = nullptr;
    session_.reset();
    view_.reset();
    // Called after the session is gone, so a listener that asks keptRoom() gets an empty string.
    if (onKeptRoomChanged) onKeptRoomChanged();  // no room is kept any more
}

// A room is worth keeping only while this player has a seat in it and its match can still go on;
// "over" and "closed" give an empty string, and keptToken follows the same answer.
std::string OnlinePlay::keptRoom() const {
    if (!session_ || !session_->seated()) return "";
    const std::string& phase = session_->state().phase;
    return phase == "over" || phase == "closed" ? "" : session_->room();
}

std::string OnlinePlay::keptToken() const { return keptRoom().empty() ? "" : session_->token(); }

void OnlinePlay::ShowLobby() {
    const online::RoomState& s = session_->state();
    ClosePanel(createPanel);
    ClosePanel(joinPanel);
    // Runs for every lobby state, so the panel is pushed only when it is not showing yet;
    // otherwise the stack would gain an entry each time.
    if (lobbyPanel && !lobbyPanel->activeSelf()) OpenPanel(lobbyPanel);
    if (lobbyCode) lobbyCode->text = session_->room();
    int open = 0;
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* row = lobbyRows[static_cast<size_t>(i)].get();
        if (!row) continue;
        // Rows beyond the room's seats have no info and are hidden: in a room for 3, the fourth
        // row goes.
        const online::SeatView* info = i < static_cast<int>(s.seats.size()) ? &s.seats[static_cast<size_t>(i)] : nullptr;
        row->SetActive(info != nullptr);
        if (!info) continue;
        if (engine::GameObject* colour = row->Find("Colour")) colour->SetActive(true);
        if (auto* image = row->Find("Colour") ? row->Find("Colour")->GetComponent<engine::ImageView>() : nullptr) (void)image;
        row->SetName("Seat_" + std::to_string(info->seat));
        SetText(row->Find("Name"), info->kind == "open" ? "Waiting..." : info->name);
        // The player's own seat is tested first, so it reads "You" whatever its kind.
        SetText(row->Find("Kind"), info->seat == s.you ? "You" : info->kind == "computer" ? "Computer" : info->kind == "open" ? "" : "Friend");
        if (info->kind == "open") ++open;
    }
    const bool host = s.you == s.host;
    Show(startButton, host);
    if (lobbyStatus)
        lobbyStatus->text = open > 0 ? "Waiting for " + std::to_string(open) + (open == 1 ? " player" : " players")
                            : host    ? "Everyone is here: start the match"
                                      : "Everyone is here: the host starts the match";
}

void OnlinePlay::ShowMatch() {
    for (const engine::ObjRef* panel : {&choicePanel, &createPanel, &joinPanel, &lobbyPanel}) ClosePanel(*panel);
    OfflineMainMenuCanvas* m = menu.get();
    // Returning here leaves matchShown_ false, so the next state tries to show the match again.
    if (!m || !view_) return;
    if (auto* stack = StackManager::instance)
        while (!stack->stack.empty()) stack->ClosePopUp();
    Show(m->MainMenuRef, false);
    Show(m->offlineMainMenuParent, false);
    Show(m->offlineGamePlayParent, true);
    view_->Begin(session_->state());
    // From here on Handle passes new states to StateArrived instead of setting the board up again.
    matchShown_ = true;
    if (diceCheck) diceCheck->gameObject().SetActive(false);
}

void OnlinePlay::CheckDice() {
    if (!diceCheck || !session_) return;
    const online::RoomState& s = session_->state();
    // Seeds are placed by seat number, not by position in the list. Seats not in the state keep an
    // empty string, and a number outside 0 to 3 is ignored.
    std::vector<std::string> seeds(4);
    for (const online::SeatView& seat : s.seats)
        if (seat.seat >= 0 && seat.seat < 4) seeds[static_cast<size_t>(seat.seat)] = seat.clientSeed;
    // Every throw replayed from the revealed seed, with the game's own throw rule.
    const online::Verdict verdict = online::VerifyMatch(s.seatCount, s.quick, s.serverSeed, s.commitment, seeds, s.log);
    diceCheck->gameObject().SetActive(true);
    diceCheck->text = verdict.ok ? "Dice checked: all " + std::to_string(verdict.throws) + " throws as the rules say"
                                 : "Dice check failed: " + verdict.text;
    diceCheck->color = verdict.ok ? engine::Color{0.18f, 0.59f, 0.31f, 1} : engine::Color{0.78f, 0.16f, 0.16f, 1};
    lastVerdict_ = verdict.ok ? "ok" : verdict.text;
}

void OnlinePlay::Handle(const online::SessionNotice& notice) {
    using Kind = online::SessionNotice::Kind;
    switch (notice.kind) {
    case Kind::Seated:
        if (onKeptRoomChanged) onKeptRoomChanged();
        break;
    case Kind::State: {
        const std::string& phase = session_->state().phase;
        if (phase == "lobby") {
            // A lobby state that comes while the match is on screen must not bring the lobby back
            // over it.
            if (matchShown_) break;
            ShowLobby();
        } else if (phase == "playing" || phase == "over") {
            if (!matchShown_) ShowMatch();
            else if (view_) view_->StateArrived();
            // keptRoom() is already empty in this phase, so the listener learns that there is
            // nothing left to continue.
            if (phase == "over" && onKeptRoomChanged) onKeptRoomChanged();
        } else if (phase == "closed") {
            Toast::Show("The host closed the room.", kToastSeconds);
            // Leaves session_ null, which Update checks after each notice.
            EndSession();
            BackToMenu();
        }
        break;
    }
    case Kind::Error:
        Toast::Show(ErrorText(notice.code, notice.message), kToastSeconds);
        if (view_) view_->Refused();
        // A refusal while seated, such as a touch out of turn, keeps the session, and so does one
        // during a reconnect.
        if (!session_->seated() && !session_->reconnecting()) {
            // No seat (refused, or a kept room that is gone): back to where the player can try again.
            const bool inRoom = matchShown_ || (lobbyPanel && lobbyPanel->activeSelf());
            EndSession();
            if (inRoom) BackToMenu();
        }
        break;
    case Kind::ConnectionLost:
        Show(banner, true);
        // The leave button stays hidden at first; Update shows it once the connection has been
        // lost for kOfferLeaveSeconds.
        Show(bannerLeave, false);
        if (bannerText) bannerText->text = "Reconnecting...";
        break;
    case Kind::Reconnected:
        Show(banner, false);
        // What was offered before may have been lost with the connection: offer it again.
        if (view_) view_->Refused();
        break;
    }
}

void OnlinePlay::Update() {
    // Counts on even without a session, so a new one simply starts from the current value.
    now_ += time().deltaTime;
    if (!session_) return;
    // The match shown was left by the game's own ways out (the quit question's yes).
    if (matchShown_ && view_ && !view_->active()) {
        // The game has already left the match screen by itself, so the room is given up without
        // BackToMenu, which would press HomeButton a second time.
        matchShown_ = false;
        session_->Leave();
        EndSession();
        Show(banner, false);
        return;
    }
    session_->Update(now_);
    for (const online::SessionNotice& notice : session_->TakeNotices()) {
        Handle(notice);
        // Handle may have ended the session, in which case the remaining notices are dropped and
        // nothing below may use it.
        if (!session_) return;
    }
    if (session_->reconnecting() && session_->secondsLost(now_) >= online::ClientSession::kOfferLeaveSeconds)
        Show(bannerLeave, true);
    // Stepped after the notices, so the view works from the newest state in the same frame.
    if (view_) view_->Step(time().deltaTime, UnixMilliseconds());
}
