/*
 * Brings push messaging up in stages: Awake settles the messaging object, the version, the key
 * names and the addresses, Start checks the dependencies, and InitializeFirebase subscribes this
 * component to the two event sources. A failed check takes a detour through the asynchronous
 * fix-up and a second check. After that, events only write log lines and store the token. The
 * dialog's actions do not depend on messaging, but they do need the addresses read in Awake.
 */
#include "services/firebase_manager.h"

#include "services/deployment.h"
#include "shell/toast.h"

namespace {
constexpr double kNoticeSeconds = 2.0;
}

void FirebaseManager::Awake() {
    instance = this;
    // Climbs to the topmost ancestor, because this component may sit on a child object and it is
    // the root that has to be kept.
    engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    scene().DontDestroyOnLoad(*root);
    // A messaging object set before Awake is kept, so a build has to install its own before the
    // scene starts. From here on the pointer is not null, and the start-up methods use it
    // unchecked.
    if (!messaging) messaging = services::MakeSilentMessaging(log());

    const std::string version = platform().Version();
    if (auto number = services::VersionNumber(version)) APP_VERSION_VALUE_LOCAL = *number;
    else log().Warning("FirebaseManager: the version \"" + version + "\" is not a plain decimal number; 0 is used");
    // Assigns only the RemoteKeys base part; the local values and the rest of the component stay
    // untouched.
    static_cast<services::RemoteKeys&>(*this) = services::RemoteKeysFor(platform().Id() == engine::PlatformId::IPhone);

    playLink = services::deployment::Value(settings(), services::deployment::kStorePageAddress);
    downloadAppUrl = services::deployment::Value(settings(), services::deployment::kDownloadAddress);
}

void FirebaseManager::Start() { FirebaseDepedencyCheck(); }

void FirebaseManager::OnDestroy() {
    // Dropped first, so that a fix-up completion arriving later finds its weak pointer expired and
    // returns before it touches a member.
    lifetime_.reset();
    Unsubscribe();
    // The comparison keeps an older instance from clearing the pointer to a newer one.
    if (instance == this) instance = nullptr;
}

void FirebaseManager::Unsubscribe() {
    if (!subscribed_ || !messaging) return;
    messaging->messageReceived.RemoveListener(this);
    messaging->tokenReceived.RemoveListener(this);
    subscribed_ = false;
}

void FirebaseManager::FirebaseDepedencyCheck() {
    dependencyStatus = messaging->CheckDependencies();
    if (dependencyStatus == services::DependencyStatus::Available) {
        InitializeFirebase();
        return;
    }
    // The completion may come after this controller is gone: it then does nothing.
    std::weak_ptr<int> alive = lifetime_;
    messaging->FixDependenciesAsync([this, alive] {
        if (alive.expired()) return;
        // The completion carries no result, so the check runs again. If it still fails, there is
        // no further fix-up, only the error line.
        dependencyStatus = messaging->CheckDependencies();
        if (dependencyStatus == services::DependencyStatus::Available) InitializeFirebase();
        else
            log().Error(std::string("Could not resolve all Firebase dependencies: ") +
                        services::DependencyStatusName(dependencyStatus));
    });
}

void FirebaseManager::InitializeFirebase() {
    log().Info("Into InitializeFirebase");
    messaging->SetLogLevel(services::MessagingLogLevel::Debug);
    // Assembled and not handed on: no remote value is fetched or applied.
    lastDefaults_ = services::RemoteDefaults(*this, *this);
    if (subscribed_) return;  // a second initialisation must not deliver each event twice
    messaging->messageReceived.AddListener(this);
    messaging->tokenReceived.AddListener(this);
    subscribed_ = true;
}

void FirebaseManager::OnMessageReceived(const services::PushMessage& e) {
    if (e.notification) {
        log().Info("Push title: " + e.notification->title);
        log().Info("Push body: " + e.notification->body);
    }
    if (!e.from.empty()) log().Info("Push from: " + e.from);
    if (!e.data.empty()) log().Info("Push data received");
}

void FirebaseManager::OnTokenReceived(const std::string& token) {
    // Only the arrival is logged; the token's text goes to the settings store alone.
    log().Info("Push registration token received");
    settings().SetString(PREFS_FCM_TOKEN, token);
}

void FirebaseManager::FetchData() { log().Info("Fetching data..."); }
void FirebaseManager::FetchComplete(bool) {}
void FirebaseManager::DisplayData() {}
void FirebaseManager::SetUpdateOrMaintenanceDialoguePanelData(const std::string&, bool, bool, bool, bool) {}

void FirebaseManager::CloseUpdateOrMaintenancePanel() {
    if (panelUpdateOrMaintenanceDialog) panelUpdateOrMaintenanceDialog->SetActive(false);
}

void FirebaseManager::UpdateApp() {
    switch (platform().Id()) {
        case engine::PlatformId::Android: OpenAddress(playLink); break;
        // Not an address: shown as a notice rather than handed to the address opener.
        case engine::PlatformId::IPhone: Toast::Show(appLink, kNoticeSeconds); break;
        default: break;
    }
}

void FirebaseManager::DownloadApp() { OpenAddress(downloadAppUrl); }

void FirebaseManager::OpenAddress(const std::string& address) {
    // Empty is what an unset deployment value reads as, so an unconfigured build gets a log line
    // instead of an OpenUrl call.
    if (address.empty()) {
        log().Info("No address configured: nothing opened");
        return;
    }
    platform().OpenUrl(address);
}
