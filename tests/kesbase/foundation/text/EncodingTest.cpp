#include "kesbase/foundation/text/Encoding.h"

#include <gtest/gtest.h>

#include "kesbase/foundation/text/StreamConverter.h"
#include "kesbase/foundation/text/Utf.h"

using namespace std::string_view_literals;
using kes::Encoding;
using kes::OnBadInput;

namespace {

struct Sample {
    const char* encoding;
    std::string_view bytes;
    std::u16string_view units;
};

const Sample kSamples[] = {
    {"latin1", "a\xE4\xFF", u"aäÿ"},
    {"utf8", "a long run of plain ASCII, then ä€😀", u"a long run of plain ASCII, then ä€😀"},
    {"UTF-16LE", "a\0\x3D\xD8\0\xDE"sv, u"a😀"},
    {"UTF-16BE", "\0a\x20\xAC"sv, u"a€"},
    {"UTF-16",
     "\xFF\xFE"
     "a\0b\0"sv,
     u"ab"},
    {"windows-1252", "a\x80", u"a€"},
    {"IBM037", "\xC1\xF1", u"A1"},
    {"Shift_JIS", "\x83\x41z", u"アz"},
    {"ISO-2022-JP", "\x1B$B$\"\x1B(B", u"あ"},
};

TEST(Encoding, ConvertsWholeTexts) {
    for (const auto& [name, bytes, units] : kSamples) {
        const Encoding encoding = Encoding::find(name).value();
        std::u16string decoded = u">";
        std::string encoded = ">";
        std::string utf8;
        EXPECT_TRUE(encoding.decode(bytes, decoded) && encoding.encode(units, encoded)) << name;
        EXPECT_EQ(decoded, u">" + std::u16string(units)) << name;
        EXPECT_EQ(encoded, ">" + std::string(bytes)) << name;
        EXPECT_TRUE(transcode(bytes, encoding, Encoding::utf8(), utf8)) << name;
        EXPECT_EQ(utf8, kes::toUtf8(units)) << name;
    }
}

TEST(Encoding, StreamsCutAnywhere) {
    for (const auto& [name, bytes, units] : kSamples) {
        kes::StreamDecoder decoder(Encoding::find(name).value());
        kes::StreamEncoder encoder(decoder.encoding());
        for (size_t cut = 0; cut <= bytes.size(); ++cut) {
            std::u16string decoded;
            EXPECT_TRUE(decoder.decode(bytes.substr(0, cut), decoded) && decoder.decode(bytes.substr(cut), decoded) &&
                        decoder.finish(decoded));
            EXPECT_EQ(decoded, units) << name << " cut at " << cut;
        }
        for (size_t cut = 0; cut <= units.size(); ++cut) {
            std::string encoded;
            EXPECT_TRUE(encoder.encode(units.substr(0, cut), encoded) && encoder.encode(units.substr(cut), encoded) &&
                        encoder.finish(encoded));
            EXPECT_EQ(encoded, bytes) << name << " cut at " << cut;
        }
    }
}

TEST(Encoding, AnUnfinishedStreamFails) {
    kes::StreamDecoder decoder(Encoding::utf8());
    std::u16string units;
    EXPECT_TRUE(decoder.decode("a\xE2\x82", units));
    EXPECT_FALSE(decoder.finish(units));
    EXPECT_EQ(units, u"a");
}

TEST(Encoding, KnowsAliases) {
    EXPECT_EQ(Encoding::find("utf8"), Encoding::utf8());
    EXPECT_EQ(Encoding::find("ISO_8859-1"), Encoding::latin1());
    EXPECT_TRUE(Encoding::find("cp1250")->isAsciiCompatible());
    EXPECT_FALSE(Encoding::find("ISO-2022-JP")->isAsciiCompatible());
    EXPECT_FALSE(Encoding::find("") || Encoding::find("no-such-encoding"));
}

TEST(Encoding, TreatsBadInputAsAsked) {
    std::string bytes = ">";
    EXPECT_FALSE(Encoding::latin1().encode(u"a€", bytes));
    EXPECT_EQ(bytes, ">");
    EXPECT_TRUE(Encoding::latin1().encode(std::u16string(100, u'€'), bytes, OnBadInput::Escape));
    EXPECT_EQ(bytes.size(), 1 + 100 * "&#x20AC;"sv.size());

    std::u16string units;
    EXPECT_FALSE(Encoding::utf16le().decode("a\0\0\xD8"sv, units));
    EXPECT_TRUE(Encoding::utf8().decode("a\xFF", units, OnBadInput::Substitute));
    EXPECT_EQ(units, u"a\uFFFD");
}

TEST(Utf, RejectsMalformedUtf8) {
    for (const std::string_view bytes : {"\x80", "\xC0\x80", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
        std::u16string units;
        std::string latin1;
        EXPECT_FALSE(kes::isValidUtf8(bytes) || kes::appendUtf8AsUtf16(bytes, units) ||
                     kes::appendUtf8AsLatin1(bytes, latin1));
        EXPECT_EQ(kes::toUtf8(kes::toUtf16(bytes)), bytes);
    }
    EXPECT_EQ(kes::incompleteUtf8Tail("a\xF0\x9F\x98"), 3U);
    EXPECT_EQ(kes::incompleteUtf8Tail("a\xC3\xA4"), 0U);
}

/// Long ASCII runs are copied a word at a time, so what lies between them must land in its place wherever it falls.
TEST(Utf, ConvertsMixedTextsWhereverTheWideCharactersFall) {
    struct Piece {
        std::string_view utf8;
        std::u16string_view utf16;
    };
    const Piece kWide[] = {{"\xC3\xA4", u"\u00E4"}, {"\xE2\x82\xAC", u"\u20AC"}, {"\xF0\x9F\x98\x80", u"\U0001F600"}};
    constexpr size_t kLength = 40;
    for (const auto& [utf8, utf16] : kWide) {
        for (size_t position = 0; position <= kLength; ++position) {
            const std::string head(position, 'a');
            const std::string tail(kLength - position, 'b');
            const std::string bytes = head + std::string(utf8) + tail + std::string(utf8) + "c";
            const std::u16string units = std::u16string(head.begin(), head.end()) + std::u16string(utf16) +
                                         std::u16string(tail.begin(), tail.end()) + std::u16string(utf16) + u"c";
            std::u16string decoded = u">";
            std::string encoded = ">";
            EXPECT_TRUE(kes::appendUtf8AsUtf16(bytes, decoded) && kes::appendUtf16AsUtf8(units, encoded)) << position;
            EXPECT_EQ(decoded, u">" + units) << position;
            EXPECT_EQ(encoded, ">" + bytes) << position;
            EXPECT_EQ(kes::toUtf8(units), bytes) << position;
        }
    }
    for (size_t position = 0; position <= kLength; ++position) {
        const std::string malformed = std::string(position, 'a') + "\xFF" + std::string(kLength - position, 'b');
        std::u16string units;
        EXPECT_FALSE(kes::appendUtf8AsUtf16(malformed, units)) << position;
        EXPECT_TRUE(units.empty()) << position;
        EXPECT_EQ(kes::toUtf8(kes::toUtf16(malformed)), malformed) << position;
    }
}

TEST(Utf, FindsOneWideCharacterAnywhere) {
    for (size_t position = 0; position < 35; ++position) {
        std::string bytes(35, 'a');
        std::u16string units(35, u'a');
        bytes[position] = '\x80';
        units[position] = u'\u0100';
        std::string out;
        EXPECT_FALSE(kes::isAscii(bytes) || kes::isAscii(units) || kes::appendUtf16AsLatin1(units, out)) << position;
    }
}

}  // namespace
