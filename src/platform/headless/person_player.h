#pragma once
// Plays seat 0 of a running classic match through the screen, as a person would: touches its
// dice when it can be thrown and one of its offered tokens when it must choose, at a point that
// only the chosen token covers. Used by the
// simulator and by whole-match tests.
#include <vector>

#include "engine/engine.h"

class OfflineTokenHandler;

namespace platform {

enum class TokenPolicy {
    First,     // the offered token with the lowest id
    Random,    // any offered token, from the scene's random source
    Computer,  // the one the computer player's chain of preferences would pick
    Medium,    // the one the Medium computer would pick
    Hard,      // the one the Hard computer would pick
};

class PersonPlayer {
public:
    PersonPlayer(engine::Scene& scene, TokenPolicy policy, int seat = 0) : scene_(scene), policy_(policy), seat_(seat) {}

    // Touches the seat's dice or an offered token if the match is waiting for that now.
    // Returns whether it touched something.
    bool Act();

    // Tokens of the seat that are offered (touchable) right now, in token id order.
    std::vector<OfflineTokenHandler*> OfferedTokens() const;
    bool CanThrow() const;
    // Whether the seat is on turn with no panel open: only then can it be offered anything.
    bool OnTurn() const;
    // A screen point where a touch reaches `obj` and nothing else (see the .cpp).
    engine::Vec2 TouchPointFor(const engine::GameObject& obj) const;
    // The token the last token touch was meant for.
    OfflineTokenHandler* lastChoice() const { return lastChoice_; }

private:
    OfflineTokenHandler* Choose(const std::vector<OfflineTokenHandler*>& offered) const;
    void TouchWorldObject(const engine::GameObject& obj);

    engine::Scene& scene_;
    TokenPolicy policy_;
    int seat_;
    OfflineTokenHandler* lastChoice_ = nullptr;
};

}  // namespace platform
