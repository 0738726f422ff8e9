/*
 * Names the settings for a platform, pairs those names with default values and turns a version
 * string into a number. The functions keep no state: the keys from RemoteKeysFor are passed into
 * RemoteDefaults together with the local values.
 */
#include "services/remote_config_keys.h"

#include <cctype>

#include "engine/compat.h"

#include <charconv>
#include <cmath>

namespace services {

RemoteKeys RemoteKeysFor(bool iPhone) {
    const std::string p = iPhone ? "ios_" : "android_";
    RemoteKeys k;
    k.APP_VERSION_VALUE_SERVER = p + "version";
    k.APP_VERSION_NOTE_SERVER = p + "note";
    k.APP_DOWNLOAD_URL = p + "app_download_url";
    k.APP_ISFORCE_UPDATE = p + "isforce_update";
    k.APP_ISFORCE_DOWNLOAD = p + "isforce_download";
    k.ADMOB_BANNER_AD_ID_KEY = p + "admob_banner_ad_id";
    k.ADMOB_FULLSCREEN_AD_ID_KEY = p + "admob_fullscreen_ad_id";
    k.ADMOB_REWARD_AD_ID_KEY = p + "admob_reward_ad_id";
    k.FB_FULLSCREEN_AD_ID_KEY = p + "fb_fullscreen_ad_id";
    k.ADMOB_NATIVE_AD_ID_KEY = p + "admob_native_ad_id";
    k.ADMOB_FLAG_KEY = p + "admob_flag";
    // This name and the two after it carry no prefix, so both platforms share them.
    k.ISUNDER_MAINTENANCE_KEY = "isunder_maintenance";
    k.AD_PRIORITY_KEY = "ads_priority_flag_new";
    // Every platform and build reads the live address's key.
    k.SERVER_URL_REMOTE = "server_live_url";
    return k;
}

// Each value's variant alternative fixes its type: the version is a double, the three switches are
// bools and the rest are strings, including the flag and the priority with their "0".
std::vector<std::pair<std::string, RemoteValue>> RemoteDefaults(const RemoteKeys& k, const RemoteLocalValues& v) {
    return {
        {k.APP_VERSION_VALUE_SERVER, v.APP_VERSION_VALUE_LOCAL},
        {k.APP_VERSION_NOTE_SERVER, v.APP_VERSION_NOTE_LOCAL},
        {k.SERVER_URL_REMOTE, v.SERVER_URL_LOCAL},
        {k.ISUNDER_MAINTENANCE_KEY, false},
        {k.APP_ISFORCE_UPDATE, false},
        {k.APP_ISFORCE_DOWNLOAD, false},
        {k.APP_DOWNLOAD_URL, std::string()},
        {k.ADMOB_FULLSCREEN_AD_ID_KEY, v.ADMOB_FULLSCREEN_AD_ID_VALUE},
        {k.ADMOB_REWARD_AD_ID_KEY, v.ADMOB_REWARD_AD_ID_VALUE},
        {k.ADMOB_FLAG_KEY, v.ADMOB_FLAG_VALUE},
        {k.FB_FULLSCREEN_AD_ID_KEY, v.FB_FULLSCREEN_AD_ID_VALUE},
        {k.AD_PRIORITY_KEY, v.AD_PRIORITY_VALUE},
    };
}

// The result is a decimal, not a list of version parts: "1.10" gives 1.1, which is less than the
// 1.9 of "1.9".
std::optional<double> VersionNumber(const std::string& version) {
    // The leading plain decimal: digits, then at most one point and its digits (no sign or exponent).
    size_t length = 0;
    while (length < version.size() && std::isdigit(static_cast<unsigned char>(version[length]))) ++length;
    // An empty string, "v1.2" and ".5" all end here, since a digit has to come first.
    if (length == 0) return std::nullopt;
    // Only the first point is taken in: "1.5.2" is measured as "1.5".
    if (length < version.size() && version[length] == '.') {
        ++length;
        while (length < version.size() && std::isdigit(static_cast<unsigned char>(version[length]))) ++length;
    }
    double value = 0;
    // Only the measured part is parsed, so "1e5" gives 1 and not 100000.
    auto [next, error] = compat::from_chars(version.data(), version.data() + length, value);
    // A run of digits too large for a double counts as no version.
    if (error != std::errc() || next == version.data() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace services
