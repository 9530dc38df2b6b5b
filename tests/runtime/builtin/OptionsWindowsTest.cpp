/*
 * Opens the library options and help options windows, clicks their boxes by control number and
 * checks that the settings change on OK and not on Cancel. The library window is filled from a
 * LibraryPreferences object when it opens and writes to the same object on OK, so tests prepare
 * preferences before opening and read them after closing. Some boxes depend on other boxes or on
 * global objects such as the automation hook and the help manager, and tests that change those
 * globals put them back at the end.
 */
#include <gtest/gtest.h>

#include "runtime/builtin/FieldCheckState.h"
#include "runtime/builtin/namechecks/NameChecks.h"
#include "runtime/builtin/options/OptionsWindows.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/shell/app/LibraryPreferences.h"
#include "runtime/shell/objects/AutomationHook.h"
#include "runtime/widgets/help/HelpManager.h"
#include "runtime/windows/DevTools.h"
#include "support/BuiltInTesting.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

class OptionsWindow : public builtin_test::BuiltInWindowTest {
protected:
    OptionsWindow() : BuiltInWindowTest(kit::Desk::Road::Desktop) {
        EXPECT_EQ(library.open((folder / "Options.df1").native(), {}, {.create = true}), DataFileError::None);
        preferences.read(library);
        // Clears the preferences that the tests expect to find off. The values 20 and 21 are not
        // among them; the zoom test sets them itself.
        for (const int preference : {2, 3, 4, 5, 6, 7, 19, 22}) preferences.set(preference, 0);
        devTools().clearTraceLog();
    }

    LibraryOptionsWindow* window() { return shown<LibraryOptionsWindow>(LibraryOptionsWindow::kWindowId); }
    // Like enabled(), this needs an open window that has the box: neither lookup is checked for
    // null.
    bool checked(int32_t box) { return fieldCheckState().isChecked(*window()->findChild(box)); }
    bool enabled(int32_t box) { return !window()->findChild(box)->isDisabled(); }

    ::test::TempDir folder;
    // Members are destroyed in reverse order, so the library goes before the services, the client
    // and the server that it was built on.
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    LibraryPreferences preferences;
    Service<FieldFactory>::Scope realFields{builtin_test::frameworkFactory()};
};

TEST_F(OptionsWindow, ShowsThePreferencesAndAppliesOnlyOnOk) {
    preferences.set(3, 1);
    ASSERT_EQ(openLibraryOptionsWindow(library, preferences), 0);
    EXPECT_TRUE(checked(104));
    EXPECT_TRUE(checked(107)) << "names may be in lower case while preference 4 is off";
    // No automation hook is installed in this test, so the window has no automation switch to
    // offer.
    EXPECT_FALSE(window()->findChild(113)->isShown());
    // Box 104 stands for preference 3, which is on, and box 102 for preference 7, which is off.
    // Both clicks are dropped by Cancel; the same two clicks followed by OK then turn 3 off and 7
    // on.
    clickControl(*window(), 104);
    clickControl(*window(), 102);
    clickCancel(*window());
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(preferences.flag(3));
    EXPECT_FALSE(preferences.flag(7));

    ASSERT_EQ(openLibraryOptionsWindow(library, preferences), 0);
    clickControl(*window(), 104);
    clickControl(*window(), 102);
    clickOk(*window());
    EXPECT_FALSE(preferences.flag(3));
    EXPECT_TRUE(preferences.flag(7));
}

TEST_F(OptionsWindow, TheAutomationSwitchShowsWhereItsInterfaceOpensAndTurnsOnOk) {
    // Has to come before the window opens, as the box is shown or hidden according to the hook
    // that is installed by then. The switch starts off, so the first OK turns it on and the second
    // turns it off again.
    AutomationHook& hook = AutomationHook::install(false, "7.0");
    ASSERT_EQ(openLibraryOptionsWindow(library, preferences), 0);
    ASSERT_TRUE(window()->findChild(113)->isShown());
    EXPECT_EQ(window()->findChild(113)->text(), "Automation: report what is done in fields");
    EXPECT_FALSE(checked(113));
    clickControl(*window(), 113);
    clickOk(*window());
    EXPECT_TRUE(hook.automationSwitch());
    EXPECT_TRUE(hook.isOpen());

    ASSERT_EQ(openLibraryOptionsWindow(library, preferences), 0);
    EXPECT_TRUE(checked(113));
    clickControl(*window(), 113);
    clickOk(*window());
    EXPECT_FALSE(hook.automationSwitch());
    EXPECT_FALSE(hook.isOpen());

    // Without an interface the switch is not offered.
    AutomationHook::Texts none = AutomationHook::Texts::fromResources();
    // An empty text for "present" is what makes the hook count as having no interface. The hook is
    // installed anew with it, and the earlier reference is not used after that.
    none.present.clear();
    AutomationHook::install(false, "7.0", none);
    ASSERT_EQ(openLibraryOptionsWindow(library, preferences), 0);
    EXPECT_FALSE(window()->findChild(113)->isShown());
    clickCancel(*window());
    // The hook is global; left installed, it would make box 113 appear for tests that expect it
    // hidden.
    AutomationHook::uninstall();
}

TEST_F(OptionsWindow, ZoomingFontsIsOfferedOnlyWhileFieldsZoom) {
    // A recognisable old size: 1 must survive an OK while zooming is off, and the last OK, with
    // zooming on, must replace it by the current screen width.
    preferences.set(20, 1);
    preferences.set(21, 2);
    ASSERT_EQ(openLibraryOptionsWindow(library, preferences), 0);
    EXPECT_FALSE(enabled(112));
    clickControl(*window(), 111);
    EXPECT_TRUE(enabled(112));
    // The second click takes the first one back, so box 112 is disabled again and OK is clicked
    // with zooming off.
    clickControl(*window(), 111);
    EXPECT_FALSE(enabled(112));
    clickOk(*window());
    EXPECT_EQ(preferences.value(20), 1) << "the stored size is kept while fields do not zoom";

    ASSERT_EQ(openLibraryOptionsWindow(library, preferences), 0);
    clickControl(*window(), 111);
    clickControl(*window(), 112);
    clickOk(*window());
    EXPECT_TRUE(preferences.flag(19));
    EXPECT_TRUE(preferences.flag(22));
    EXPECT_EQ(preferences.value(20), Service<Desktop>::get().metrics().screenWidth);
}

TEST_F(OptionsWindow, UpperCaseNamesStayOffWhileNamesClash) {
    builtin_test::addFileClass(library, "Orders", {"amount", "AMOUNT"});
    ASSERT_EQ(openLibraryOptionsWindow(library, preferences), 0);
    EXPECT_TRUE(enabled(108));
    // Box 107 works the other way round from its preference: checked means that lower case is
    // allowed. Unchecking it asks for upper-case names, which OK then refuses because amount and
    // AMOUNT would become one name.
    clickControl(*window(), 107);
    EXPECT_FALSE(enabled(108)) << "keeping the case of new names needs lower-case names";
    clickOk(*window());
    EXPECT_FALSE(preferences.flag(name_preference::kUpperCaseNames));
    // The search minds case, so a trace line with only AMOUNT would not count; the spelling amount
    // has to be listed.
    bool listed = false;
    for (const TraceLine& line : devTools().traceLines())
        listed = listed || line.text.find("amount") != std::string::npos;
    EXPECT_TRUE(listed);
}

TEST_F(OptionsWindow, OpeningItForAnotherLibraryClosesTheFirst) {
    LibraryFile other{client};
    ASSERT_EQ(other.open((folder / "Other.df1").native(), {}, {.create = true}), DataFileError::None);
    LibraryPreferences otherPreferences;
    ASSERT_EQ(openLibraryOptionsWindow(library, preferences), 0);
    LibraryOptionsWindow* first = window();
    ASSERT_EQ(openLibraryOptionsWindow(library, preferences), 0);
    EXPECT_EQ(window(), first);
    ASSERT_EQ(openLibraryOptionsWindow(other, otherPreferences), 0);
    // The window of the first library goes away while the desk runs, so the new one is looked up
    // after this.
    desk.run();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->library(), &other);
    EXPECT_EQ(other.close(), DataFileError::None);
}

TEST_F(OptionsWindow, TheHelpOptionsApplyOnOkAndGoWithoutIt) {
    HelpManager& help = HelpManager::instance();
    // The help manager is shared by the whole process. Resetting it first makes the box start
    // unchecked, and the reset at the end keeps the shown help line from reaching later tests.
    help.reset();
    const auto helpWindow = [&] { return shown<HelpOptionsWindow>(HelpOptionsWindow::kWindowId); };
    ASSERT_EQ(openHelpOptionsWindow(&library), 0);
    ASSERT_NE(helpWindow(), nullptr);
    EXPECT_FALSE(fieldCheckState().isChecked(*helpWindow()->findChild(HelpOptionsWindow::kHelpShown)));
    clickControl(*helpWindow(), HelpOptionsWindow::kHelpShown);
    clickCancel(*helpWindow());
    EXPECT_EQ(helpWindow(), nullptr);
    EXPECT_FALSE(help.isHelpLineShown()) << "cancel stores nothing";

    ASSERT_EQ(openHelpOptionsWindow(&library), 0);
    clickControl(*helpWindow(), HelpOptionsWindow::kHelpShown);
    clickControl(*helpWindow(), HelpOptionsWindow::kSecondOption);
    clickOk(*helpWindow());
    EXPECT_EQ(helpWindow(), nullptr);
    EXPECT_TRUE(help.isHelpLineShown());
    EXPECT_TRUE(runtimeOptions().secondHelpOption);
    // This option is global too and is not part of the help manager, so it is put back separately.
    runtimeOptions().secondHelpOption = false;
    help.reset();
}

}  // namespace
}  // namespace pardo
