/*
 * Checks the help commands as the dispatcher runs them, and then help mode as a user meets it,
 * with messages and clicks going through the runtime's window procedures. The second fixture
 * builds on the first and adds those procedures and a window with one field. Its tests post a
 * message or click, let the desk run until the work is done, and then read the help manager's
 * state and the desk's log. The help manager is shared by the whole process and is therefore reset
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ProgramServices.h"

#include "runtime/desktop/app/WindowProcedures.h"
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
    ~HelpCommands() override { HelpManager::instance().reset(); }

    kit::Desk desk;
    TopicRecorder platformHelp;
    // The scope is declared after the host it installs, so it is destroyed first and the service
    // does not outlast its object.
    Service<HelpHost>::Scope helpScope{platformHelp};
    ProgramCommandServices services;
    Service<CommandServices>::Scope servicesScope{services};
    AppCommandDispatcher commands;
};

TEST_F(HelpCommands, ShowTheirStandardTopicsThroughTheDispatcher) {
    EXPECT_EQ(commands.runCommand(MenuCommandEvent(29053)), CommandServices::kDone);
    EXPECT_EQ(commands.runCommand(MenuCommandEvent(29057)), CommandServices::kDone);
    const std::vector<std::pair<uint32_t, HelpFileChoice>> expected = {{0xDE2FA000u, HelpFileChoice::Runtime},
                                                                       {0xDE302000u, HelpFileChoice::Design}};
    EXPECT_EQ(platformHelp.topics, expected);
    EXPECT_FALSE(commands.menuCommandState(29053).disabled);
}

TEST_F(HelpCommands, AreDisabledWithoutAHelpFile) {
    // The base class's own answers count here: with them in force the menu shows both commands as
    // disabled.
    HelpHost noFiles;
    Service<HelpHost>::Scope scope{noFiles};
    EXPECT_TRUE(commands.menuCommandState(29051).disabled);
    EXPECT_TRUE(commands.menuCommandState(29057).disabled);
}

TEST_F(HelpCommands, TheLastStartsHelpModeAndAClickThenAsksForTheTopic) {
    EXPECT_EQ(commands.runCommand(MenuCommandEvent(29062)), CommandServices::kDone);
    HelpManager& help = HelpManager::instance();
    ASSERT_TRUE(help.isHelpMode());
    help.noteHelpClick();
    help.setContext(HelpKind::Command, 30, 0, 0, {});
    ASSERT_EQ(platformHelp.topics.size(), 1u);
    // The 30 given to setContext comes back as the topic's code, so the topic belongs to the
    // command that was clicked.
    EXPECT_EQ(platformHelp.topics[0].first, HelpCode::ofCommand(30).bits());
}

TEST_F(HelpCommands, CallHelpGoesToTheNamedFile) {
    EXPECT_TRUE(HelpManager::instance().callHelp(3, "index"));
    ASSERT_EQ(platformHelp.calls.size(), 1u);
    EXPECT_EQ(platformHelp.calls[0], std::tuple(HelpFileChoice::Named, 3u, std::string("index")));
}

/// A desk whose windows answer through the runtime's window procedures, with help mode kept by the help manager.
class HelpMode : public HelpCommands {
protected:
    NativeWindow& openWindow() {
        auto object = std::make_unique<kit::KitWindow>("A", kBackground, desk.log);
        object->addField("A1", 1, {10, 10, 60, 30}, kFieldColour);
        NativeWindow& window = desk.open(std::move(object), {20, 20, 320, 260}, kDocument);
        // The messages of the opening are handled first and their log lines dropped, so a test
        // finds only what its own actions caused.
        desk.run();
        desk.log.clear();
        return window;
    }
    // The field's rectangle starts at 10, 10 in the client area, so an offset of 20, 15 falls
    // inside it. Clicks are given in screen coordinates, which is why the client area's origin is
    // added.
    ScreenPoint inField(const NativeWindow& window) const {
        const ScreenRect client = windowManager().clientRect(window.handle());
        return {client.left + 20, client.top + 15};
    }

    static constexpr uint16_t kDocument = static_cast<uint16_t>(WindowKind::Document) | kSystemMenu;
    static constexpr uint32_t kBackground = 0xE0E0FF;
    static constexpr uint32_t kFieldColour = 0x808000;

    ShellProcedureHost procedureHost;
    // The procedures' host is installed before the procedures are made and, as members go in
    // reverse order, removed after them.
    Service<WindowProcedureHost>::Scope procedureScope{procedureHost};
    WindowProcedures procedures;
};

TEST_F(HelpMode, TheFramesContextHelpStartsItAndTheNextClickAsksTheFieldForItsHelp) {
    NativeWindow& window = openWindow();
    HelpManager& help = HelpManager::instance();
    // Posting only queues the message; help mode starts when the desk runs.
    windowManager().post({.kind = MessageKind::SysCommand,
                          .window = window.handle(),
                          .value = static_cast<uint32_t>(SystemCommand::ContextHelp)});
    desk.run();
    ASSERT_TRUE(help.isHelpMode());
    // Starting the mode is not yet the click that asks for help; the next click on the field is.
    EXPECT_FALSE(help.hadHelpClick());

    desk.click(inField(window));
    desk.run();
    EXPECT_TRUE(help.hadHelpClick());
    // The click is used up by help: the field shows its help once, gets no click of its own, and
    // the mode ends after this one question.
    EXPECT_EQ(desk.log.starting("A1 shows its help").size(), 1u);
    EXPECT_TRUE(desk.log.starting("A1 3/").empty());  // the click did not act
    EXPECT_EQ(desk.log.starting("help mode ends").size(), 1u);
}

TEST_F(HelpMode, AClickOnTheMainWindowEndsIt) {
    openWindow();
    HelpManager& help = HelpManager::instance();
    help.startHelpMode(false);
    // The window opened at 20, 20 does not reach as far as 600, 450, so the click lands on the
    // main window behind it.
    desk.click({600, 450});
    desk.run();
    EXPECT_FALSE(help.isHelpMode());
}

}  // namespace
}  // namespace pardo
