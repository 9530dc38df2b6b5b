/*
 * Runs the help menu commands by number through the command dispatcher and looks at what reaches
 * the platform's help, where a recorder stands in for a viewer. The fixture installs the recorder
 * and the program's command services for the length of a test, and the tests then read the
 * recorder's lists or the help manager's state. The help manager is one instance that outlives the
 * fixture, so its state has to be reset around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ProgramServices.h"

#include "runtime/shell/commands/AppCommandTable.h"
#include "runtime/widgets/help/HelpManager.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

/// A platform help with both files, which records the topics it is asked for.
class TopicRecorder : public HelpHost {
public:
    bool helpFileExists(HelpFileChoice) const override { return true; }
    bool showHelpContext(uint32_t context, HelpFileChoice file) override {
        topics.emplace_back(context, file);
        return true;
    }
    bool callHelp(HelpFileChoice file, uint32_t command, std::string_view data) override {
        calls.emplace_back(file, command, std::string(data));
        return true;
    }

    std::vector<std::pair<uint32_t, HelpFileChoice>> topics;
    std::vector<std::tuple<HelpFileChoice, uint32_t, std::string>> calls;
};

class HelpCommands : public testing::Test {
protected:
    HelpCommands() { HelpManager::instance().reset(); }
    // The body runs before the members go, so the manager is reset while the recorder and the
    // services are still installed.
    ~HelpCommands() override { HelpManager::instance().reset(); }

    kit::Desk desk;
    TopicRecorder platformHelp;
    Service<HelpHost>::Scope helpScope{platformHelp};
    ProgramCommandServices services;
    Service<CommandServices>::Scope servicesScope{services};
    AppCommandDispatcher commands;
};

TEST_F(HelpCommands, ShowTheirStandardTopicsThroughTheDispatcher) {
    EXPECT_EQ(commands.runCommand(MenuCommandEvent(29053)), CommandServices::kDone);
    EXPECT_EQ(commands.runCommand(MenuCommandEvent(29057)), CommandServices::kDone);
    // The whole list is compared, so the order counts and a command that asked for its topic twice
    // would fail.
    const std::vector<std::pair<uint32_t, HelpFileChoice>> expected = {{0xDE2FA000u, HelpFileChoice::Runtime},
                                                                       {0xDE302000u, HelpFileChoice::Design}};
    EXPECT_EQ(platformHelp.topics, expected);
    EXPECT_FALSE(commands.menuCommandState(29053).disabled);
}

TEST_F(HelpCommands, AreDisabledWithoutAHelpFile) {
    // A plain HelpHost keeps the base class's answers and takes the recorder's place until the
    // test ends.
    HelpHost noFiles;
    Service<HelpHost>::Scope scope{noFiles};
    EXPECT_TRUE(commands.menuCommandState(29051).disabled);
    EXPECT_TRUE(commands.menuCommandState(29057).disabled);
}

TEST_F(HelpCommands, TheLastStartsHelpModeAndAClickThenAsksForTheTopic) {
    EXPECT_EQ(commands.runCommand(MenuCommandEvent(29062)), CommandServices::kDone);
    HelpManager& help = HelpManager::instance();
    ASSERT_TRUE(help.isHelpMode());
    // The click is noted before the context is set, the order in which help mode expects to learn
    // what was clicked.
    help.noteHelpClick();
    help.setContext(HelpKind::Command, 30, 0, 0, {});
    ASSERT_EQ(platformHelp.topics.size(), 1u);
    EXPECT_EQ(platformHelp.topics[0].first, HelpCode::ofCommand(30).bits());
}

TEST_F(HelpCommands, CallHelpGoesToTheNamedFile) {
    EXPECT_TRUE(HelpManager::instance().callHelp(3, "index"));
    ASSERT_EQ(platformHelp.calls.size(), 1u);
    EXPECT_EQ(platformHelp.calls[0], std::tuple(HelpFileChoice::Named, 3u, std::string("index")));
}

}  // namespace
}  // namespace pardo
