#include "kesbase/foundation/util/crypto/CKesCrypto.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kesbase/foundation/util/crypto/Base64.h"
#include "kesbase/foundation/util/crypto/Hex.h"
#include "tests/support/Subprocess.h"

using namespace std::string_view_literals;
namespace fs = std::filesystem;

namespace {

std::string streamed;

int collect(char character) {
    streamed += character;
    return 1;
}

TEST(Base64, CodesTheRfcSamplesWholeAndStreamed) {
    const std::pair<std::string_view, std::string_view> samples[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"fooba", "Zm9vYmE="}, {"\0\xFF\xFE"sv, "AP/+"}};
    for (const auto& [bytes, text] : samples) {
        EXPECT_EQ(kes::toBase64(bytes, kes::Base64Form::Unbroken), text);
        EXPECT_EQ(kes::fromBase64(text), bytes);

        streamed.clear();
        b64EncodeInit(nullptr, collect);
        for (const char byte : bytes) b64EncodeByte(nullptr, byte);
        b64EncodeEnd(nullptr);
        Base64Stream decoder{};
        b64DecodeInit(&decoder, collect);
        for (const char character : text) b64DecodeChar(&decoder, character);
        b64DecodeEnd(&decoder);
        EXPECT_EQ(streamed, std::string(text) + std::string(bytes));
    }
}

TEST(Base64, BreaksLinesAndRejectsOtherTexts) {
    KesString text;
    CKesCrypto::encodeBase64(CKesBuffer(48), text);
    EXPECT_EQ(text.bytes(), std::string(64, 'A') + "\n");
    CKesCrypto::encodeBase64(CKesBuffer(49), text);
    EXPECT_EQ(text.bytes(), std::string(64, 'A') + "\nAA==\n");
    CKesBuffer bytes;
    EXPECT_TRUE(CKesCrypto::decodeBase64(text, bytes));
    EXPECT_EQ(bytes, CKesBuffer(49));
    for (const char* other : {"", "secret", "Zg=", "Z===", "Zg=v", "Zm9v!"}) {
        EXPECT_FALSE(CKesCrypto::decodeBase64(other, text)) << other;
    }
}

TEST(Hex, CodesBytesAndTexts) {
    KesString text;
    CKesCrypto::hex_encode(CKesBuffer("\0\xAB", 2), text, false);
    EXPECT_EQ(text, "00ab");
    CKesCrypto::hex_encode(u"ä", text, true);
    EXPECT_EQ(text, "C3A4");
    CKesCrypto::hex_encode("\xE4", text, true);
    EXPECT_EQ(text, "E4");
    EXPECT_TRUE(CKesCrypto::hex_decode("4A4b", text));
    EXPECT_EQ(text, "JK");
    EXPECT_FALSE(CKesCrypto::hex_decode("410G", text));
    EXPECT_EQ(text, "A");
    EXPECT_FALSE(CKesCrypto::hex_decode("414", text));

    unsigned char bytes[4];
    EXPECT_EQ(hexToBytes(bytes, "41:4A:", 6), 2U);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes), "AJ");
}

TEST(Md5, GivesUpperCaseDigests) {
    KesString digest;
    CKesCrypto::md5(u"abc", digest);
    EXPECT_EQ(digest, "900150983CD24FB0D6963F7D28E17F72");
    CKesCrypto::md5(CKesBuffer(), digest);
    EXPECT_EQ(digest, "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(Rc4, GeneratesAPrivateKeyFile) {
    KesString enciphered;
    KesString plain;
    ASSERT_TRUE(CKesCrypto::encryptRC4("top secret\n", enciphered));
    EXPECT_EQ(enciphered.pos("\n"), KesString::kNotFound);
    EXPECT_TRUE(CKesCrypto::decryptRC4(enciphered.c_str(), plain));
    EXPECT_EQ(plain, "top secret");
    EXPECT_FALSE(CKesCrypto::decryptRC4("not Base64!", plain));
    EXPECT_TRUE(plain.isEmpty());

    const fs::path keyFile = test::home() / "etc/rc4.key";
    EXPECT_THAT(test::readFile(keyFile), testing::MatchesRegex("[0-9]{10}\n"));
    EXPECT_EQ(fs::status(keyFile).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

/// A certificate and its key, made and checked by the openssl program.
class Certificates : public testing::Test {
protected:
    void SetUp() override {
        openssl({"req", "-x509", "-newkey", "rsa:1024", "-subj", "/CN=test", "-keyout", "key", "-passout",
                 "pass:phrase", "-out", "certificate"});
    }

    std::string openssl(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "openssl");
        const test::Outcome outcome = test::run({arguments, {}, m_folder.path()});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        return outcome.output;
    }

    std::string file(const char* name) const { return test::readFile(m_folder / name); }

    test::TempDir m_folder;
};

TEST_F(Certificates, SealAndOpenEnvelopes) {
    CKesCrypto::Envelope envelope;
    ASSERT_TRUE(CKesCrypto::encrypt("a\0b"sv, envelope, file("certificate"), "aes-128-cbc", false));
    test::writeFile(m_folder / "session", envelope.sessionKey);
    test::writeFile(m_folder / "data", envelope.data);
    const std::string key =
        openssl({"pkeyutl", "-decrypt", "-inkey", "key", "-passin", "pass:phrase", "-in", "session"});
    EXPECT_EQ(openssl({"enc", "-d", "-aes-128-cbc", "-in", "data", "-K", kes::toHex(key, kes::HexCase::Lower), "-iv",
                       kes::toHex(envelope.iv, kes::HexCase::Lower)}),
              "a\0b"sv);

    for (const char* cipher : {"des3", "rc4"}) {
        std::string plain;
        ASSERT_TRUE(CKesCrypto::encrypt("text", envelope, file("certificate"), cipher, true)) << cipher;
        EXPECT_FALSE(CKesCrypto::decrypt(envelope, plain, file("key"), nullptr, cipher, true));
        EXPECT_TRUE(CKesCrypto::decrypt(envelope, plain, file("key"), "phrase", cipher, true));
        EXPECT_EQ(plain, "text");
    }
    EXPECT_FALSE(CKesCrypto::encrypt("text", envelope, file("certificate"), "no-such-cipher", true));
    EXPECT_FALSE(CKesCrypto::encrypt("text", envelope, "no certificate", "des3", true));
}

TEST_F(Certificates, CheckSignatures) {
    test::writeFile(m_folder / "data", "signed");
    const std::string signature = openssl({"dgst", "-sha256", "-sign", "key", "-passin", "pass:phrase", "data"});
    const std::string certificate = file("certificate");
    EXPECT_TRUE(CKesCrypto::check_signature("signed", signature, certificate, "sha256", false));
    EXPECT_TRUE(CKesCrypto::check_signature("signed", kes::toBase64(signature, kes::Base64Form::Lines), certificate,
                                            "sha256", true));
    EXPECT_FALSE(CKesCrypto::check_signature("forged", signature, certificate, "sha256", false));
    EXPECT_FALSE(CKesCrypto::check_signature("signed", signature, certificate, "no-such-digest", false));
    EXPECT_FALSE(CKesCrypto::check_signature("signed", "", certificate, "sha256", false));
}

}  // namespace
