#include "runtime/foundation/text/CodePage850.h"

#include <gtest/gtest.h>

namespace pardo {
namespace {

TEST(CodePage850, LettersMoveToTheirPlacesAndWhatIsMissingBecomesAQuestionMark) {
    const struct {
        std::string_view ansi, oem;
    } toOem[] = {
        {"plain ASCII 0-9", "plain ASCII 0-9"},
        {"\xE9\xC4\xDF\xFC\xA3", "\x82\x8E\xE1\x81\x9C"},  // é Ä ß ü £
        {"\x80\x8A\x83", "??\x9F"},                        // the euro sign and Š are missing; ƒ is there
    };
    for (const auto& [ansi, oem] : toOem) EXPECT_EQ(ansiToOemText(ansi), oem) << ansi;

    const struct {
        std::string_view oem, ansi;
    } fromOem[] = {
        {"\x82\x8E\xE1\x81\x9C", "\xE9\xC4\xDF\xFC\xA3"}, {"\xB0\xC9", "??"},  // shading and box drawing are missing
    };
    for (const auto& [oem, ansi] : fromOem) EXPECT_EQ(oemToAnsiText(oem), ansi) << oem;
}

TEST(CodePage850, EveryCharacterThatBothSetsHaveMakesTheRoundTrip) {
    int common = 0;
    for (int code = 0x80; code < 0x100; ++code) {
        const std::string ansi(1, static_cast<char>(code));
        const std::string oem = ansiToOemText(ansi);
        if (oem == "?") continue;
        EXPECT_EQ(oemToAnsiText(oem), ansi) << code;
        ++common;
    }
    EXPECT_GT(common, 90);  // the accented letters and most signs
}

}  // namespace
}  // namespace pardo
