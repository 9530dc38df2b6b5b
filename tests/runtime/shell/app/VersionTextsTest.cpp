/*
 * Writes a version file, or none, into a temporary folder, builds an AppCore on it and compares
 * the title and version texts it offers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/AppCore.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

struct Texts {
    std::string title;
    std::string version;
};

// A null pointer means that no file is written. The texts are returned as strings of their own,
// since the core and the folder go at the end.
Texts textsWith(const std::string* versionFile) {
    test::TempDir folder;
    if (versionFile)
        std::ofstream(folder.path() / std::string(resourceText(TextId{58})), std::ios::binary) << *versionFile;
    AppCore core(folder.path());
    return {core.titleText(), core.versionText()};
}

TEST(VersionTexts, ComeFromTheVersionFileWhenItsFirstLineIsAVersion) {
    const std::string plain = "2.5.1\r\nQuelvane Runtime Pro\r\nignored";
    const Texts fromFile = textsWith(&plain);
    EXPECT_EQ(fromFile.version, "2.5.1");
    EXPECT_EQ(fromFile.title, "Quelvane Runtime Pro");

    const std::string unixLines = "3.0\nTitle\n";
    EXPECT_EQ(textsWith(&unixLines).title, "Title");

    // 19 characters are cut to 15 for the version, and 100 to 80 for the title.
    const std::string longLines = "1234567890123456789\r\n" + std::string(100, 't');
    const Texts cut = textsWith(&longLines);
    EXPECT_EQ(cut.version, "123456789012345");
    EXPECT_EQ(cut.title.size(), 80u);
}

TEST(VersionTexts, FallBackOnTheResourceTexts) {
    const std::string notAVersion = "Version 2\r\nTitle";
    // The cast gives both list entries one type, which a bare nullptr would prevent.
    for (const std::string* file : {static_cast<const std::string*>(nullptr), &notAVersion}) {
        const Texts texts = textsWith(file);
        EXPECT_EQ(texts.title, resourceText(TextId{4}));
        const std::string_view version = resourceText(TextId{2});
        EXPECT_EQ(texts.version, version.substr(version.find_first_of("0123456789"), 15));
    }
}

}  // namespace
}  // namespace pardo
