#include "runtime/library/windows/OlderConversionPrompts.h"

#include <optional>
#include <string>
#include <vector>

#include "../older/OlderTesting.h"
#include "ScriptedAlerts.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/shell/app/Alerts.h"
#include "tests/support/OlderLibraryWriter.h"

namespace pardo {
namespace {

using library_test::ScriptedAlerts;

TEST(LibraryConversionQuestion, NamesTheFileShortenedFromItsStartWhenTheQuestionWouldBeTooLong) {
    const std::string question(resourceText(TextId{508}));
    const size_t text = question.size() - 1;  // without its "$"
    const std::string fits(kConversionQuestionLimit - 1 - text, 'f');
    const std::string longer = "/start/" + std::string(kConversionQuestionLimit, 'x') + "/end.lbs";
    struct Case {
        std::string path;
        size_t length;
        bool shortened;
    };
    const Case cases[] = {
        {"/home/me/orders.lbs", text + 19, false},
        {fits, kConversionQuestionLimit - 1, false},
        {fits + "g", kConversionQuestionLimit - 1, true},
        {longer, kConversionQuestionLimit - 1, true},
    };
    for (const auto& [path, length, shortened] : cases) {
        const std::string asked = libraryConversionQuestion(path);
        EXPECT_EQ(asked.size(), length) << path;
        EXPECT_EQ(asked.find("...") != std::string::npos, shortened) << path;
        EXPECT_NE(asked.find(path.substr(path.size() - 10) + " "), std::string::npos) << "its end stays: " << path;
        EXPECT_EQ(asked.find(path) != std::string::npos, !shortened) << path;
    }
}

class OlderConversionQuestion : public OlderLibraries {
protected:
    void SetUp() override {
        test::older::Library older;
        older.classes = {test::older::Class{.kind = 1, .name = "Customers", .fileClassNumber = 7}};
        older.classes[0].fields = {{"Name", "", 21, 0, 20}};
        writeFile(test::older::write(older).bytes);
    }
    ScriptedAlerts alerts;
    Service<AlertPresenter>::Scope alerting{alerts};
    OlderConversionPrompts prompts;
};

TEST_F(OlderConversionQuestion, ANoLeavesTheFileAsItWas) {
    const std::string before = fileBytes();
    alerts.answer = false;
    LibraryFile library(client);
    EXPECT_EQ(library.open(path.native(), {}, {}), DataFileError::LibraryNotConverted);
    ASSERT_EQ(alerts.shown.size(), 1U);
    EXPECT_EQ(alerts.shown[0], libraryConversionQuestion(std::filesystem::absolute(path).string()));
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(OlderConversionQuestion, AYesConvertsAfterTheOneQuestion) {
    alerts.answer = true;
    LibraryFile library(client);
    ASSERT_EQ(library.open(path.native(), {}, {}), DataFileError::None);
    EXPECT_EQ(alerts.shown.size(), 1U);
    EXPECT_TRUE(library.findClass("Customers", {.includeAll = true}));
}

}  // namespace
}  // namespace pardo
