#include <gtest/gtest.h>

#include "platform/desktop/Image.h"
#include "runtime/builtin/FieldCheckState.h"
#include "runtime/builtin/levels/UserLevels.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "support/BuiltInTesting.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

/// A level in force kept by the test.
class TestLevel final : public LevelInForce {
public:
    explicit TestLevel(int& level) : m_level(level) {}
    std::string libraryName() const override { return "LEVELS"; }
    int level() const override { return m_level; }
    void setLevel(int level) override { m_level = level; }

private:
    int& m_level;
};

/// A library with the passwords of the master level and of level 3, and two file classes.
class UserLevels : public builtin_test::BuiltInWindowTest {
protected:
    UserLevels() : BuiltInWindowTest(kit::Desk::Road::Desktop) {
        EXPECT_EQ(library.open((folder / "Levels.df1").native(), {}, {.create = true}), DataFileError::None);
        EXPECT_EQ(library.setHeaderName(0, "MASTER"), DataFileError::None);
        EXPECT_EQ(library.setHeaderName(3, "CLERK"), DataFileError::None);
        builtin_test::addFileClass(library, "ORDERS", {"ONE"});
        builtin_test::addFileClass(library, "STOCK", {"TWO"});
    }

    LogOnWindow* logOn() { return shown<LogOnWindow>(LogOnWindow::kWindowId); }
    UserLevelsWindow* levels() { return shown<UserLevelsWindow>(UserLevelsWindow::kWindowId); }
    ListField& list(BuiltInWindow& window, int32_t id) { return *dynamic_cast<ListField*>(window.findChild(id)); }
    bool checked(BuiltInWindow& window, int32_t box) { return fieldCheckState().isChecked(*window.findChild(box)); }
    void openLogOnAt(int at) {
        level = at;
        ASSERT_EQ(openLogOn(library, std::make_unique<TestLevel>(level)), 0);
        ASSERT_NE(logOn(), nullptr);
    }
    uint16_t accessOf(ClassNumber number) { return ClassDefinitions(library, number).slotMask(); }

    ::test::TempDir folder;
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    Service<FieldFactory>::Scope frameworkScope{builtin_test::frameworkFactory()};
    int level = 0;
};

TEST_F(UserLevels, TypingALevelsPasswordLogsOnAtThatLevel) {
    openLogOnAt(0);
    auto* entry = dynamic_cast<TextField*>(logOn()->findChild(LogOnWindow::kPassword));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isMasked());
    EXPECT_TRUE(logOn()->findChild(LogOnWindow::kUserLevels)->isShown()) << "at the master level";
    typeInto(*logOn(), LogOnWindow::kPassword, "clerk");
    shoot("log-on");
    clickOk(*logOn());
    EXPECT_EQ(logOn(), nullptr);
    EXPECT_EQ(level, 3);
}

TEST_F(UserLevels, AWrongPasswordKeepsTheWindowOpenAndTheLevel) {
    openLogOnAt(3);
    EXPECT_FALSE(logOn()->findChild(LogOnWindow::kUserLevels)->isShown());
    EXPECT_EQ(logOn()->findChild(LogOnWindow::kLevelLabel)->text(), "You are at level 3.");
    typeInto(*logOn(), LogOnWindow::kPassword, "guess");
    clickOk(*logOn());
    ASSERT_NE(logOn(), nullptr);
    EXPECT_EQ(logOn()->levelFound(), LogOnWindow::kNoLevel);
    EXPECT_TRUE(logOn()->findChild(LogOnWindow::kLevelLabel)->text().empty());
    clickCancel(*logOn());
    EXPECT_EQ(level, 3) << "no level was found";
}

TEST_F(UserLevels, TheLevelFollowsThePasswordAsTheUserLeavesItsBox) {
    openLogOnAt(3);
    const ScreenObject& label = *logOn()->findChild(LogOnWindow::kLevelLabel);
    const ScreenObject& userLevels = *logOn()->findChild(LogOnWindow::kUserLevels);
    typeInto(*logOn(), LogOnWindow::kPassword, "master");
    tabOut();
    EXPECT_EQ(label.text(), "You are at the master level.");
    EXPECT_TRUE(userLevels.isShown());

    // A text that is no level's stays selected in the box, so that the next keys replace it.
    typeInto(*logOn(), LogOnWindow::kPassword, "guess");
    tabOut();
    auto* entry = dynamic_cast<TextField*>(logOn()->findChild(LogOnWindow::kPassword));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(logOn()->levelFound(), LogOnWindow::kNoLevel);
    EXPECT_TRUE(label.text().empty());
    EXPECT_FALSE(userLevels.isShown());
    hand.type("clerk");
    EXPECT_EQ(entry->text(), "clerk");
    pressReturn();
    EXPECT_EQ(logOn(), nullptr);
    EXPECT_EQ(level, 3);
}

TEST_F(UserLevels, AnEmptyTextAtTheMasterLevelOpensTheUserLevels) {
    openLogOnAt(0);
    clickControl(*logOn(), LogOnWindow::kUserLevels);
    EXPECT_EQ(logOn(), nullptr);
    ASSERT_NE(levels(), nullptr);
    EXPECT_EQ(levels()->nativeWindow()->getTitle(), "User Levels of LEVELS");
    EXPECT_EQ(level, 0);
}

TEST_F(UserLevels, TheLevelsWindowStoresPasswordsPermissionsAndClassAccess) {
    ASSERT_EQ(openUserLevels(library, "LEVELS"), 0);
    UserLevelsWindow& window = *levels();
    EXPECT_EQ(list(window, UserLevelsWindow::kLevels).lineCount(), 9);
    EXPECT_EQ(list(window, UserLevelsWindow::kClasses).lineCount(), 2);
    EXPECT_EQ(window.findChild(UserLevelsWindow::kPassword)->text(), "MASTER");
    EXPECT_FALSE(window.findChild(UserLevelsWindow::kClasses)->isShown()) << "the master level may do anything";

    // Level 3: a new password, box 3 (bit 7) off, and the second file class.
    pressLine(list(window, UserLevelsWindow::kLevels), 4);
    EXPECT_EQ(window.shownLevel(), 3);
    EXPECT_EQ(window.findChild(UserLevelsWindow::kPassword)->text(), "CLERK");
    EXPECT_TRUE(window.findChild(UserLevelsWindow::kClasses)->isShown());
    EXPECT_TRUE(checked(window, 3)) << "a box is on while its bit is clear";
    typeInto(window, UserLevelsWindow::kPassword, "teller");
    clickControl(window, 3);
    list(window, UserLevelsWindow::kClasses).selectLine(2, true);
    shoot("user-levels");
    const ClassNumber stock = static_cast<ClassNumber>(list(window, UserLevelsWindow::kClasses).getLineDatum(2));
    const ClassNumber orders = static_cast<ClassNumber>(list(window, UserLevelsWindow::kClasses).getLineDatum(1));
    clickOk(window);
    EXPECT_EQ(levels(), nullptr);

    EXPECT_EQ(library.headerName(3).view(), "TELLER") << "passwords are kept in upper case";
    EXPECT_EQ(library.headerNumber(3), 0x0080);
    EXPECT_EQ(accessOf(stock), 1u << 3);
    EXPECT_EQ(accessOf(orders), 0u);
    EXPECT_EQ(library.headerName(0).view(), "MASTER");
}

/// The labels and the boxes of both windows stand on the dialog's face, as the window around them does, not on
/// white: the pixel at each one's bottom right corner, which its text does not reach, shows what the window shows
/// beside them.
TEST_F(UserLevels, LabelsAndBoxesShowTheWindowsBackground) {
    const auto cornersOf = [&](BuiltInWindow& window, std::initializer_list<int32_t> controls) {
        desk.run();
        const Image& shown = desk.grab();
        const ScreenPoint beside = window.nativeWindow()->toMainClient({1, 1});
        const auto face = static_cast<uint32_t>(shown.pixel(beside.x, beside.y));
        EXPECT_NE(face, 0xFFFFFFu);
        for (const int32_t id : controls) {
            const ScreenRect r = window.findChild(id)->visibleRect();
            const ScreenPoint corner = window.nativeWindow()->toMainClient({r.right - 1, r.bottom - 1});
            EXPECT_EQ(static_cast<uint32_t>(shown.pixel(corner.x, corner.y)), face) << "control " << id;
        }
    };
    constexpr int32_t kPasswordLabel = 910, kLevelPasswordLabel = 901, kClassesLabel = 990;
    openLogOnAt(0);
    cornersOf(*logOn(), {kPasswordLabel, LogOnWindow::kLevelLabel});
    clickControl(*logOn(), LogOnWindow::kUserLevels);
    ASSERT_NE(levels(), nullptr);
    pressLine(list(*levels(), UserLevelsWindow::kLevels), 4);
    cornersOf(*levels(), {kLevelPasswordLabel, kClassesLabel, 2, 3, 8});
}

TEST_F(UserLevels, AsStoredDropsWhatWasChangedForTheLevel) {
    ASSERT_EQ(openUserLevels(library, "LEVELS"), 0);
    UserLevelsWindow& window = *levels();
    typeInto(window, UserLevelsWindow::kPassword, "other");
    clickControl(window, UserLevelsWindow::kShowAsStored);
    EXPECT_EQ(window.findChild(UserLevelsWindow::kPassword)->text(), "MASTER");
    clickOk(window);
    EXPECT_EQ(library.headerName(0).view(), "MASTER");
}

TEST_F(UserLevels, APressOnALevelStoresTheShownOneAndShowsThePressedOne) {
    ASSERT_EQ(openUserLevels(library, "LEVELS"), 0);
    UserLevelsWindow& window = *levels();
    typeInto(window, UserLevelsWindow::kPassword, "boss");
    pressLine(list(window, UserLevelsWindow::kLevels), 4);
    EXPECT_EQ(list(window, UserLevelsWindow::kLevels).currentLine(), 4);
    EXPECT_EQ(window.shownLevel(), 3);
    EXPECT_EQ(window.findChild(UserLevelsWindow::kPassword)->text(), "CLERK");
    EXPECT_EQ(library.headerName(0).view(), "BOSS") << "the level left is stored";
    clickCancel(window);
}

TEST_F(UserLevels, PressesGrantALevelEveryClassTheyTurnOn) {
    ASSERT_EQ(openUserLevels(library, "LEVELS"), 0);
    UserLevelsWindow& window = *levels();
    pressLine(list(window, UserLevelsWindow::kLevels), 4);
    ListField& classes = list(window, UserLevelsWindow::kClasses);
    for (const int32_t line : {1, 2}) pressLine(classes, line);
    EXPECT_TRUE(classes.isLineSelected(1));
    EXPECT_TRUE(classes.isLineSelected(2));
    const auto first = static_cast<ClassNumber>(classes.getLineDatum(1));
    const auto second = static_cast<ClassNumber>(classes.getLineDatum(2));
    clickOk(window);
    EXPECT_EQ(accessOf(first), 1u << 3);
    EXPECT_EQ(accessOf(second), 1u << 3);
}

}  // namespace
}  // namespace pardo
