/*
 * Runs toolbar commands from a method and checks the toolbar manager that they act on. Each test
 * passes its command lines to run, which builds them into class Tools together with a toolbar
 * named Editing, posts the method and runs the queue. The commands name the class, while the tests
 * look the toolbar up by its own name.
 */
#include "runtime/shell/toolbars/ToolbarCommands.h"

#include <gtest/gtest.h>

#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/LoadedMethod.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/methods/support/UnhandledErrors.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

using enum ToolbarPosition;

/// A method runs the toolbar commands against the toolbar that class Tools describes.
class ToolbarCommands : public test::DataFileTest {
protected:
    ToolbarCommands() {
        client.createContext();
        registerToolbarCommands();
        test::require(library.open(path.native(), {}, {.create = true}));
    }
    ~ToolbarCommands() override {
        // The body runs before the members are destroyed, so queued and loaded methods go while
        // the library still exists.
        methodQueue().clear();
        discardAllLoadedMethods();
    }

    void run(const std::string& lines) {
        // The lines are pasted in as they are: they need the indent of a method's commands and a
        // line break at the end, or the toolbar line would join the last command.
        test::buildLibraryText(library,
                               "class 5 Tools\n"
                               "    method 0 0\n" +
                                   lines +
                                   "    toolbar 1 1 0 Editing\n"
                                   "        2 12 0 24 count | Count | | 11005 |\n");
        const auto tools = library.findClass("Tools", {});
        // A failure leaves run only; the calling test goes on with its own checks.
        ASSERT_TRUE(tools);
        methodQueue().postFront(std::make_unique<MethodInstance>(&library, tools->number, 0));
        Service<MethodQueueHooks>::get().run(methodQueue());
    }

    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    MethodExecutionServices engine;
    test::UnhandledErrors reports;
    Service<MethodQueueHost>::Scope installedReports{reports};
    LibraryFile library{client};
    ToolbarHost quiet;
    Service<ToolbarHost>::Scope hosting{quiet};
    // The scope below makes this the manager that the commands find, and a new one for each test
    // keeps toolbars from carrying over.
    ToolbarManager manager;
    Service<ToolbarManager>::Scope managing{manager};
};

TEST_F(ToolbarCommands, ShowDocksAndInstallAndRemoveClassToolbars) {
    // The numbers choose the area: 3 is Left and 2 is Bottom. Only the left one asks for large
    // buttons, which shows that the option stays with its area.
    run("        Show docking area (Large buttons) {3}\n"
        "        Show docking area {2}\n"
        "        Install toolbar {Tools/3}\n");
    EXPECT_TRUE(manager.dock(Left).isVisible());
    EXPECT_TRUE(manager.dock(Left).largeButtons());
    EXPECT_FALSE(manager.dock(Bottom).largeButtons());
    ASSERT_TRUE(manager.findToolbarByName("Editing"));
    EXPECT_EQ(manager.findToolbarByName("Editing")->container(), &manager.dock(Left));
    EXPECT_TRUE(execution().commandFlag);
    EXPECT_EQ(reports.errors, "");
}

TEST_F(ToolbarCommands, RemoveAndHide) {
    run("        Install toolbar {Tools}\n"
        "        Remove toolbar {Tools}\n"
        "        Show docking area {1}\n"
        "        Hide docking area {1}\n");
    EXPECT_FALSE(manager.findToolbarByName("Editing"));
    EXPECT_FALSE(manager.dock(Top).isVisible());
}

TEST_F(ToolbarCommands, AClassThatIsNoMenuOrWindowIsAnError) {
    run("        Install toolbar {Nothing}\n");
    EXPECT_FALSE(manager.findToolbarByName("Editing"));
    // The space after the number keeps a longer number that begins with the same digits from
    // matching.
    EXPECT_NE(reports.errors.find("8114 "), std::string::npos) << reports.errors;
    EXPECT_NE(reports.errors.find("There is no menu or window class of that name."), std::string::npos);
}

}  // namespace
}  // namespace pardo
