// Advertising against the recording ad network: the start, every interstitial and rewarded-video
// path, the one retry, and the destroy step.
#include <string>

#include "services_fixture.h"

namespace {

using Interstitial = services::InterstitialListener;
using Reward = services::RewardedVideoListener;

// The deployment values are stored before the app starts, because the first ad requests are made
// during the start. A test that needs other values changes them, puts in a fresh `ads` and starts
// the app again.
class AdsTest : public ServicesFixture {
protected:
    void SetUp() override {
        SetDeploymentValues();
        StartApp();
    }
    // Looked up on each call, since several tests start the app more than once. Not usable after
    // DestroyAds, when the instance is null.
    AdmobManager& Ads() const { return *AdmobManager::instance; }
    void DestroyAds() {
        scene->Destroy(Ads().gameObject());
        // One frame passes so that the checks see the state after the scene has handled the
        // request.
        Frame();
    }
};

TEST_F(AdsTest, StartInitialisesWithTheDeploymentValuesAndLoadsBothKinds) {
    EXPECT_EQ(ads->initialisedWith, std::vector<std::string>{kAppId});
    ASSERT_EQ(ads->requested(), 1);
    EXPECT_EQ(ads->interstitials[0]->unitId, kInterstitialUnit);
    EXPECT_EQ(ads->interstitials[0]->loads, 1);
    EXPECT_EQ(ads->rewardedVideo->loads, std::vector<std::string>{kRewardUnit});
    const std::map<std::string, std::string> rated{{"max_ad_content_rating", "G"}};
    EXPECT_EQ(ads->rewardedVideo->lastRequest.extras, rated);
    // The manager's own request must carry the same rating as the one the video received.
    EXPECT_EQ(Ads().adRequest.extras, rated);
    // The handlers sit on the first interstitial and on the rewarded video, once each.
    EXPECT_EQ(ads->Object(0).listenerCount(), 1u);
    EXPECT_EQ(Ads().interstitialWithHandlers(), &ads->Object(0));
    EXPECT_EQ(ads->rewardedVideo->listenerCount(), 1u);
    EXPECT_EQ(scene->clock().targetFrameRate, 60);
}

TEST_F(AdsTest, AnEmptyUnitIdMeansNoRequest) {
    settings->SetString(services::deployment::kInterstitialUnit, "");
    settings->SetString(services::deployment::kRewardedVideoUnit, "");
    // SetUp has already started the app with valid units. The fresh double leaves those requests
    // behind, so the zeros below describe the second start alone.
    ads = std::make_shared<doubles::RecordingAdNetwork>();
    StartApp();
    EXPECT_EQ(ads->requested(), 0);
    EXPECT_TRUE(ads->rewardedVideo->loads.empty());
    EXPECT_EQ(Ads().interstitial, nullptr);
    Ads().ShowInterstitial();  // nothing to show and nothing to ask for
    // Closing normally loads the next video; here the empty unit id has to stop it.
    Ads().HandleRewardBasedVideoClosed();
    EXPECT_EQ(ads->requested(), 0);
    EXPECT_TRUE(ads->rewardedVideo->loads.empty());
}

TEST_F(AdsTest, ShowingAnInterstitialDependsOnThePriorityAndTheLoad) {
    // Only the exact text "0" lets ads through. With "0" a loaded ad is shown once and replaced,
    // and an ad that is not loaded is not shown but still replaced by a new request. The "00" row
    // shows that the priority is compared as text and not as a number.
    const struct {
        const char* priority;
        bool loaded;
        int shows, newRequests;
    } cases[] = {{"0", true, 1, 1}, {"0", false, 0, 1}, {"1", true, 0, 0}, {"00", true, 0, 0}, {"", false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("priority '") + c.priority + "'" + (c.loaded ? ", loaded" : ""));
        ads = std::make_shared<doubles::RecordingAdNetwork>();
        StartApp();
        ads->interstitials[0]->loaded = c.loaded;
        AdmobManager::adPriority = c.priority;
        Ads().ShowInterstitial();
        // The priority is static and so not tied to one manager. It goes back to "0" here so that
        // neither the next row nor another test inherits it.
        AdmobManager::adPriority = "0";
        EXPECT_EQ(ads->interstitials[0]->shows, c.shows);
        // The start itself made one request; the rest come from the call.
        EXPECT_EQ(ads->requested() - 1, c.newRequests);
        // The current object is always the newest request.
        EXPECT_EQ(Ads().interstitial.get(), &ads->Object(ads->interstitials.size() - 1));
    }
}

TEST_F(AdsTest, AFailedFirstLoadIsRetriedOnceAndNeverLoops) {
    ads->RaiseOn(0, &Interstitial::HandleOnAdFailedToLoadInterstitial, std::string("No fill"));
    // One request from the start plus one retry makes 2. The second failure below must leave it
    // there.
    EXPECT_EQ(ads->requested(), 2);
    EXPECT_TRUE(log.Contains("No fill"));
    // The retry's object carries no handlers: its failure is not followed.
    EXPECT_EQ(ads->Object(1).listenerCount(), 0u);
    ads->RaiseOn(1, &Interstitial::HandleOnAdFailedToLoadInterstitial, std::string("No fill"));
    EXPECT_EQ(ads->requested(), 2);
    // The first object stays alive while it carries the handlers.
    EXPECT_EQ(ads->Object(0).listenerCount(), 1u);
}

TEST_F(AdsTest, EventsOfTheFirstInterstitial) {
    // Each lambda takes the object's index, so a row can raise its event first on the ad that has
    // the handlers and then on a newer one. They capture nothing, which lets them convert to the
    // plain function pointer `raise`.
    const struct {
        const char* what;
        void (*raise)(doubles::RecordingAdNetwork&, size_t);
        int newRequests;
    } cases[] = {
        {"loaded", [](auto& n, size_t i) { n.RaiseOn(i, &Interstitial::HandleOnAdLoadedInterstitial); }, 0},
        {"opening", [](auto& n, size_t i) { n.RaiseOn(i, &Interstitial::HandleOnAdOpeningInterstitial); }, 0},
        {"leaving", [](auto& n, size_t i) { n.RaiseOn(i, &Interstitial::HandleOnAdLeavingApplicationInterstitial); }, 0},
        {"closed", [](auto& n, size_t i) { n.RaiseOn(i, &Interstitial::HandleOnAdClosedInterstitial); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ads = std::make_shared<doubles::RecordingAdNetwork>();
        StartApp();
        c.raise(*ads, 0);
        EXPECT_EQ(ads->requested() - 1, c.newRequests);
        // A later object's events reach nobody.
        Ads().ShowInterstitial();
        // Taken after ShowInterstitial, which makes a request of its own. In the "closed" row the
        // count goes from 1 at the start to 2 after closing and 3 after showing, and the late
        // event on index 2 must keep it at 3.
        int before = ads->requested();
        c.raise(*ads, ads->interstitials.size() - 1);
        EXPECT_EQ(ads->requested(), before);
    }
}

TEST_F(AdsTest, AWatchedRewardLeadsToThePendingTaskOneSecondAfterTheNextFrameOnce) {
    ads->RaiseReward(&Reward::HandleRewardBasedVideoRewarded);
    EXPECT_TRUE(AdmobManager::isAdWatched);
    EXPECT_TRUE(AdmobManager::isVideoFinished);
    // The event only sets flags. The next frame sees `isAdWatched`, clears it and schedules the
    // task, so a second frame cannot schedule it again.
    Frame();
    EXPECT_FALSE(AdmobManager::isAdWatched);
    EXPECT_TRUE(Ads().IsInvoking("PerformPendingTask"));
    Frames(59);  // 59/60 s after the frame that saw the reward
    EXPECT_EQ(log.Count("Into PerformPendingTask"), 0);
    // Now 61/60 s have passed. Going two frames further, and not one, keeps the check away from
    // exactly one second, where rounding could decide the result.
    Frames(2);
    EXPECT_EQ(log.Count("Into PerformPendingTask"), 1);
    // Two more seconds would reveal a task that repeats.
    Frames(120);
    EXPECT_EQ(log.Count("Into PerformPendingTask"), 1);

    // Closing it afterwards: the video counts as finished, not skipped; a new one loads.
    ads->RaiseReward(&Reward::HandleRewardBasedVideoClosed);
    // The reward had set this flag. Closing uses it up and, because it was set, does not mark the
    // video as skipped.
    EXPECT_FALSE(AdmobManager::isVideoFinished);
    EXPECT_FALSE(AdmobManager::isAdSkipped);
    EXPECT_EQ(ads->rewardedVideo->loads.size(), 2u);
}

TEST_F(AdsTest, AVideoClosedBeforeItsRewardIsSkippedForOneFrame) {
    ads->RaiseReward(&Reward::HandleRewardBasedVideoClosed);
    // No reward came first, so `isVideoFinished` is false and closing counts as skipping.
    EXPECT_TRUE(AdmobManager::isAdSkipped);
    EXPECT_EQ(ads->rewardedVideo->loads.size(), 2u);
    Frame();
    EXPECT_FALSE(AdmobManager::isAdSkipped);
    // Two seconds, twice the delay of a rewarded task, so a task scheduled by mistake would have
    // run.
    Frames(120);
    EXPECT_EQ(log.Count("Into PerformPendingTask"), 0);
}

TEST_F(AdsTest, OtherRewardEventsOnlyWriteLinesAndAFailureIsNotRetried) {
    ads->rewardedVideo->loaded = true;
    EXPECT_TRUE(Ads().IsRewardVideoAdLoaded());
    // The unary plus turns each lambda into a function pointer. Lambdas have distinct types, and
    // the braced list needs a single one.
    for (auto raise : {+[](doubles::RecordingAdNetwork& n) { n.RaiseReward(&Reward::HandleRewardBasedVideoLoaded); },
                       +[](doubles::RecordingAdNetwork& n) { n.RaiseReward(&Reward::HandleRewardBasedVideoOpened); },
                       +[](doubles::RecordingAdNetwork& n) { n.RaiseReward(&Reward::HandleRewardBasedVideoStarted); },
                       +[](doubles::RecordingAdNetwork& n) { n.RaiseReward(&Reward::HandleRewardBasedVideoLeftApplication); },
                       +[](doubles::RecordingAdNetwork& n) {
                           n.RaiseReward(&Reward::HandleRewardBasedVideoFailedToLoad, std::string("No fill"));
                       }})
        raise(*ads);
    // Still the one load from the start; a retry after the failure would make it 2.
    EXPECT_EQ(ads->rewardedVideo->loads.size(), 1u);
    EXPECT_FALSE(AdmobManager::isAdWatched || AdmobManager::isAdSkipped || AdmobManager::isVideoFinished);
    Ads().ShowRewardVideo();  // offered by no screen: does nothing
    EXPECT_EQ(ads->rewardedVideo->loads.size(), 1u);
}

TEST_F(AdsTest, DestroyingTheControllerDetachesEveryHandler) {
    // Nothing is loaded, so no ad is shown, but a new one is requested. Object 1 becomes current
    // while object 0 still carries the handlers.
    Ads().ShowInterstitial();  // a second object is current now
    DestroyAds();
    EXPECT_EQ(AdmobManager::instance, nullptr);
    EXPECT_TRUE(ads->interstitials[1]->destroyed);
    // Destroy is called on the current ad only; the first one just loses its handlers.
    EXPECT_FALSE(ads->interstitials[0]->destroyed);
    EXPECT_EQ(ads->rewardedVideo->listenerCount(), 0u);
    // Late events of the first object or the video reach nothing.
    EXPECT_TRUE(!ads->interstitials[0]->object || ads->Object(0).listenerCount() == 0u);
    int requests = ads->requested();
    // An event can be raised only on a living ad; if the manager has released the first one, there
    // is nothing left to raise it on.
    if (ads->interstitials[0]->object) ads->RaiseOn(0, &Interstitial::HandleOnAdClosedInterstitial);
    ads->RaiseReward(&Reward::HandleRewardBasedVideoRewarded);
    EXPECT_EQ(ads->requested(), requests);
    EXPECT_FALSE(AdmobManager::isAdWatched);
}

TEST_F(AdsTest, DestroyingTheControllerBeforeAnyInterstitialDoesNothing) {
    settings->SetString(services::deployment::kInterstitialUnit, "");
    ads = std::make_shared<doubles::RecordingAdNetwork>();
    StartApp();
    // `interstitial` is null here, so the destroy step must cope with that and still detach from
    // the video.
    DestroyAds();
    EXPECT_EQ(ads->requested(), 0);
    EXPECT_EQ(ads->rewardedVideo->listenerCount(), 0u);
    ads->RaiseReward(&Reward::HandleRewardBasedVideoRewarded);
    EXPECT_FALSE(AdmobManager::isAdWatched);
}

TEST_F(AdsTest, TheSecondNetworksUnitIsOnlyStoredAndTheTestIdsSubscribeNoHandlerTwice) {
    Ads().SetANInterstitialAdID("9/9");
    EXPECT_EQ(Ads().adUnitAN, "9/9");
    Ads().LoadANInterstitial();
    // Still the request from the start: loading for the second network asks this one for nothing.
    EXPECT_EQ(ads->requested(), 1);
    Ads().SetTestAdID();
    EXPECT_EQ(Ads().adUnitAN, "");
    // Setting the test ids loads both kinds again, so each count goes from 1 to 2.
    EXPECT_EQ(ads->requested(), 2);
    EXPECT_EQ(ads->rewardedVideo->loads.size(), 2u);
    // The handlers moved to the new current object; the video still has them once.
    EXPECT_EQ(Ads().interstitialWithHandlers(), &ads->Object(1));
    EXPECT_EQ(ads->rewardedVideo->listenerCount(), 1u);
    ads->RaiseReward(&Reward::HandleRewardBasedVideoClosed);
    // One closing event adds one load, 2 + 1 = 3. A handler subscribed twice would have given 4.
    EXPECT_EQ(ads->rewardedVideo->loads.size(), 3u);
}

}  // namespace
