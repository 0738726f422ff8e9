/*
 * Turns secret and public seeds into dice faces that can be recomputed. A seed is held as 32 bytes
 * and written as 64 hex characters; the server's seed keys an HMAC over the joined client seeds
 * and the throw's number, so equal inputs give equal faces.
 */
#include "online/fair_dice.h"

#include <algorithm>

#include "online/digest.h"

namespace online {

std::string ToHex(const std::uint8_t* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 15]);
    }
    return out;
}

bool IsLowerHex(std::string_view text, size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<Seed> SeedFromHex(std::string_view hex) {
    if (!IsLowerHex(hex, 64)) return std::nullopt;
    // Relies on the check above: a letter is taken as 'a' to 'f' without a test.
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    Seed seed{};
    for (size_t i = 0; i < seed.size(); ++i)
        seed[i] = static_cast<std::uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    return seed;
}

std::string Commitment(const Seed& serverSeed) {
    const Digest digest = Sha256(serverSeed.data(), serverSeed.size());
    return ToHex(digest.data(), digest.size());
}

std::string Sha256Hex(std::string_view text) {
    const Digest digest = Sha256(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return ToHex(digest.data(), digest.size());
}

// Seats with an empty seed leave no trace: "aa", "" and "bb" join to "aa:bb".
std::string JoinClientSeeds(const std::vector<std::string>& seedsBySeat) {
    std::string joined;
    for (const std::string& s : seedsBySeat) {
        if (s.empty()) continue;
        if (!joined.empty()) joined.push_back(':');
        joined += s;
    }
    return joined;
}

int FairFace(const Seed& serverSeed, std::string_view joinedClientSeeds, long n, classic_rules::ThrowFaces faces) {
    const int count = faces.high - faces.low + 1;
    if (count <= 1) return faces.low;
    const std::string message = std::string(joinedClientSeeds) + ":" + std::to_string(n);
    Digest digest = HmacSha256(serverSeed.data(), serverSeed.size(), reinterpret_cast<const std::uint8_t*>(message.data()),
                               message.size());
    // With faces 1 to 6 the limit is 252: byte 251 gives 1 + 5 = 6, while 252 to 255 are passed
    // over.
    const int limit = 256 - 256 % count;  // bytes at or above it would favour the low faces
    for (;;) {
        for (std::uint8_t b : digest)
            if (b < limit) return faces.low + b % count;
        // When all 32 bytes are passed over, the digest is hashed again under the same key, so a
        // replay reaches the same face.
        digest = HmacSha256(serverSeed.data(), serverSeed.size(), digest.data(), digest.size());
    }
}

classic_rules::ThrowFaces NextThrowFaces(const classic_rules::MatchState& match) {
    return classic_rules::ThrowFacesFor(match);
}

}  // namespace online
