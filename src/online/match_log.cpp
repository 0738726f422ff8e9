/*
 * Plays logged throws on a match state and finds the first one that breaks the rules or does not
 * fit the dice. ReplayEntry checks and plays a single throw, ReplayLog runs a list of them, and
 * VerifyMatch adds the seed checks and compares each value with the face the seeds give. Faults
 * come back as text, and an empty string from the replay functions means success.
 */
#include "online/match_log.h"

#include <algorithm>

namespace online {

namespace rules = classic_rules;

bool MovesAtOnce(const rules::MatchState& match, const rules::TokenIds& movable) {
    return movable.size <= 1 || rules::AllOnOnePosition(match, movable);
}

void FinishThrow(rules::MatchState& match, int value, int token) {
    if (token < 0) {
        rules::AdvanceTurn(match, rules::AfterNoMove(value));
        return;
    }
    rules::AdvanceTurn(match, rules::ApplyMove(match, token, value).next);
}

std::string ReplayEntry(rules::MatchState& match, const LogEntry& e) {
    const std::string at = "throw " + std::to_string(e.n) + ": ";
    if (match.Over()) return at + "the match is already over";
    // Also keeps e.seat usable as an index into the seats below.
    if (e.seat != match.SeatOnTurn()) return at + "seat " + std::to_string(e.seat) + " threw out of turn";
    const rules::ThrowFaces faces = NextThrowFaces(match);
    if (e.value < faces.low || e.value > faces.high) return at + "the throw rule allows no " + std::to_string(e.value);
    // The movable tokens are worked out with the throw already remembered, so this runs on a copy
    // that is dropped on a fault.
    rules::MatchState after = match;
    rules::RememberThrow(after.seats[static_cast<size_t>(e.seat)].lastTwo, e.value);
    const rules::TokenIds movable = rules::MovableTokens(after, e.value);
    const std::span<const int> ids = movable;
    if (e.token < 0 && !ids.empty()) return at + "a token could move but none did";
    if (e.token >= 0 && std::find(ids.begin(), ids.end(), e.token) == ids.end())
        return at + "token " + std::to_string(e.token) + " may not move " + std::to_string(e.value);
    FinishThrow(after, e.value, e.token);
    match = std::move(after);
    return "";
}

// On a fault `match` keeps the throws played before it.
std::string ReplayLog(rules::MatchState& match, const std::vector<LogEntry>& log) {
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].n != static_cast<long>(i) + 1) return "throw " + std::to_string(i + 1) + ": numbered " + std::to_string(log[i].n);
        if (std::string fault = ReplayEntry(match, log[i]); !fault.empty()) return fault;
    }
    return "";
}

Verdict VerifyMatch(int players, bool quick, const std::string& serverSeedHex, const std::string& commitment,
                    const std::vector<std::string>& clientSeedsBySeat, const std::vector<LogEntry>& log) {
    Verdict v;
    const std::optional<Seed> seed = SeedFromHex(serverSeedHex);
    if (!seed) {
        v.text = "the server seed is not revealed (64 hex characters)";
        return v;
    }
    // Checked before any throw: the faces prove nothing unless this is the seed committed to.
    if (Commitment(*seed) != commitment) {
        v.text = "the server seed does not match its commitment";
        return v;
    }
    if (players < 2 || players > 4) {
        v.text = "a match has 2 to 4 seats, not " + std::to_string(players);
        return v;
    }
    const std::string joined = JoinClientSeeds(clientSeedsBySeat);
    rules::MatchState match = rules::NewMatch(players, quick);
    for (size_t i = 0; i < log.size(); ++i) {
        const LogEntry& e = log[i];
        // Numbers must run 1, 2, 3 without gap or repeat, because the number is part of what the
        // face is drawn from.
        if (e.n != static_cast<long>(i) + 1) {
            v.text = "throw " + std::to_string(i + 1) + " is numbered " + std::to_string(e.n);
            return v;
        }
        // A match that is over has no next face; ReplayEntry below reports the surplus throw.
        if (!match.Over()) {
            // The allowed faces depend on the match before this throw, so this comes ahead of
            // ReplayEntry.
            const int fair = FairFace(*seed, joined, e.n, NextThrowFaces(match));
            if (fair != e.value) {
                v.text = "throw " + std::to_string(e.n) + " does not match: logged " + std::to_string(e.value) +
                         ", the seeds give " + std::to_string(fair);
                return v;
            }
        }
        if (std::string fault = ReplayEntry(match, e); !fault.empty()) {
            v.text = fault;
            return v;
        }
        ++v.throws;
    }
    // Without this a log cut short would pass, since the throws it does hold all match.
    if (!match.Over()) {
        v.text = "the log ends before the match does";
        return v;
    }
    v.ok = true;
    v.text = "all " + std::to_string(v.throws) + " throws match";
    return v;
}

}  // namespace online
