#include <gtest/gtest.h>

#include <string>

#include "../../livewindows/NotationTestbed.h"
#include "base/protocol/ExternalProtocol.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/interop/CallFrame.h"
#include "runtime/interop/engine/DdeLinks.h"
#include "runtime/interop/engine/EngineInteropHost.h"
#include "runtime/interop/engine/ExternalCommands.h"
#include "runtime/library/classes/ClassCache.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/windows/WindowInstance.h"
#include "tests/support/LibraryText.h"

namespace pardo::interop {
namespace {

/// An application on the offscreen desk whose methods call the test externals, with the notation and the program's
/// interop host serving them.
class EngineHost : public NotationTestbed {
protected:
    explicit EngineHost(kit::Desk::Road road = kit::Desk::Road::Desktop) : NotationTestbed(road) {
        static const bool registered = [] {
            registerExternalCommands();
            registerListCommands();
            registerExternals(QUELVANE_TEST_EXTERNALS);
            return true;
        }();
        (void)registered;
    }

    /// The method language knows the test externals' names only in this process, so the library is built here.
    void open(const std::string& text) {
        const std::filesystem::path built = folder / "app.lbs";
        {
            LibraryFile building(dataClient());
            ASSERT_EQ(building.open(built.native(), {}, {.create = true}), DataFileError::None);
            test::buildLibraryText(building, text);
            (void)building.close();
        }
        openBuiltLibrary(built);
    }

    EngineInteropHost host;
    Service<InteropHost>::Scope installedHost{host};
};

const std::string kWindows = R"(library variables
    Library variable main (Character 30)
    Library variable front (Character 30)
    Library variable result (Character 30)
class 2 Front
    item 1 10 10 20 100
class 5 Start
    method 1 1
        Windows (main,front)
    method 2 2
        Open window {Front}
        Windows (main,front)
)";

TEST_F(EngineHost, EntriesReceiveTheMainWindowAndTheActiveWindow) {
    open(kWindows);
    runMethod("Start", 1);
    EXPECT_EQ(variable("Start", "main"), std::to_string(::external::kMainWindow));
    EXPECT_EQ(variable("Start", "front"), "0");

    runMethod("Start", 2);
    const NativeWindow* front = top().nativeWindow();
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(pardo::frontWindow(), front);
    EXPECT_EQ(variable("Start", "front"), std::to_string(front->handle()));
    EXPECT_NE(front->handle(), 0u);
}

TEST_F(EngineHost, AnEntryCalledOutsideAMethodWorksInTheCurrentLibrary) {
    open(kWindows);
    EXPECT_EQ(host.scope().library, library);
    CallFrame frame;
    frame.scope = {.library = library, .methodWord = 1};
    ASSERT_TRUE(callFrames().pushFrame(&frame));
    EXPECT_EQ(host.scope(), frame.scope);
    callFrames().popFrame();
}

const std::string kPaths = R"(library variables
    Library variable rows (List)
    Library variable word (Character 20)
    Library variable result (Character 200)
    Library variable expected (Character 200)
    Library variable missing (Character 30)
    Library variable written (Character 30)
class 5 Start
    method 1 1
        Set current list rows
        Define list {word}
        Add line to list {('a')}
        Add line to list {('b')}
        Add line to list {('c')}
        Calculate rows.$currentline as 2
        Named ('rows','$currentline',result)
        Named ('rows','$nonesuch',missing)
        Named ('rows','$line',written)
        Named ('word','$line',expected)
    method 2 2
        Named ('$cclass','$name',result)
        Calculate expected as $cclass.$name
    method 3 3
        SetNamed ('rows','$linemax','10')
        SetNamed ('rows','$nonesuch','7')
        Calculate written as con(rows.$linemax,'/',rows.$linecount)
)";

TEST_F(EngineHost, ANotationPathBelowAnItemIsReadAndWritten) {
    open(kPaths);
    runMethod("Start", 1);
    EXPECT_EQ(variable("Start", "result"), "2");
    EXPECT_EQ(variable("Start", "missing"), "#???");
    EXPECT_EQ(variable("Start", "written"), "2");      // the name by which externals read the current line
    EXPECT_EQ(variable("Start", "expected"), "#???");  // an item that holds no list has no line

    runMethod("Start", 2);
    EXPECT_FALSE(variable("Start", "expected").empty());
    EXPECT_EQ(variable("Start", "result"), variable("Start", "expected"));

    runMethod("Start", 3);
    EXPECT_EQ(variable("Start", "written"), "10/3");  // a path that names nothing changed nothing
}

TEST_F(EngineHost, ABreakTypedBehindOtherKeysWhileAnEntryHoldsTheInterfaceIsPendingWhenTheEntryLetsItRun) {
    open(R"(class 5 Start
    method 1 1
        Pending ()
)");
    constexpr int kCancelKey = 0x03;
    constexpr int kControlKey = 0x11;
    constexpr uint64_t kTyping = 500;  // milliseconds
    execution().breakPending = false;
    runMethod("Start", 1);
    EXPECT_FALSE(execution().breakPending);

    // Typed ahead while the entry runs: none of it is taken until the entry lets the interface run.
    desk.type("ab");
    desk.key(kControlKey);
    desk.key(kCancelKey);
    desk.clock.advance(kTyping);
    runMethod("Start", 1);
    desk.key(kCancelKey, 0, false);
    desk.key(kControlKey, 0, false);
    EXPECT_TRUE(execution().breakPending) << "the break behind the typed keys";
    execution().breakPending = false;
}

/// The temporary classes of a library, which live only while they are loaded.
size_t temporaryClasses(const Library& library) {
    return classCache()
        .keysWhere([&](ClassRef key, const ClassCache::Entry&) {
            return key.library == &library && Library::isTemporaryClass(key.number);
        })
        .size();
}

/// Each text that a client has executed runs in a temporary class of its own, which goes once its method has run,
/// also when the method ends in an error.
TEST_F(EngineHost, TextsThatADdeClientExecutesLeaveNoClassBehind) {
    open(R"(library variables
    Library variable count (Long integer) = 0
class 5 Start
)");
    DdeLinks links;
    const size_t classes = temporaryClasses(*library);
    constexpr int kExecutes = 1000;
    for (int execute = 0; execute < kExecutes; ++execute) {
        const char* text = execute % 2 == 0 ? "Calculate count as count+1" : "Open window Nowhere";
        ASSERT_TRUE(links.queueMethodText(library, text)) << execute;
        runQueuedMethods();
        links.serveWaiting();
    }
    EXPECT_EQ(variable("Start", "count"), std::to_string(kExecutes / 2));
    EXPECT_EQ(temporaryClasses(*library), classes);
    EXPECT_FALSE(links.queueMethodText(library, "No such command"));
    EXPECT_EQ(temporaryClasses(*library), classes);
}

}  // namespace
}  // namespace pardo::interop
