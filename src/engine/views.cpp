#include "engine/views.h"

#include <cmath>

#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

namespace {
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

void TextEntry::Type(const std::string& utf8) {
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > utf8.size()) { ++i; continue; }  // not valid UTF-8: dropped
        bool valid = true;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) valid = false;
        if (!valid) { ++i; continue; }
        if (len == 1 && (lead < 0x20 || lead == 0x7F)) { ++i; continue; }  // control characters
        if (characterLimit && CodePoints(text) >= characterLimit) return;
        text.append(utf8, i, len);
        i += len;
    }
}

void TextEntry::Backspace() {
    if (text.empty()) return;
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
}

void Button::Click() {
    auto listeners = listeners_;  // a listener may replace the listeners
    for (auto& fn : listeners) fn();
}

void ScrollContent::ScrollBy(float dy) {
    auto& p = gameObject().localPosition;
    float maxOffset = std::max(0.0f, contentSize.y - viewportSize.y);
    p.y = std::clamp(p.y + dy, 0.0f, maxOffset);
}

void ParticleEffect::Play() {
    ++playCount_;
    startedAt_ = time().now;
}

void Animator::Play(const std::string& name) {
    playing_ = nullptr;
    for (auto& c : clips_)
        if (c.name == name) playing_ = &c;
    if (!playing_) {
        log().Warning("Animator on " + gameObject().name() + " has no clip \"" + name + "\"");
        return;
    }
    startedAt_ = time().now;
    if (playing_->apply) playing_->apply(gameObject(), 0);
}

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
    double t = (time().now - startedAt_) / std::max(1e-6, playing_->length);
    if (!playing_->loop && t >= 1) {
        playing_->apply(gameObject(), 1);
        playing_ = nullptr;
        return;
    }
    playing_->apply(gameObject(), static_cast<float>(t - std::floor(t)));
}

bool TouchCollider2D::Contains(Vec3 worldPoint) const {
    Vec3 local = gameObject().InverseTransformPoint(worldPoint);
    return std::fabs(local.x) <= size.x / 2 && std::fabs(local.y) <= size.y / 2;
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip) {
    if (clip) audio().PlayOneShot(clip);
}
void AudioSource::SetMute(bool m) { audio().SetMuted(m); }
bool AudioSource::mute() const { return audio().Muted(); }

}  // namespace engine
