#pragma once
// SHA-256 and HMAC-SHA256 for the fair dice: OpenSSL's libcrypto where the program has it (the
// server, the desktop game), our own small implementation in the page (the browser's crypto is
// asynchronous only). Tests check that the two agree.
#include <array>
#include <cstddef>
#include <cstdint>

namespace online {

using Digest = std::array<std::uint8_t, 32>;

Digest Sha256(const std::uint8_t* data, std::size_t size);
Digest HmacSha256(const std::uint8_t* key, std::size_t keySize, const std::uint8_t* data, std::size_t size);

// The same, by FIPS 180-4 and RFC 2104, without libcrypto.
Digest PortableSha256(const std::uint8_t* data, std::size_t size);
Digest PortableHmacSha256(const std::uint8_t* key, std::size_t keySize, const std::uint8_t* data, std::size_t size);

}  // namespace online
