// A settings file that cannot be saved is told to the player once, in a short notice.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "shell/toast.h"

namespace {

class SettingsNotice : public GameFixture {};

TEST_F(SettingsNotice, AFailedSaveShowsOneNotice) {
    settings = std::make_unique<engine::Settings>("/proc/ludo-no-such-folder/settings.json", &log);
    StartApp();  // the sound manager stores its defaults: the first save fails
    Frame();
    ASSERT_NE(Toast::instance, nullptr);
    EXPECT_EQ(Toast::instance->shownText().rfind("Settings could not be saved", 0), 0u) << Toast::instance->shownText();
    Frames(300);
    EXPECT_EQ(Toast::instance->shownText(), "") << "gone after its time";
    settings->SetInt("sound_status", 0);  // still failing: no second notice
    Frames(5);
    EXPECT_EQ(Toast::instance->shownText(), "");
}

}  // namespace
