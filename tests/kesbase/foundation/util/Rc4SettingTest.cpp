/*
 * Writes an RC4 key to the settings and enciphers a fixed text: a ten-character key with a letter
 * in it is refused, ten digits work without a key file.
 */
#include <gtest/gtest.h>

#include "kesbase/foundation/options/CKesINIFile.h"
#include "kesbase/foundation/util/crypto/CKesCrypto.h"
#include "tests/support/Files.h"

namespace {

TEST(Rc4Setting, ReplacesTheKeyFileWhenItIsTenDigits) {
    KesString enciphered;
    CKesINIFile().write("Crypto", "RC4Key", "012345678x");
    EXPECT_FALSE(CKesCrypto::encryptRC4("top secret", enciphered));

    CKesINIFile().write("Crypto", "RC4Key", "0123456789");
    EXPECT_TRUE(CKesCrypto::encryptRC4("top secret", enciphered));
    // RC4 keeps the length, so ten bytes become sixteen Base64 characters, two of them padding.
    EXPECT_EQ(enciphered, "t2PE62hUuSsuWA==");
    EXPECT_FALSE(std::filesystem::exists(test::home() / "etc/rc4.key"));
}

}  // namespace
