#pragma once
// The push-message and remote-configuration client: chooses the remote settings' names for the
// platform, checks that the messaging library can run (with one fix-up), assembles the local
// defaults (not applied: no remote value changes anything), keeps the push token in the settings
// store, and owns the update-or-maintenance dialog's actions. Lives for the whole run.
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "services/messaging_sdk.h"
#include "services/remote_config_keys.h"

// A game invitation carried by a push message (reserved: nothing makes one).
struct UserNotificationData {
    std::string sender_id;
    std::string sender_name;
    std::string room_code;
    std::string bet_amount;
    int user_dp_id = 0;
    std::string receiverLoginType;
    int gamePlayMode = 0;

    UserNotificationData(std::string senderId, std::string senderName, std::string roomCode, std::string betAmount,
                         int userDpId, std::string loginType, int playMode)
        : sender_id(std::move(senderId)), sender_name(std::move(senderName)), room_code(std::move(roomCode)),
          bet_amount(std::move(betAmount)), user_dp_id(userDpId), receiverLoginType(std::move(loginType)),
          gamePlayMode(playMode) {}
};

class FirebaseManager : public engine::Component,
                        public services::RemoteKeys,
                        public services::RemoteLocalValues,
                        public services::MessageListener,
                        public services::TokenListener {
public:
    static inline FirebaseManager* instance = nullptr;
    // The store page (opened by UpdateApp on Android): the deployment value, read when the scene starts.
    static inline std::string playLink;
    // There is no store page for iPhone; these words stand where its address would be.
    static inline const std::string appLink = "Coming Soon!";
    static constexpr const char* PREFS_FCM_TOKEN = "fcm_token";

    // The messaging library; a silent stand-in when the scene sets none.
    std::shared_ptr<services::MessagingSdk> messaging;

    // The dialog, set by the scene. The system neither shows, hides nor wires the buttons.
    engine::ObjRef panelUpdateOrMaintenanceDialog;
    engine::Ref<engine::TextView> panelDialogueTitleTextRef;
    engine::Ref<engine::TextView> panelDialogueTextMessageRef;
    engine::Ref<engine::Button> forceUpdateButton, updateButton, letterButton, downloadButton, okButton;
    // Opened by DownloadApp: the deployment value, read when the scene starts.
    std::string downloadAppUrl;

    services::DependencyStatus dependencyStatus = services::DependencyStatus::UnavailableOther;
    std::string isAdMobActive;  // never set or read
    // Reserved for a game-invitation message; never written.
    std::string senderID, senderName, roomCode, betAmount, userDpIndex, receiverLoginType, gamePlayMode;
    std::vector<UserNotificationData> userNotificationDataList;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void FirebaseDepedencyCheck();
    void InitializeFirebase();
    void OnMessageReceived(const services::PushMessage& e) override;
    void OnTokenReceived(const std::string& token) override;
    void FetchData();
    void FetchComplete(bool fetchTask);
    void DisplayData();
    void SetUpdateOrMaintenanceDialoguePanelData(const std::string& message, bool isForceUpdate, bool isForceDownload,
                                                 bool isUnderMaintenance, bool isSimpleUpdate);
    void CloseUpdateOrMaintenancePanel();
    void UpdateApp();
    void DownloadApp();

    // Whether the message and token handlers are subscribed (messaging is active).
    bool messagingActive() const { return subscribed_; }
    // The remote defaults as last assembled by InitializeFirebase (kept for inspection only).
    const std::vector<std::pair<std::string, services::RemoteValue>>& lastDefaults() const { return lastDefaults_; }

private:
    void Unsubscribe();
    void OpenAddress(const std::string& address);

    bool subscribed_ = false;
    std::vector<std::pair<std::string, services::RemoteValue>> lastDefaults_;
    // Lets the fix-up's completion see whether this controller still exists.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};
