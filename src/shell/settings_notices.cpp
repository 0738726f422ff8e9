/*
 * Checks the settings every frame and shows a waiting notice as a toast.
 */
#include "shell/settings_notices.h"

#include "shell/toast.h"

void SettingsNotices::Update() {
    if (std::optional<std::string> notice = settings().TakeNotice()) Toast::Show(*notice, kNoticeSeconds);
}
