/*
 * Holds the behaviour of the interface and scene components: text editing, clicks, scrolling, clip
 * playback, touch areas and sound. Text editing keeps the caret as a byte offset together with a
 * copy of the text it was set for, and finds character steps through the Unicode helpers. Playback
 * stores a start time and derives the position from the clock, so no per-frame time is added up.
 */
#include "engine/views.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/unicode_text.h"

namespace engine {

namespace {
// Counts the bytes that are not UTF-8 continuation bytes, which is one per code point.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

size_t TextEntry::caret() const {
    // Text set from outside (a reset, a remembered name) puts the caret at its end.
    if (caret_ == std::string::npos || caretText_ != text || caret_ > text.size()) return text.size();
    return caret_;
}

// Call this after changing the text, since it also records the text the caret belongs to. An
// offset inside a code point moves back to its start: 1 in a two-byte letter becomes 0.
void TextEntry::SetCaret(size_t at) {
    at = std::min(at, text.size());
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    caret_ = at;
    caretText_ = text;
}

void TextEntry::Type(const std::string& utf8) {
    const size_t at = caret();
    const size_t have = CodePoints(text);
    // Returning here matters because a remaining count of 0 would mean no limit to CleanTypedText.
    if (characterLimit && have >= characterLimit) return;
    const std::string clean = CleanTypedText(utf8, characterLimit ? characterLimit - have : 0);
    text.insert(at, clean);
    SetCaret(at + clean.size());
}

void TextEntry::PressKey(Key key) {
    const size_t at = caret();
    // Keys name directions on screen; in a right-to-left name the text runs the other way.
    const bool rtl = StartsRightToLeft(text);
    switch (key) {
        case Key::Left: SetCaret(rtl ? NextCharacterBoundary(text, at) : PreviousCharacterBoundary(text, at)); break;
        case Key::Right: SetCaret(rtl ? PreviousCharacterBoundary(text, at) : NextCharacterBoundary(text, at)); break;
        case Key::Home: SetCaret(0); break;
        case Key::End: SetCaret(text.size()); break;
        case Key::Backspace: {
            // Backspace and Delete follow the order of the stored text, whatever its direction. At
            // the start of the text the range is empty and nothing is erased.
            const size_t from = PreviousCharacterBoundary(text, at);
            text.erase(from, at - from);
            SetCaret(from);
            break;
        }
        case Key::Delete: {
            const size_t to = NextCharacterBoundary(text, at);
            text.erase(at, to - at);
            SetCaret(at);
            break;
        }
        case Key::Tab:
        case Key::BackTab:
        case Key::Enter:
            if (onLeave) onLeave(key);
            break;
    }
}

void Button::Click() {
    auto listeners = listeners_;  // a listener may replace the listeners
    for (auto& fn : listeners) fn();
}

void ScrollContent::ScrollBy(float dy) {
    auto& p = gameObject().localPosition;
    // Content 500 high in a view of 200 scrolls from 0 to 300; content that fits stays at 0.
    float maxOffset = std::max(0.0f, contentSize.y - viewportSize.y);
    p.y = std::clamp(p.y + dy, 0.0f, maxOffset);
}

void ParticleEffect::Play() {
    ++playCount_;
    startedAt_ = time().now;
}

// An unknown name still ends the clip that was playing, without putting it back to its first pose.
void Animator::Play(const std::string& name) {
    playing_ = nullptr;
    for (auto& c : clips_)
        if (c.name == name) playing_ = &c;
    if (!playing_) {
        log().Warning("Animator on " + gameObject().name() + " has no clip \"" + name + "\"");
        return;
    }
    startedAt_ = time().now;
    // Shows the first pose at once instead of waiting for the next Update.
    if (playing_->apply) playing_->apply(gameObject(), 0);
}

// Goes back to the clip's first pose, unlike a clip that runs out, which keeps its last.
void Animator::Stop() {
    if (playing_ && playing_->apply) playing_->apply(gameObject(), 0);
    playing_ = nullptr;
}

const std::string& Animator::currentClip() const {
    static const std::string none;
    return playing_ ? playing_->name : none;
}

void Animator::Update() {
    if (!playing_ || !playing_->apply) return;
    // The lower bound keeps a clip of zero length from dividing by zero.
    double t = (time().now - startedAt_) / std::max(1e-6, playing_->length);
    if (!playing_->loop && t >= 1) {
        playing_->apply(gameObject(), 1);
        playing_ = nullptr;
        return;
    }
    // The fraction is the place within the current pass: 5 s into a looping clip of 2 s gives 2.5,
    // applied as 0.5.
    playing_->apply(gameObject(), static_cast<float>(t - std::floor(t)));
}

// An object without a touch area counts as disabled.
bool TouchEnabled(const GameObject& obj) {
    auto* area = obj.GetComponent<TouchCollider2D>();
    return area && area->enabled();
}

void SetTouchEnabled(GameObject& obj, bool on) {
    if (auto* area = obj.GetComponent<TouchCollider2D>()) area->SetEnabled(on);
}

bool TouchCollider2D::Contains(Vec3 worldPoint) const {
    // Testing in local space lets the object's own transform apply to the box, which is centred on
    // its origin. Depth is ignored and the edges count as inside.
    Vec3 local = gameObject().InverseTransformPoint(worldPoint);
    return std::fabs(local.x) <= size.x / 2 && std::fabs(local.y) <= size.y / 2;
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip) {
    if (clip) audio().PlayOneShot(clip);
}
// The mute state is kept by audio(), not by this source.
void AudioSource::SetMute(bool m) { audio().SetMuted(m); }
bool AudioSource::mute() const { return audio().Muted(); }

}  // namespace engine
