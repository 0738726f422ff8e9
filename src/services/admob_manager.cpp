/*
 * Requests interstitials and rewarded videos, and reacts to their events. Awake picks the network
 * and fills in the request before it sets the unit ids, because setting an id loads an ad at once.
 * A new interstitial object replaces the last on each request, while the rewarded video object is
 * fetched once and loaded again. Rewarded video events leave flags behind that Update consumes.
 * The ads hold plain pointers to this controller, so it must detach itself before it goes away.
 */
#include "services/admob_manager.h"

// The name has to match the one Update passes to Invoke.
AdmobManager::AdmobManager() { DefineMethod("PerformPendingTask", [this] { PerformPendingTask(); }); }

// Covers destruction without OnDestroy. After OnDestroy it finds nothing left to detach.
AdmobManager::~AdmobManager() { DetachHandlers(); }

void AdmobManager::Awake() {
    instance = this;
    // A network set before Awake is kept; the logging one is the fallback.
    if (!network) network = services::MakeLoggingAdNetwork(log());
    adUnitIdRewardVideo = services::deployment::Value(settings(), kRewardedVideoUnitKey);
    adUnitIdInterstitial = services::deployment::Value(settings(), kInterstitialUnitKey);
    network->Initialize(services::deployment::Value(settings(), kApplicationIdKey));
    // Must come before the two Set calls below, which send this request straight away.
    adRequest.extras.insert_or_assign("max_ad_content_rating", std::string("G"));
    // May be null on a network without rewarded video, so later uses check it.
    rewardBasedVideo = network->RewardBasedVideo();
    SetVideoRewardAdID(adUnitIdRewardVideo);
    SetInterstitialAdID(adUnitIdInterstitial);
}

void AdmobManager::Start() { scene().SetTargetFrameRate(kTargetFrameRate); }

void AdmobManager::Update() {
    if (isAdWatched) {
        // Cleared before the call is scheduled, so one watched video leads to one delayed call and
        // not one per frame.
        isAdWatched = false;
        Invoke("PerformPendingTask", kPendingTaskDelay);
    }
    if (isAdSkipped) isAdSkipped = false;
}

// Destroys the current interstitial and detaches every handler from whatever carries it, so no
// event of an ad outliving this controller reaches it.
void AdmobManager::OnDestroy() {
    // The handlers may sit on an older interstitial than this one, which is why detaching is a
    // separate step.
    if (interstitial) interstitial->Destroy();
    DetachHandlers();
    // If another controller has taken over as instance, its entry is left alone.
    if (instance == this) instance = nullptr;
}

void AdmobManager::DetachHandlers() {
    if (handlersOn_) handlersOn_->RemoveListener(this);
    handlersOn_.reset();
    if (rewardBasedVideo && rewardHandlersAttached_) rewardBasedVideo->RemoveListener(this);
    rewardHandlersAttached_ = false;
}

void AdmobManager::ShowInterstitial() {
    log().Info("Into ShowInterstitial, adPriority " + adPriority);
    // Any priority other than "0" ends here, with neither a showing nor a new request.
    if (adPriority != "0") return;
    if (!interstitial) return;
    if (interstitial->IsLoaded()) interstitial->Show();
    // A new request also while a shown ad is still up.
    RequestInterstitial();
}

void AdmobManager::ShowRewardVideo() {}

bool AdmobManager::IsRewardVideoAdLoaded() const { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void AdmobManager::SetInterstitialAdID(const std::string& unitId) {
    adUnitIdInterstitial = unitId;
    log().Info("Into SetInterstitialAdID");
    log().Info("Interstitial unit: " + unitId);
    // The request comes first so that the handlers go to the new object; the other way round they
    // would end up on the one being replaced. With an empty id no object is made and the current
    // one stays.
    RequestInterstitial();
    InterstitialAdEventsSubscriber();
}

void AdmobManager::SetVideoRewardAdID(const std::string& unitId) {
    adUnitIdRewardVideo = unitId;
    log().Info("Into SetVideoRewardAdID");
    log().Info("Rewarded video unit: " + unitId);
    RequestRewardBasedVideo();
    VideoRewardAdEventsSubscriber();
}

void AdmobManager::SetANInterstitialAdID(const std::string& unitId) {
    adUnitAN = unitId;
    log().Info("Into SetANInterstitialAdID");
    log().Info("Second network unit: " + unitId);
}

void AdmobManager::LoadANInterstitial() {}

void AdmobManager::SetTestAdID() {
    adUnitAN.clear();
    log().Info("Into SetTestAdID");
    log().Info("Second network unit cleared");
    RequestInterstitial();
    RequestRewardBasedVideo();
    AdEventsSubscribe();
}

void AdmobManager::RequestInterstitial() {
    if (adUnitIdInterstitial.empty()) {
        log().Info("No interstitial unit configured: no ad requested");
        return;
    }
    // Drops this reference to the previous ad without calling Destroy, so an ad still on screen is
    // not closed by it. If that ad carries the handlers, `handlersOn_` keeps it alive.
    interstitial = network->CreateInterstitial(adUnitIdInterstitial);
    if (interstitial) interstitial->Load(adRequest);
}

void AdmobManager::RequestRewardBasedVideo() {
    if (!rewardBasedVideo) return;
    if (adUnitIdRewardVideo.empty()) {
        log().Info("No rewarded-video unit configured: no ad requested");
        return;
    }
    // The same object is loaded again, so its handlers stay attached.
    rewardBasedVideo->Load(adRequest, adUnitIdRewardVideo);
}

// The handlers go to the object current now and stay with it: later objects carry none, so a
// failed load is retried once and never loops.
void AdmobManager::InterstitialAdEventsSubscriber() {
    // For example, ad A gets the handlers and fails, and its handler requests B. B has none, so
    // its failure ends the chain. The next call here moves the handlers from A to the ad current
    // then.
    if (!interstitial || interstitial == handlersOn_) return;
    if (handlersOn_) handlersOn_->RemoveListener(this);  // one object carries them at a time
    interstitial->AddListener(this);
    // Shares ownership of the ad, so it can still be detached after a newer request has replaced
    // it.
    handlersOn_ = interstitial;
}

void AdmobManager::VideoRewardAdEventsSubscriber() {
    if (!rewardBasedVideo || rewardHandlersAttached_) return;  // attached once: each event handled once
    rewardBasedVideo->AddListener(this);
    rewardHandlersAttached_ = true;
}

void AdmobManager::AdEventsSubscribe() {
    InterstitialAdEventsSubscriber();
    VideoRewardAdEventsSubscriber();
}

void AdmobManager::PerformPendingTask() {
    log().Info("Into PerformPendingTask");
    log().Info("No task follows a watched rewarded video");
}

void AdmobManager::HandleOnAdLoadedInterstitial() { log().Info("Interstitial loaded"); }

void AdmobManager::HandleOnAdFailedToLoadInterstitial(const std::string& message) {
    log().Info("Interstitial failed to load: " + message);
    // Runs while the ad is raising its event, and replaces `interstitial`. The ad survives this
    // because `handlersOn_` still owns it.
    RequestInterstitial();
}

void AdmobManager::HandleOnAdOpeningInterstitial() { log().Info("Interstitial opening"); }

void AdmobManager::HandleOnAdClosedInterstitial() {
    // Has the next ad on its way as soon as this one closes.
    RequestInterstitial();
    log().Info("Interstitial closed");
}

void AdmobManager::HandleOnAdLeavingApplicationInterstitial() { log().Info("Interstitial leaves the app"); }

void AdmobManager::HandleRewardBasedVideoLoaded() { log().Info("Rewarded video loaded"); }

// No retry here, unlike for interstitials: this object keeps its handlers for good, so failing
// loads would request each other without end.
void AdmobManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    log().Info("Rewarded video failed to load: " + message);
}

void AdmobManager::HandleRewardBasedVideoOpened() { log().Info("Rewarded video opened"); }

void AdmobManager::HandleRewardBasedVideoStarted() { log().Info("Rewarded video started"); }

void AdmobManager::HandleRewardBasedVideoRewarded() {
    // Two flags, because they are consumed in different places: Update clears the first, perhaps
    // before the video closes, and the closing handler needs the second to tell watched from
    // skipped.
    isAdWatched = true;
    isVideoFinished = true;
}

void AdmobManager::HandleRewardBasedVideoClosed() {
    // Reward then close resets the finished flag and counts as watched; a close without a reward
    // counts as skipped. The reset keeps one video's reward from being credited to the next.
    if (isVideoFinished) isVideoFinished = false;
    else isAdSkipped = true;
    RequestRewardBasedVideo();
}

void AdmobManager::HandleRewardBasedVideoLeftApplication() { log().Info("Rewarded video leaves the app"); }
