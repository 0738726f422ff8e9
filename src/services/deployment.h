#pragma once
// Deployment values: the ad account's ids and the addresses of the app's store page and download.
// They belong to whoever ships the game, so they live in the settings store with empty defaults;
// nothing here is built in. An empty value means the feature it serves stays off (no ad request,
// no address opened, a share text without an address).
#include <string>

#include "engine/settings.h"

namespace services::deployment {

inline constexpr const char* kAdApplicationId = "ads_application_id";      // publisher~app
inline constexpr const char* kInterstitialUnit = "ads_interstitial_unit";  // publisher/unit
inline constexpr const char* kRewardedVideoUnit = "ads_reward_unit";       // publisher/unit
inline constexpr const char* kStorePageAddress = "store_page_address";     // the app's store page
inline constexpr const char* kDownloadAddress = "download_address";        // a direct download

inline std::string Value(const engine::Settings& settings, const char* key) { return settings.GetString(key, ""); }

}  // namespace services::deployment
