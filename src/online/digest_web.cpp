// The page has no libcrypto: the fair dice use the portable digests.
#include "online/digest.h"

namespace online {

Digest Sha256(const std::uint8_t* data, std::size_t size) { return PortableSha256(data, size); }

Digest HmacSha256(const std::uint8_t* key, std::size_t keySize, const std::uint8_t* data, std::size_t size) {
    return PortableHmacSha256(key, keySize, data, size);
}

}  // namespace online
