#pragma once
// The app-wide quit question, and the play screens it can leave. Both modes ask it, and the scene
// tells it each mode's screen (shown or not, its back key, its way home), so the shell reaches a
// mode without including it and neither mode includes the other.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

// A screen one mode plays on: a level's play area or the classic match's.
struct PlayScreen {
    engine::ObjRef area;              // shown while the mode plays
    std::function<void()> onBackKey;  // the back key while it is shown
    std::function<void()> leave;      // "Yes" to the quit question while it is shown
};

class QuitQuestion : public engine::Component {
public:
    static inline QuitQuestion* instance = nullptr;
    static constexpr const char* kQuitAppText = "Are you sure you want to Quit ?";

    engine::ObjRef QuitPanel;  // its message is the text at "BG/Text" under it
    // In order of precedence; the first whose area is shown counts.
    std::vector<PlayScreen> screens;

    void Awake() override;
    void OnDestroy() override;

    void QuitPanelOpen(const std::string& text);
    // Leaves the shown play screen, or quits the app from the menus.
    void Quit_Yes();
    void Quit_No();

    // The play screen shown now, or nullptr in the menus. "Shown" is the area's own flag.
    const PlayScreen* ShownScreen() const;
};
