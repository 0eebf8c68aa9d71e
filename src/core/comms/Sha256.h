// SHA-256 of a byte string, for the operation log's record of what went to or came from the
// unit. Our own, so that the program does not load a cryptography library at start-up for it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vyl::comms {

std::array<std::uint8_t, 32> Sha256(std::span<const std::uint8_t> bytes);

}  // namespace vyl::comms
