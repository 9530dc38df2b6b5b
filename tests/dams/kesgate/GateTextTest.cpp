#include "GateText.h"

#include <gtest/gtest.h>

#include <string>

namespace kesgate {
namespace {

TEST(GateText, EveryByteComesBackFromItsUnicodeForm) {
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte) bytes += static_cast<char>(byte);
    EXPECT_EQ(windows1252FromUtf8(utf8FromWindows1252(bytes)), bytes);
    EXPECT_EQ(utf8FromWindows1252("\x80\x9F"), "\u20AC\u0178");
}

TEST(GateText, ABrokenSequenceIsOneMissingCharacterAndWhatFollowsIsKept) {
    struct Case {
        std::string utf8;
        std::string expected;
    };
    const Case cases[] = {
        {"caf\xE9' OR 1", "caf?' OR 1"},       // a Latin-1 byte before a quote
        {"a\x80;b", "a?;b"},                   // a continuation byte on its own
        {"x\xC3", "x?"},                       // cut short at the end
        {"\xC3\xA9\xE2\x82\xAC", "\xE9\x80"},  // whole sequences
        {"\xF0\x9F\x98\x80!", "?!"},           // outside Windows-1252
        {"\xFF\xC0\xAF", "???"},               // bytes that begin nothing
    };
    for (const Case& c : cases) EXPECT_EQ(windows1252FromUtf8(c.utf8), c.expected) << c.utf8;
}

}  // namespace
}  // namespace kesgate
