#pragma once
// Builds the game's share texts and sends them through the plugin bridge.
#include <cstdint>
#include <string>

#include "engine/engine.h"

class ShareManager : public engine::Component {
public:
    static inline ShareManager* instance = nullptr;
    // Written once as 0 on the first run and never read.
    static constexpr const char* PREFS_FACEBOOKSHARECOMPLETEREF = "facebookShareCompleteRef";

    // The game line with this run's store page address; made when the scene starts.
    std::string simpleMessageWithGameLinkToDisplay;

    void Awake() override;
    void OnDestroy() override;

    // Shares the game line alone, titled with the game's name.
    void ShareGame();
    // Shares `message` followed by the game line, titled with the game's name.
    void SimpleShareMessage(const std::string& message);
    void ShareScreenShotOnClickButton(std::int32_t shareFromWhichPanel);
};
