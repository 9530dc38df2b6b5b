#include <gtest/gtest.h>

#include <algorithm>

#include "tessnode/components/ComponentCatalog.h"
#include "tessnode/engine/config/CProjectConfigXML.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> exampleNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(test::sourcePath("examples"))) {
        if (entry.is_directory() && entry.path().filename() != "postgresql") names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class Example : public testing::TestWithParam<std::string> {};

TEST_P(Example, WritesWhatItsFolderExpects) {
    const test::TempDir folder;
    fs::copy(test::sourcePath("examples") / GetParam(), folder.path(), fs::copy_options::recursive);
    fs::current_path(folder.path());
    for (const char* file : {"setup.xml", "project.xml", "check.xml"}) {
        if (!fs::exists(folder / file)) continue;
        QRNClasses::CProject project;
        ASSERT_TRUE(QRNClasses::CProjectConfigXML(QRNClasses::createComponent).loadFile(&project, file));
        ASSERT_TRUE(project.bind() && project.prepare() && project.execute() && project.finish())
            << project.getLastErrorText();
    }
    for (const auto& expected : fs::directory_iterator(folder / "expected")) {
        EXPECT_EQ(test::readFile(folder / expected.path().filename()), test::readFile(expected)) << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(All, Example, testing::ValuesIn(exampleNames()));

}  // namespace
