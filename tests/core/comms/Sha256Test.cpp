/*
 * Checks the SHA-256, HMAC-SHA256 and PBKDF2-HMAC-SHA256 functions against published results, and
 * the log's keyed hash built from them. Each test walks a table of cases, turns the text fields
 * into byte vectors and compares the lowercase hex of the result with the expected string.
 * SCOPED_TRACE labels each case by its length, message or iteration count, so a failure names the
 * case that broke. Sha256Hex already returns text, while HmacSha256 and Pbkdf2Sha256 return a
 * Digest that the local hex helper renders for the same comparison.
 */
#include "comms/Sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/OperationLog.h"

namespace vyl::comms {
namespace {

// Copies every char into a byte, so the whole string is hashed, embedded zero bytes included, and
// the hex text from Sha256Hex comes back for a direct string comparison.
std::string hashOf(const std::string& text) {
    return Sha256Hex(std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Published vectors, and lengths around the block's end where the length field moves on to a
// second padding block (55 fits, 56 does not; 63, 64 and 65 cross a whole block).
TEST(Sha256, KnownDigests) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {std::string(63, 'x'), "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {std::string(65, 'x'), "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        // Traces only the length, because printing the million-byte case's text would swamp the
        // failure output.
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(hashOf(c.text), c.digest);
    }
}

std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Each byte gives two lowercase digits, high half first, so the byte 0x0b gives "0b". The result
// is twice the Digest's length, matching the expected strings.
std::string hex(const Digest& d) {
    std::string out;
    for (const std::uint8_t b : d) {
        static constexpr char digits[] = "0123456789abcdef";
        // For a uint8_t, b >> 4 and b & 0x0f both fall in 0..15, so both index inside the sixteen
        // digits of the table.
        out += digits[b >> 4];
        out += digits[b & 0x0f];
    }
    return out;
}

// RFC 4231 cases 1, 2 and 6 (a key longer than a block is hashed first).
TEST(HmacSha256, KnownDigests) {
    struct Case {
        std::string key;
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(hex(HmacSha256(bytes(c.key), bytes(c.message))), c.digest);
    }
}

// Published PBKDF2-HMAC-SHA256 vectors (the first 32 bytes where longer ones are given),
// checked against Python's hashlib.pbkdf2_hmac.
TEST(Pbkdf2Sha256, KnownKeys) {
    struct Case {
        std::string password;
        std::string salt;
        std::uint32_t iterations;
        const char* key;
    };
    const Case cases[] = {
        {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iterations);
        // No output length is passed, and the expected keys are 64 hex digits, that is 32 bytes,
        // which is why only the first 32 bytes of the longer published keys are listed.
        EXPECT_EQ(hex(Pbkdf2Sha256(bytes(c.password), bytes(c.salt), c.iterations)), c.key);
    }
}

// The log keeps PBKDF2 of the data's SHA-256 under its salt (checked with hashlib as well).
TEST(Pbkdf2Sha256, KeyedHashOfTheLog) {
    LogKey key;
    // Fills the salt with 0, 1, 2 and so on up to whatever size LogKey gives it, so the expected
    // value depends on no random salt.
    for (std::size_t i = 0; i < key.salt.size(); ++i) {
        key.salt[i] = static_cast<std::uint8_t>(i);
    }
    key.iterations = 20000;
    EXPECT_EQ(KeyedHash(key, hashOf("abc")),
              "78520921b6eef7979f09306eee00f98f4c7deb90eba0a1965a7171038fd5f13b");
    // Empty data gives an empty result rather than a derived key, so a missing hash stays visibly
    // missing in the log.
    EXPECT_EQ(KeyedHash(key, ""), "");
}

}  // namespace
}  // namespace vyl::comms
