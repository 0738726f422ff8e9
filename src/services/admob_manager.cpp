#include "services/admob_manager.h"

void AdmobManager::Awake() {
    instance = this;
    if (!network) network = services::MakeLoggingAdNetwork(log());
    network->Initialize(settings().GetString(kApplicationIdKey));
    adRequest.extras.insert_or_assign("max_ad_content_rating", std::string("G"));
    SetInterstitialAdID(settings().GetString(kInterstitialUnitKey));
}

void AdmobManager::Start() { scene().SetTargetFrameRate(kTargetFrameRate); }

void AdmobManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AdmobManager::SetInterstitialAdID(const std::string& unitId) {
    adUnitIdInterstitial = unitId;
    log().Info("Into SetInterstitialAdID");
    log().Info("Interstitial unit: " + unitId);
    RequestInterstitial();
}

void AdmobManager::RequestInterstitial() {
    interstitial = network->CreateInterstitial(adUnitIdInterstitial);
    if (interstitial) interstitial->Load(adRequest);
}

void AdmobManager::ShowInterstitial() {
    log().Info("Into ShowInterstitial, adPriority " + adPriority);
    if (adPriority != "0") return;
    if (!interstitial) return;
    if (interstitial->IsLoaded()) interstitial->Show();
    // A new request also while a shown ad is still up.
    RequestInterstitial();
}
