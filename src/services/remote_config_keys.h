#pragma once
// The names of the remote settings for the running platform and the table of their local
// defaults. The table is assembled at start-up and not applied: no remote value is ever read.
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace services {

struct RemoteKeys {
    std::string APP_VERSION_VALUE_SERVER;
    std::string APP_VERSION_NOTE_SERVER;
    std::string APP_DOWNLOAD_URL;
    std::string APP_ISFORCE_UPDATE;
    std::string APP_ISFORCE_DOWNLOAD;
    std::string ADMOB_BANNER_AD_ID_KEY;
    std::string ADMOB_FULLSCREEN_AD_ID_KEY;
    std::string ADMOB_REWARD_AD_ID_KEY;
    std::string FB_FULLSCREEN_AD_ID_KEY;
    std::string ADMOB_NATIVE_AD_ID_KEY;
    std::string ADMOB_FLAG_KEY;
    std::string ISUNDER_MAINTENANCE_KEY;
    std::string AD_PRIORITY_KEY;
    std::string SERVER_URL_REMOTE;
};

// iPhone takes the "ios_" names, Android and every other platform the "android_" ones.
RemoteKeys RemoteKeysFor(bool iPhone);

struct RemoteLocalValues {
    double APP_VERSION_VALUE_LOCAL = 0;
    std::string APP_VERSION_NOTE_LOCAL = "Updated version with bug fix";
    std::string SERVER_URL_LOCAL;
    std::string ADMOB_BANNER_AD_ID_VALUE, ADMOB_FULLSCREEN_AD_ID_VALUE, ADMOB_REWARD_AD_ID_VALUE,
        FB_FULLSCREEN_AD_ID_VALUE, ADMOB_NATIVE_AD_ID_VALUE;
    std::string ADMOB_FLAG_VALUE = "0";
    std::string AD_PRIORITY_VALUE = "0";
};

using RemoteValue = std::variant<double, bool, std::string>;
// Key to default value, in the order the table is assembled (the banner and native keys are not in it).
std::vector<std::pair<std::string, RemoteValue>> RemoteDefaults(const RemoteKeys& keys, const RemoteLocalValues& local);

// The application's version as a number: its leading plain decimal ("1.5" -> 1.5, "0.1.0" -> 0.1);
// nullopt when it does not start with one.
std::optional<double> VersionNumber(const std::string& version);

}  // namespace services
