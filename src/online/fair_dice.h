#pragma once
// Dice anyone can check: throw n of a match comes from HMAC-SHA256(server seed, client seeds and
// n), made a face without bias within the faces the game's throw rule allows. The server throws
// with it and the clients and `ludo-server verify` replay it with the same code.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classic/classic_match.h"

namespace online {

using Seed = std::array<std::uint8_t, 32>;

std::string ToHex(const std::uint8_t* bytes, size_t size);
inline std::string ToHex(const Seed& seed) { return ToHex(seed.data(), seed.size()); }
// 64 lower-case hex characters as 32 bytes; nothing for anything else.
std::optional<Seed> SeedFromHex(std::string_view hex);
// True for exactly `length` lower-case hex characters.
bool IsLowerHex(std::string_view text, size_t length);

// The commitment published before any client seed: SHA-256 of the seed's bytes, in hex.
std::string Commitment(const Seed& serverSeed);
std::string Sha256Hex(std::string_view text);

// The client seeds of the seats that have one, in seat order, joined by ":".
std::string JoinClientSeeds(const std::vector<std::string>& seedsBySeat);

// The face of throw `n` within `faces`: a forced face as it is, else the first byte of the HMAC
// below the largest multiple of the face count, reduced.
int FairFace(const Seed& serverSeed, std::string_view joinedClientSeeds, long n, classic_rules::ThrowFaces faces);

// The faces the seat on turn's next throw may show, by the game's throw rule.
classic_rules::ThrowFaces NextThrowFaces(const classic_rules::MatchState& match);

}  // namespace online
