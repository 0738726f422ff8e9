#pragma once
// Tells the player, in a short notice, when the settings could not be saved or read: a full or
// read-only folder otherwise loses the switches and progress without a word.
#include "engine/engine.h"

class SettingsNotices : public engine::Component {
public:
    static constexpr double kNoticeSeconds = 3.5;
    void Update() override;
};
