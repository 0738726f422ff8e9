#pragma once
// A short on-screen notice: a rounded label near the bottom of the screen that fades out after
// its time. Anything can show one: `Toast::Show("Copied", 2.0);` (a newer notice replaces the one
// on screen). The scene builds the label (a picture with a text child) and hands it over.
#include <string>

#include "engine/engine.h"

class Toast : public engine::Component {
public:
    static inline Toast* instance = nullptr;
    static constexpr double kFadeSeconds = 0.4;
    static constexpr float kBottomMargin = 260;  // canvas units from the screen's lower edge to the label's middle
    // The notice lengths of the plugin's toast codes (0 short, 1 long).
    static constexpr double kShortSeconds = 2.0;
    static constexpr double kLongSeconds = 3.5;
    static double SecondsForLengthCode(int length) { return length == 1 ? kLongSeconds : kShortSeconds; }

    // The label: an image (the rounded plate) whose child "Text" carries a text view. Hidden when idle.
    engine::ObjRef label;

    Toast();
    void Awake() override;
    void OnDestroy() override;

    // Shows `text` for `seconds`, then fades it out; does nothing while no toast is in the scene.
    static void Show(const std::string& text, double seconds);
    void Present(const std::string& text, double seconds);
    // The text on screen, empty when none is shown.
    std::string shownText() const;

private:
    void FadeOut();
    void SetAlpha(float alpha);
};
