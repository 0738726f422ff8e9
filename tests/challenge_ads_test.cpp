// Both outcomes of a challenge level end with an interstitial ad request.
#include <gtest/gtest.h>

#include "challenge/challenge_gameplay_manager.h"
#include "challenge/challenge_ui_handler.h"
#include "services_fixture.h"

namespace {

class ChallengeAds : public ServicesFixture {};

TEST_F(ChallengeAds, AFailedAndAWonLevelEachAskForAnInterstitial) {
    SetDeploymentValues();
    StartApp();
    auto& ui = *ChallengeUIHandler::instance;
    ASSERT_TRUE(Tap("Canvas/ChallengeUIHandler/MainMenu_Panel/Button_Challenges"));
    Frames(80);
    ASSERT_TRUE(Tap("Canvas/ChallengeUIHandler/Level_Screen/Scroll View/Viewport/Content/Level_1"));
    ads->interstitials.at(0)->loaded = true;
    const int before = ads->requested();

    ui.ChallengeOver(false);
    EXPECT_EQ(ads->interstitials.at(0)->shows, 1);
    EXPECT_EQ(ads->requested(), before + 1);

    ASSERT_TRUE(Tap("Canvas/ChallengeGamePlayUI/overPanel/BG/Button_Restart"));
    ui.ChallengeOver(true);
    Frames(80);  // the won-level panel after 1 s
    EXPECT_EQ(ads->requested(), before + 1) << "not before the stars have shown";
    Frames(40);  // 0.5 s after the stars
    EXPECT_EQ(ads->requested(), before + 2);
}

}  // namespace
