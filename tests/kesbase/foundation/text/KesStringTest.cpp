#include "kesbase/foundation/text/KesString.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unordered_set>

#include "kesbase/foundation/core/CKesBuffer.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/table/CKesMemTable.h"
#include "platform/ScopeExit.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/Thrown.h"

using namespace std::string_view_literals;
using test::thrown;
using testing::StartsWith;

namespace {

static_assert(sizeof(KesString) <= 64);

auto useProcessEncoding(const char* name) {
    KesString().setEncoding(name);
    return platform::ScopeExit([] { KesString().setEncoding(""); });
}

TEST(KesString, CaseMappingLeavesUtf8BytesIntact) {
    const auto utf8 = useProcessEncoding("UTF-8");
    KesString text = "a中Ā";
    text.toUpperCase();
    EXPECT_EQ(text, "A中Ā");
    text.toLowerCase();
    EXPECT_EQ(text, "a中Ā");
}

TEST(KesString, NullIsNotEmpty) {
    const KesString null(static_cast<const char*>(nullptr));
    KesString text;
    EXPECT_FALSE(text.isNull());
    EXPECT_TRUE(null.isNull() && null.isEmpty() && KesString(null).isNull());
    EXPECT_TRUE(null == text);
    EXPECT_FALSE(text == null);
    EXPECT_TRUE(null == static_cast<const char*>(nullptr));
    EXPECT_FALSE(text == static_cast<const char*>(nullptr));

    text = "abc";
    EXPECT_FALSE(text.assign(null));
    EXPECT_TRUE(text.isNull());
    EXPECT_STREQ(text.c_str(), "");
    text.append(u"x");
    EXPECT_TRUE(!text.isNull() && text.isUnicode());
}

TEST(KesString, UnicodeModeLastsUntilReset) {
    KesString text = "abc";
    EXPECT_EQ(std::u16string_view(text.w_str()), u"abc");
    text.assign(
        "\xE4"
        "bcdef",
        3);
    EXPECT_TRUE(text.isUnicode());
    EXPECT_EQ(text.uni_str(), u"äbc");
    text.initString(2, '\xF6');
    EXPECT_EQ(text.uni_str(), u"öö");
    text.reset();
    EXPECT_FALSE(text.isUnicode());
    text.initString(2);
    EXPECT_EQ(text, "  ");
    EXPECT_FALSE(text.initString(size_t{1} << 31U));
    EXPECT_TRUE(text.isEmpty());
}

TEST(KesString, CountsCodePoints) {
    KesString text;
    text.assign(0x1F600);
    EXPECT_EQ(text.length(), 2U);
    EXPECT_EQ(text.count(), 1U);
    EXPECT_EQ(text.char32(0), U'\U0001F600');
    EXPECT_EQ(text.char32(1), U'\U0001F600');
    EXPECT_EQ(text.char32(2), U'\xFFFF');
    EXPECT_EQ(text.char32(-1), U'\xFFFF');
    text.assign(0x110000);
    EXPECT_TRUE(text.isEmpty());
}

TEST(KesString, Utf8SurvivesTheRoundTrip) {
    for (const std::string_view name : {"plain"sv, "Größe/日本😀.txt"sv, "bad\xE4\xFF\xED\xB2\x80 name"sv, "a\0b"sv}) {
        EXPECT_EQ((KesString("/in/") + KesString::fromUtf8(name)).toUtf8(), "/in/" + std::string(name));
    }
    EXPECT_EQ(KesString("\xE4").toUtf8(), "ä");
    EXPECT_EQ(kes::format("{:>3}|{}", KesString(u"é"), 7), u"  é|7");
}

TEST(KesString, MayBeGivenItsOwnText) {
    KesString text =
        "Gr\xC3\xB6\xC3\x9F"
        "e, long enough for the heap";
    text.assignUtf8(text.bytes());
    text.append(text);
    text = text.c_str();
    EXPECT_EQ(text, u"Größe, long enough for the heapGröße, long enough for the heap");
    text.ltrim(text);
    EXPECT_TRUE(text.isEmpty());
}

TEST(KesString, BytesFollowTheProcessEncoding) {
    KesString text = u"ä";
    EXPECT_STREQ(text.c_str(), "\xE4");
    {
        const auto utf8 = useProcessEncoding("UTF-8");
        EXPECT_STREQ(text.c_str(), "\xC3\xA4");
        EXPECT_EQ(text, "\xC3\xA4");
        EXPECT_EQ(text.hash(), KesString("\xC3\xA4").hash());
        text.appendChar('\xF6');  // Single characters stay in the default code page.
        EXPECT_EQ(text, u"äö");
        text.setEncoding("UTF-8");
        EXPECT_FALSE(text.isUnicode());
        EXPECT_EQ(text.length(), 4U);
    }
    EXPECT_EQ(KesString::getEncoding(), "iso8859-1");
}

TEST(KesString, UndecodableBytesThrow) {
    const auto utf8 = useProcessEncoding("UTF-8");
    EXPECT_EQ(thrown<KesException>([] { KesString("\xFF").js_str(); }), "15: Could not convert string to unicode");
    KesString text = u"a";
    EXPECT_EQ(thrown<KesSystemException>([&] { text.append("\xFF"); }),
              "123: Conversion error in internal Unicode conversion routine");
    EXPECT_STREQ(text.getLastError(), "Internal unicode conversion error");
    EXPECT_EQ(text, u"a");
}

TEST(KesString, UnknownDefaultCodepageThrows) {
    KesString::setDefaultCodepage("no-such-page");
    const platform::ScopeExit restore([] { KesString::setDefaultCodepage("iso8859-1"); });
    EXPECT_EQ(thrown<KesSystemException>([] { KesString(u"a").appendChar('b'); }),
              "5124: Could not open the Unicode converter");
}

TEST(KesString, CharactersOutsideTheProcessEncodingAreReported) {
    const test::ProcessLog log;
    const KesString text = u"a€";
    EXPECT_STREQ(text.c_str(), "a&#x20AC;");
    EXPECT_THAT(text.getLastError(), StartsWith("Unicode conversion failed"));
    EXPECT_THAT(log.text(), testing::HasSubstr("Unicode conversion failed. Code: "));
}

TEST(KesString, ImportsNamedEncodings) {
    KesString text;
    EXPECT_TRUE(text.uniImport("\x80", 1, "windows-1252"));
    EXPECT_EQ(text, u"€");
    EXPECT_TRUE(text.uniImport("a\xFF", 2, "UTF-8", true));
    EXPECT_EQ(text, "a&#xFF;");
    EXPECT_FALSE(text.uniImport("a\xFF", 2, "UTF-8"));
    EXPECT_TRUE(text.isNull());
    EXPECT_TRUE(text.uniImportTerminated(CKesBuffer("\xE4\0b", 3), ""));
    EXPECT_TRUE(text == u"ä" && !text.isNull());
    EXPECT_FALSE(text.uniImport("a", 1, "no-such-encoding"));
    EXPECT_STREQ(text.getLastError(), "Could not initialize the converter for CP->UC conversion: <unkn>");
    text.setError(std::string(300, 'x'));
    EXPECT_EQ(text.getLastError(), std::string(255, 'x'));
}

TEST(KesString, ExportsNamedEncodings) {
    KesString text = "a\xE4";
    CKesBuffer out;
    EXPECT_TRUE(text.uniExport(out, "UTF-8"));
    EXPECT_EQ(out.view(), "aä");
    EXPECT_FALSE(text.uniExport(out, "US_ASCII"));
    EXPECT_STREQ(text.str("US_ASCII", true), "a&#xE4;");
    EXPECT_EQ(std::string_view(text.str("UTF-16"), 6), "a\0\xE4\0\0\0"sv);
    EXPECT_EQ(text.str("no-such-encoding"), nullptr);
    EXPECT_FALSE(text.isUnicode());
}

TEST(KesString, ListsEncodings) {
    CKesMemTable table;
    KesString::getUniFormats(table);
    size_t row = 0;
    for (const char* name : {"UTF-8", "UTF-16", "ISO-8859-1", "windows-1252", "US_ASCII"}) {
        EXPECT_EQ(table.getStringValue(0, row++), name);
    }
    ASSERT_GT(table.getRowCount(), 100U);
    for (++row; row < table.getRowCount(); ++row) {
        ASSERT_LT(table.getStringValue(0, row - 1), table.getStringValue(0, row));
    }
}

TEST(KesString, ComparesAcrossModes) {
    const KesString bytes = "\xE4z";
    const KesString units = u"äz";
    EXPECT_TRUE(bytes == units && units == bytes && units != "\xE4" && units != "\xC4z");
    EXPECT_TRUE(KesString("z") < units && bytes < KesString(u"€") && KesString("z") < bytes);
    EXPECT_EQ((std::unordered_set<KesString>{bytes, units}.size()), 1U);
    EXPECT_TRUE(units.equalsIgnoreCase("\xE4Z") && units.startsWith("\xE4") && bytes.endsWith(u"z"));
}

TEST(KesString, Appends) {
    KesString text = "a";
    text + "b";
    text << 'c' << KesString("d");
    text.appendLong(-5'000'000'000);
    EXPECT_TRUE(text.append("xyz", 2));
    EXPECT_FALSE(text.append("xyz", 4));
    EXPECT_EQ(text, "abcd-5000000000xy");
    EXPECT_THAT(thrown<KesSystemException>([&] { text.append('x'); }), StartsWith("5124: WARNING! Check"));
}

TEST(KesString, FormatsInFull) {
    KesString text;
    EXPECT_TRUE(text.printf("%-300s|%d", "x", 5));
    EXPECT_EQ(text.bytes(), "x" + std::string(299, ' ') + "|5");
    EXPECT_FALSE(text.printf("plain"));
    EXPECT_EQ(text, "plain");
}

}  // namespace
