/*
 * Computes SHA-256, HMAC-SHA-256 and a single-block PBKDF2-HMAC-SHA-256 over byte spans. Every
 * hash passes through compress, which folds one 64-byte block into an eight-word state that starts
 * from kInitial, and digestOf turns the final state into 32 bytes. Sha256 compresses the whole
 * blocks, then builds a padded tail of one or two blocks. HMAC xors one key block with 0x36 and
 * 0x5c and hashes each pad ahead of its data. PBKDF2 compresses both pad blocks once and reuses
 * those states, so each later iteration costs one compress for the inner step and one for the
 * outer.
 */
#include "comms/Sha256.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace vyl::comms {

namespace {

// Added into t1, one entry per round in compress.
constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

using Block = std::span<const std::uint8_t, 64>;

// Folds one block into state; the caller must already have padded the message to whole blocks.
void compress(std::array<std::uint32_t, 8>& state, Block block) {
    std::array<std::uint32_t, 64> w{};
    for (std::size_t i = 0; i < 16; ++i) {
        // The block's 64 bytes become the first 16 words, each read most significant byte first.
        w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
               std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
    }
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t s0 =
            std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 =
            std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // Rounds work on copies; state changes only by the addition at the end, so the running state
    // carries from block to block.
    auto [a, b, c, d, e, f, g, h] = state;
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint32_t t1 = h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) +
                                 ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const std::uint32_t t2 =
            (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::array<std::uint32_t, 8> add = {a, b, c, d, e, f, g, h};
    for (std::size_t i = 0; i < 8; ++i) {
        state[i] += add[i];
    }
}

constexpr std::array<std::uint32_t, 8> kInitial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

Digest digestOf(const std::array<std::uint32_t, 8>& state) {
    Digest digest{};
    for (std::size_t i = 0; i < 32; ++i) {
        // Each word is written most significant byte first: i = 5 takes state[1] >> 16.
        digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
}

// The HMAC key as one block: hashed when longer than a block, zero-padded when shorter.
std::array<std::uint8_t, 64> keyBlock(std::span<const std::uint8_t> key) {
    std::array<std::uint8_t, 64> block{};
    // A key of exactly 64 bytes is copied as is; a 65-byte key is hashed to 32 bytes, and the
    // remaining 32 bytes stay zero.
    if (key.size() > block.size()) {
        const Digest d = Sha256(key);
        std::copy(d.begin(), d.end(), block.begin());
    } else {
        std::copy(key.begin(), key.end(), block.begin());
    }
    return block;
}

std::array<std::uint8_t, 64> padded(const std::array<std::uint8_t, 64>& key, std::uint8_t pad) {
    std::array<std::uint8_t, 64> block{};
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(key[i] ^ pad);
    }
    return block;
}

// Copies the pad and the data into one buffer so that Sha256 pads the combined length.
Digest hashAfter(std::span<const std::uint8_t, 64> first, std::span<const std::uint8_t> rest) {
    std::vector<std::uint8_t> all(first.begin(), first.end());
    all.insert(all.end(), rest.begin(), rest.end());
    return Sha256(all);
}

// SHA-256 of a pad block already compressed into `state` followed by a 32-byte digest: the
// inner and outer steps of every HMAC after the first in PBKDF2, one block each.
Digest finishAfterPad(std::array<std::uint32_t, 8> state, const Digest& last) {
    std::array<std::uint8_t, 64> block{};
    std::copy(last.begin(), last.end(), block.begin());
    block[32] = 0x80;
    // The length counts the pad block already in state: (64 + 32) * 8 = 768 bits, with 0x80 just
    // after the digest.
    constexpr std::uint64_t kBits = (64 + 32) * 8;
    for (std::size_t i = 0; i < 8; ++i) {
        block[63 - i] = static_cast<std::uint8_t>(kBits >> (8 * i));
    }
    compress(state, Block(block));
    return digestOf(state);
}

}  // namespace

Digest Sha256(std::span<const std::uint8_t> bytes) {
    std::array<std::uint32_t, 8> state = kInitial;
    // Example: 100 bytes gives whole = 64 and rest = 36; 36 < 56, so one tail block carries 0x80
    // at 36 and 800 bits in bytes 56 to 63. With rest = 60 the marker and length do not fit, so a
    // second block holds the length. Empty input gives a single tail block that starts with 0x80.
    std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t at = 0; at < whole; at += 64) {
        compress(state, Block(bytes.subspan(at, 64)));
    }
    // The rest, the 0x80 marker and the length in bits: one block, or two when they do not fit.
    std::array<std::uint8_t, 128> tail{};
    const std::size_t rest = bytes.size() - whole;
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(whole), bytes.end(), tail.begin());
    tail[rest] = 0x80;
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (std::size_t i = 0; i < 8; ++i) {
        tail[tailSize - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    for (std::size_t at = 0; at < tailSize; at += 64) {
        compress(state, Block(std::span<const std::uint8_t>(tail).subspan(at, 64)));
    }
    return digestOf(state);
}

// The inner digest is 32 bytes, so the outer hash always covers 96 bytes.
Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    const auto k = keyBlock(key);
    const Digest inner = hashAfter(padded(k, 0x36), message);
    return hashAfter(padded(k, 0x5c), inner);
}

Digest Pbkdf2Sha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                    std::uint32_t iterations) {
    const auto k = keyBlock(password);
    const auto ipad = padded(k, 0x36);
    const auto opad = padded(k, 0x5c);
    std::vector<std::uint8_t> first(salt.begin(), salt.end());
    // Block index 1 as four big-endian bytes; only one block is derived, so the result is 32
    // bytes.
    first.insert(first.end(), {0, 0, 0, 1});
    Digest u = hashAfter(opad, hashAfter(ipad, first));
    Digest t = u;
    std::array<std::uint32_t, 8> innerState = kInitial;
    std::array<std::uint32_t, 8> outerState = kInitial;
    compress(innerState, Block(ipad));
    compress(outerState, Block(opad));
    // With iterations of 0 or 1 the loop does not run, and t is the first HMAC alone.
    for (std::uint32_t i = 1; i < iterations; ++i) {
        // finishAfterPad takes each state by copy, so innerState and outerState keep only the pad
        // block for the next iteration.
        u = finishAfterPad(outerState, finishAfterPad(innerState, u));
        for (std::size_t b = 0; b < t.size(); ++b) {
            t[b] ^= u[b];
        }
    }
    return t;
}

}  // namespace vyl::comms
