/*
 * Hands both digests to OpenSSL's one-shot calls, which write straight into the returned array.
 */
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include "online/digest.h"

namespace online {

Digest Sha256(const std::uint8_t* data, std::size_t size) {
    Digest d{};
    SHA256(data, size, d.data());
    return d;
}

Digest HmacSha256(const std::uint8_t* key, std::size_t keySize, const std::uint8_t* data, std::size_t size) {
    Digest d{};
    // HMAC reports its output length here; with SHA-256 it is 32.
    unsigned int length = 0;
    HMAC(EVP_sha256(), key, static_cast<int>(keySize), data, size, d.data(), &length);
    return d;
}

}  // namespace online
