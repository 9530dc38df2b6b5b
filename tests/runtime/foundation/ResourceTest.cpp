/*
 * Checks the built-in texts and constants as the program looks them up, then runs the tool that
 * turns text files into such a table. The tool tests write two input files into a fresh folder,
 * run it there, and examine the exit code, error output and generated source.
 */
#include <gmock/gmock.h>

#include "Support.h"
#include "runtime/foundation/text/Resources.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

using ::testing::HasSubstr;

TEST(Resources, AreFoundByNumber) {
    CountedString text = CountedString::withCapacity(4);
    loadText(TextId{721}, text);
    EXPECT_EQ(text, "Jan");
    // An unknown number must clear the text, or "Jan" would remain from the call before.
    loadText(TextId{999999}, text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(fillText(TextId{20047}, "3"), "(3 lines)");
    EXPECT_EQ(acceleratorLetter(TextId{117}), 'H');
    EXPECT_EQ(constantNameOf(441), "Red");
    EXPECT_EQ(constantValueOf(441), 2011);
    EXPECT_EQ(constantValueOf(683), kMissingConstant);
}

TEST(Resources, GiveFatalErrorsTheirMessages) {
    EXPECT_STREQ(FatalError(ErrorCode::OutOfMemory).what(), "There is not enough memory.");
    // A code without a message of its own still gets a text, with its number filled in.
    EXPECT_STREQ(FatalError(ErrorCode{32123}).what(), "Error 32123 occurred.");
}

test::Outcome embed(const test::TempDir& folder, std::string_view first, std::string_view second) {
    test::writeFile(folder / "a.txt", first);
    test::writeFile(folder / "b.txt", second);
    return test::run({{EMBED_RESOURCES, "out.cpp", "a.txt", "b.txt"}, {}, folder.path()});
}

TEST(EmbedResources, ConvertsToWindows1252InTheOrderOfTheNumbers) {
    const test::TempDir folder;
    // Number 3 sits in the second file but must come out ahead of 20. The inner quote becomes
    // \042, and as an octal escape ends after three digits, the 1 behind it stays text. The 255
    // characters are the longest text accepted.
    ASSERT_EQ(embed(folder, "# A comment.\n\n20 \"é\"1\"\n", "3 \"" + std::string(255, 'x') + "\"").exitCode, 0);
    EXPECT_THAT(test::readFile(folder / "out.cpp"), HasSubstr("xxx\"},\n        {TextId{20}, \"\\351\\0421\"},"));
}

TEST(EmbedResources, RefusesBadTextsAndSaysWhere) {
    const std::pair<std::string, std::string> cases[] = {
        {"\n7 \"again\"", "b.txt:2: text 7 is already defined at a.txt:1"},
        {"8 \"" + std::string(256, 'x') + "\"", "b.txt:1: the text is longer than 255 bytes"},
        {"8 \"Ж\"", "b.txt:1: the text has a character that Windows-1252 lacks"},
        {"8 bare", "b.txt:1: expected"},
    };
    for (const auto& [content, message] : cases) {
        const test::TempDir folder;
        const test::Outcome outcome = embed(folder, "7 \"first\"", content);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_THAT(outcome.errors, HasSubstr(message));
        // A refused run must leave no output that a later build step could pick up.
        EXPECT_FALSE(std::filesystem::exists(folder / "out.cpp"));
    }
}

}  // namespace
}  // namespace pardo
