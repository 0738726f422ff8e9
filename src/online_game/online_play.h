#pragma once
// Online play in the game: the "Play Online" panels (create a room, join one by code, the lobby),
// the session with the game server, the match shown from the server's states, "Reconnecting...",
// errors as toasts, the dice check at the end, and the room kept for "Continue".
#include <array>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "online/client_session.h"
#include "online_game/online_match_view.h"

class OfflineMainMenuCanvas;

class OnlinePlay : public engine::Component {
public:
    static inline OnlinePlay* instance = nullptr;
    // The server address setting; empty or missing means the platform's default.
    static constexpr const char* kServerSetting = "online_server";
    // The create panel's memory, as the other setup panels remember theirs.
    static constexpr const char* kSeatsSetting = "LastOnlineSeats";
    static constexpr const char* kComputersSetting = "LastOnlineComputers";
    static constexpr const char* kRulesSetting = "LastOnlineRules";
    static constexpr const char* kNameSetting = "LastOnlineName";
    static constexpr double kToastSeconds = 3.5;

    // The words a player sees for a refusal or a failure, by the protocol's error code.
    static std::string ErrorText(const std::string& code, const std::string& serverMessage);

    // Set by the scene.
    engine::ObjRef choicePanel, createPanel, joinPanel, lobbyPanel, banner, bannerLeave;
    std::array<engine::ObjRef, 3> seatButtons;      // 2, 3, 4 seats; child 0 is the highlight
    std::array<engine::ObjRef, 4> computerButtons;  // 0..3 computer seats
    std::array<engine::ObjRef, 2> rulesButtons;     // classic, quick
    engine::Ref<engine::TextEntry> createName, joinCode, joinName;
    engine::Ref<engine::TextView> lobbyCode, lobbyStatus, bannerText, diceCheck;
    std::array<engine::ObjRef, 4> lobbyRows;  // child "Name" (text), "Kind" (text)
    engine::ObjRef startButton;
    engine::Ref<OfflineMainMenuCanvas> menu;
    // How connections are opened (tests hand in their own).
    online::ConnectionOpener opener = online::OpenConnection;
    std::function<engine::SpritePtr(int step)> clockRing;

    // An invitation's room code: the join panel opens with it at start (only the code is read),
    // unless it is the room kept for "Continue" (a reloaded invitation page).
    std::string joinAtStart;
    std::function<std::string()> keptRoomToContinue;

    // After the resumable match's keeper (20) has read the kept room.
    static constexpr int kStartOrder = 30;
    OnlinePlay() { startOrder = kStartOrder; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    // The panels.
    void OpenChoice();
    void OpenCreate();
    void OpenJoin(const std::string& code = "");
    void ChooseSeats(int seats);
    void ChooseComputers(int computers);
    void ChooseRules(bool quick);
    void CreateRoom();
    void JoinRoom();
    void StartMatch();
    void ShareRoom();
    // Gives the room up and goes back to the main menu.
    void LeaveRoom();
    // Takes the seat of a kept room again ("Continue").
    void Rejoin(const std::string& room, const std::string& token);

    const online::ClientSession* session() const { return session_.get(); }
    const OnlineMatchView* view() const { return view_.get(); }
    std::string serverAddress() const;
    int seats() const { return seats_; }
    int computers() const { return computers_; }
    bool quick() const { return quick_; }
    // The room to keep for "Continue" (empty when none): its code and the seat's token.
    std::string keptRoom() const;
    std::string keptToken() const;
    // The last dice check: "ok", or what failed; empty before any.
    const std::string& lastVerdict() const { return lastVerdict_; }
    // Told when the room to keep changes (the resumable match keeps it).
    std::function<void()> onKeptRoomChanged;

private:
    void NewSession();
    void Handle(const online::SessionNotice& notice);
    void ShowLobby();
    void ShowMatch();
    void EndSession();
    void CheckDice();
    void Highlight();
    void BackToMenu();

    std::unique_ptr<online::ClientSession> session_;
    std::unique_ptr<OnlineMatchView> view_;
    int seats_ = 2, computers_ = 0;
    bool quick_ = false;
    bool matchShown_ = false;
    double now_ = 0;
    std::string lastVerdict_;
};
