/*
 * Checks encryption, decryption and MD5 in crypt.so by calling its functions with text parameters.
 * Both encryption types must give back what they were given, including an empty text, and two
 * known digests fix the form of the MD5 result. The remaining tests cover unknown types, input
 * that cannot be decrypted, missing parameters and function numbers outside the range.
 */
#include <gtest/gtest.h>

#include "tests/externals/ExternalTesting.h"
#include "tests/support/Files.h"

namespace externals::testing {
namespace {

enum Function : int16_t { Decrypt = 2, Encrypt, Md5 };

class Crypt : public ExternalTest {
protected:
    Crypt() : ExternalTest(test::installedPath("external/crypt.so")) {}
};

TEST_F(Crypt, EachTypeDecryptsWhatItEncrypted) {
    for (const char* type : {"RC4", "BASE64"}) {
        for (const char* plain : {"secret text", "a", ""}) {
            const std::string cipher = call(Encrypt, {text(type), text(plain)});
            expectSuccess();
            // The encoded text must not end with a line break, which some Base64 encoders add.
            EXPECT_FALSE(cipher.ends_with('\n')) << type;
            // The cipher of an empty text may itself be empty, so the two are compared only when
            // there is something to encrypt.
            if (*plain) {
                EXPECT_NE(cipher, plain);
            }
            EXPECT_EQ(call(Decrypt, {text(type), text(cipher)}), plain) << type;
            expectSuccess();
        }
    }
    EXPECT_EQ(call(Encrypt, {text("BASE64"), text("abc")}), "YWJj");
}

TEST_F(Crypt, TypesAreCaseSensitive) {
    call(Encrypt, {text("rc4"), text("x")});
    expectError(534, "Unknown or invalid encryption type 'rc4'.");
    call(Decrypt, {text("base64"), text("x")});
    expectError(534, "Unknown or invalid decryption type 'base64'.");
}

TEST_F(Crypt, AFailedDecryptionIsAnError) {
    // RC4 input has to be valid Base64 before it can be decrypted, so this text already fails
    // there.
    call(Decrypt, {text("RC4"), text("!!! not base64 !!!")});
    expectError(514, "Decryption failed.");
}

TEST_F(Crypt, Md5GivesUpperCaseDigits) {
    // An empty text is valid input and has a digest of its own; leaving the parameter out, as
    // below, is an error instead.
    EXPECT_EQ(call(Md5, {text("")}), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(call(Md5, {text("abc")}), "900150983CD24FB0D6963F7D28E17F72");
    call(Md5, {});
    expectError(1011, "1 parameters expected, but only 0 given.");
}

TEST_F(Crypt, ANumberWithoutAFunctionIsRefused) {
    // 1 and 5 lie directly below and above the valid numbers 2 to 4. The arguments would suit
    // Encrypt, so the number alone is what is refused.
    for (const int16_t number : {1, 5, 1000}) {
        EXPECT_EQ(call(number, {text("RC4"), text("x")}), "") << number;
        expectError(15, "Invalid function index.");
    }
}

}  // namespace
}  // namespace externals::testing
