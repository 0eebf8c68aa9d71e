// SHA-256 of a byte string, for the operation log's record of what went to or came from the
// unit, and the keyed forms the log stores. Our own, so that the program does not load a
// cryptography library at start-up for it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vyl::comms {

using Digest = std::array<std::uint8_t, 32>;

Digest Sha256(std::span<const std::uint8_t> bytes);
Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);
// PBKDF2 with HMAC-SHA-256, one 32-byte block: a salted hash that costs `iterations` HMACs,
// so that what it hides cannot be found by quick guessing.
Digest Pbkdf2Sha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                    std::uint32_t iterations);

}  // namespace vyl::comms
