#include "kesbase/foundation/text/Quoting.h"

#include <gmock/gmock.h>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Utf.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

TEST(Quoting, CutsALongTextBetweenWholeCharactersAndSaysSo) {
    EXPECT_EQ(kes::cutForMessage("short"), "short");
    EXPECT_EQ(kes::cutForMessage(std::string(kes::kMaxQuoted, 'a')), std::string(kes::kMaxQuoted, 'a'));

    std::string umlauts;
    while (umlauts.size() < 1'000'000) umlauts += "ü";
    for (const std::string& text : {"[" + std::string(1'000'000, 'x') + "]", "a" + umlauts + "b"}) {
        const std::string cut = kes::cutForMessage(text);
        EXPECT_LT(cut.size(), 2 * kes::kMaxQuoted);
        EXPECT_EQ(cut.front(), text.front());
        EXPECT_EQ(cut.back(), text.back());
        EXPECT_THAT(cut, HasSubstr(" [... cut ...] "));
        EXPECT_TRUE(kes::isValidUtf8(cut));
    }
}

TEST(Quoting, ALogEntryQuotesAFewHundredBytesOfEachArgument) {
    const std::string path = "/in/" + std::string(50'000'000, 'p') + ".csv";
    const std::string text = KES_LOG_ERROR("Cannot open '%s' for %s.", path, "reading").toUtf8();
    EXPECT_LT(text.size(), 3 * kes::kMaxQuoted);
    EXPECT_THAT(text, StartsWith("Cannot open '/in/ppp"));
    EXPECT_THAT(text, EndsWith("ppp.csv' for reading.\n"));

    const std::string wrapped = KES_LOG_ERROR("Component reader: %s", text).toUtf8();
    EXPECT_THAT(wrapped, HasSubstr("cut"));
    EXPECT_THAT(wrapped, EndsWith("for reading.\n\n"));
}

}  // namespace
