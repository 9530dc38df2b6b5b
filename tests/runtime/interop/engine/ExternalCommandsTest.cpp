/*
 * Runs small libraries, built from text, whose methods call the test externals, and compares what
 * the variables, alerts and resident routines hold afterwards. A test builds its library, queues a
 * method with run(), which drives the queue, and then reads class variables by name. Other tests
 * call the host, the resident message hook or the engine callback directly. The registries, the
 * loaded modules, the character maps and the execution state are reached through global functions
 * and outlive a test, so the fixture and its helpers put back what they touched.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/interop/DllRegistry.h"
#include "runtime/interop/EngineCallback.h"
#include "runtime/interop/engine/EngineInteropHost.h"
#include "runtime/interop/engine/ExternalCommands.h"
#include "runtime/interop/engine/ExternalFunctions.h"
#include "runtime/interop/engine/ResidentMessages.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/methods/scope/ExternalsRegistry.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/sql/SqlCursorList.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/methods/support/RecordedAlerts.h"
#include "tests/support/ClassMethods.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"

namespace pardo::interop {
namespace {

/// A library built from its text whose methods call the test externals through the method engine.
class ExternalCommands : public test::DataFileTest {
protected:
    ExternalCommands() {
        // A function-local static is initialised once per process, while the fixture is
        // constructed anew for each test, so the commands and externals are registered a single
        // time however many tests run.
        static const bool registered = [] {
            registerExternalCommands();
            registerMethodExecutionCommands();
            registerListCommands();
            registerExternals(QUELVANE_TEST_EXTERNALS);
            return true;
        }();
        (void)registered;
        // The thread that constructs the fixture is the one that runs the test body, so it is
        // named as the runtime's thread before a library is opened or a method runs.
        setRuntimeThread(std::this_thread::get_id());
        client.createContext();
        test::require(library.open(path.native(), {}, {.create = true}));
        // Execution state is global; a flag or break left by an earlier test would otherwise be
        // seen by the first method here.
        execution() = {};
    }
    ~ExternalCommands() override {
        // A destructor's body runs before the members are destroyed, so queued instances, which
        // point to the library, and loaded methods go while the library still exists.
        queue.clear();
        discardAllLoadedMethods();
        forgetResidentMessages();
    }

    /// The resident module stays loaded for the whole run; the next test hears only its own messages.
    static void forgetResidentMessages() {
        // A test that never loaded the routine has no module to ask, and this runs after every
        // test of the fixture, so a missing function, module or handle simply ends it.
        const DllFunction* resident = dllRegistry().findByExport("residentEntry");
        if (!resident || !resident->module || !resident->module->handle()) return;
        if (auto* forget = reinterpret_cast<void (*)()>(
                dlsym(reinterpret_cast<void*>(resident->module->handle()), "residentForget")))
            forget();
    }

    void build(const std::string& text) { test::buildLibraryText(library, text); }

    /// What a routine of the resident module has heard in this test, comma-separated, as its record tells.
    static std::string heard(const char* routine, const char* record) {
        // The two bracketed answers keep a module that is not loaded and a record function that is
        // not exported apart from a routine that has heard nothing. The text is copied into the
        // returned string, so a later message does not change it.
        const DllFunction* entry = dllRegistry().findByExport(routine);
        if (!entry || !entry->module || !entry->module->handle()) return "(not loaded)";
        auto* messages =
            reinterpret_cast<const char* (*)()>(dlsym(reinterpret_cast<void*>(entry->module->handle()), record));
        return messages ? messages() : "(no record)";
    }
    static std::string residentMessages() { return heard("residentEntry", "residentMessages"); }
    static std::string quietMessages() { return heard("quietEntry", "quietMessages"); }

    void run(std::string_view className, int32_t method = 0) {
        // A failed ASSERT returns only from this helper, not from the test that called it, and
        // m_class then keeps the class of the run before.
        const auto found = library.findClass(className, {.includeOrdinary = true, .includeAll = true});
        ASSERT_TRUE(found);
        queue.postFront(std::make_unique<MethodInstance>(&library, found->number, method));
        runMethodQueue(queue);
        // Set last, so that classText() reads the variables of the class that ran most recently. A
        // test therefore calls run() before it reads anything by name.
        m_class = found->number;
    }

    std::string classText(std::string_view name) {
        // An absent value reads as empty text, so an expectation of "" does not tell an empty
        // variable from one that gave no value.
        return test::classVariableText(library, m_class, name).value_or("");
    }

    // The order of these members matters: the library and the services are built on the client
    // that the server hands out, and the host must exist before the scope that installs it.
    // Destruction runs the other way round, so the host is uninstalled before it goes.
    DataFileServer server;
    DataClient& client = server.connect();
    LibraryFile library{client};
    MethodEngineServices services{client};
    EngineInteropHost host;
    Service<InteropHost>::Scope installedHost{host};
    EventQueue queue;
    ClassNumber m_class = 0;
};

TEST_F(ExternalCommands, AreNamedInTheMethodLanguage) {
    // The name is asked for in lower case although the methods below write it as ReadWrite. The
    // ids found here are the numbers under which the externals are registered.
    const ExternalName* command = externalsRegistry().findCommand("readwrite");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->id, 101);
    ASSERT_NE(externalsRegistry().findFunction("Twice"), nullptr);
    EXPECT_EQ(externalsRegistry().findFunction("Twice")->id, 5);
}

TEST_F(ExternalCommands, ACommandReadsItsParametersAndWritesTheVariablePassed) {
    build(R"(class 5 Calls
    variables
        Class variable out (Character 30)
        Class variable flag (Long integer)
    method 0 0
        ReadWrite (21,'text',out)
        If flag true
            Calculate flag as 1
        End if
)");
    run("Calls");
    // The text is the second parameter followed by 42, twice the 21 passed first, so both the
    // number and the characters arrived, and the third parameter was written back to the variable.
    EXPECT_EQ(classText("out"), "text:42");
    EXPECT_EQ(classText("flag"), "1");
}

TEST_F(ExternalCommands, AListThatAnExternalFillsIsTheOneItNamesNotTheCurrentList) {
    build(R"(library variables
    Library variable filled (List)
    Library variable other (List)
    Library variable number (Long integer)
    Library variable word (Character 20)
class 5 Lists
    method 0 0
        Set current list filled
        Define list {number,word}
        Set current list other
        Define list {word}
        FillList (filled,3)
)");
    run("Lists");
    // Uses m_class, so it has to follow run(). The list names are then looked up as a method of
    // that class would see them.
    const MethodScope classScope(&library, m_class, 0);
    const auto rowsOf = [&](std::string_view name) {
        const auto item = itemNames().findItemByName(classScope.itemScope(), name, {});
        Value value;
        if (item) currentItems().getItemValue(*item, DataType::List, kNoSubtype, value);
        const ListValue* list = value.heldList();
        // An item without a list gives -1, which keeps it apart from a list that is defined but
        // has no rows, the 0 expected of "other".
        return list ? list->rowCount() : -1;
    };
    EXPECT_EQ(rowsOf("filled"), 3);
    EXPECT_EQ(rowsOf("other"), 0);
    EXPECT_EQ(classText("word"), "");  // the current list's column was left alone
}

TEST_F(ExternalCommands, AnExternalAddsToTheCounterOfTheOpenWorkingMessage) {
    build(R"(class 5 Counting
    method 0 0
        Count (5)
        Count (-2)
)");
    run("Counting");  // nothing is open: nothing counts
    // Only the second run finds a message to count in: 5 - 2 leaves 3. Had the first run been
    // remembered, its 3 would have been added as well.
    workingMessage().open({.withCounter = true}, 0, "working");
    run("Counting");
    EXPECT_EQ(workingMessage().count(), 3);
    // The working message is global, so it is closed here rather than left counting for the next
    // test.
    workingMessage().close();
}

TEST_F(ExternalCommands, ALibraryFunctionIsCalledByLibraryAndName) {
    build(R"(class 5 Calls
    variables
        Class variable out (Character 30)
        Class variable flag (Long integer)
        Class variable missing (Long integer)
    method 0 0
        Call library routine {testcommands/plaincall(out)}
        If flag true
            Calculate flag as 1
        End if
        Calculate missing as 1
        Call library routine {testcommands/extmain}
        If flag true
            Calculate missing as 0
        End if
)");
    run("Calls");
    EXPECT_EQ(classText("out"), "called by name");
    EXPECT_EQ(classText("flag"), "1");
    // The variable starts at 1 and is set to 0 only when the flag is true. The call before left
    // the flag true, so a 1 here means that the failed call cleared it.
    EXPECT_EQ(classText("missing"), "1");  // the text is upper-cased, and the export is looked up as written
}

TEST_F(ExternalCommands, AnExternalFunctionInACalculationGivesItsResult) {
    // Calculations reach external functions through the installed evaluation host, which the
    // fixture does not provide, so the scope has to last until the method has run.
    ExternalFunctionsHost functions;
    const Service<EvaluationHost>::Scope installed(functions);
    build(R"(class 5 Calls
    variables
        Class variable out (Character 30)
        Class variable half (Long integer)
        Class variable input (Character 30) = "ab"
    method 0 0
        Calculate out as con(Twice(input),'!')
        Calculate half as Halve(10)+1
)");
    run("Calls");
    // Twice turns "ab" into "abab" before the mark is joined on, and Halve gives 5 for 10, to
    // which the calculation adds 1. Both results are thus used inside a larger expression, as text
    // and as a number.
    EXPECT_EQ(classText("out"), "abab!");
    EXPECT_EQ(classText("half"), "6");
}

TEST_F(ExternalCommands, AResidentRoutineHearsMessageZeroOnce) {
    build(R"(class 5 Calls
    variables
        Class variable first (Long integer)
        Class variable second (Long integer)
    method 0 0
        Load resident library routine {residentEntry}
        If flag true
            Calculate first as 1
        End if
        Unload resident library routines {residentEntry}
        Load resident library routine {residentEntry}
        Calculate second as 1
        Load resident library routine {residentEntry}
        If flag true
            Calculate second as 0
        End if
)");
    run("Calls");
    EXPECT_EQ(classText("first"), "1");
    // Stays 1 because loading a routine that is already loaded leaves the flag false; a true flag
    // would have set it to 0.
    EXPECT_EQ(classText("second"), "1");
    const DllFunction* resident = dllRegistry().findByExport("residentEntry");
    ASSERT_NE(resident, nullptr);
    EXPECT_TRUE(resident->initialised);
    EXPECT_NE(lastEntryAddress(), nullptr);
    unloadExternals(false);  // as a library closes
    EXPECT_FALSE(resident->initialised);
    EXPECT_EQ(lastEntryAddress(), nullptr);  // field 201 no longer names an entry that was unloaded
    // Load and unload give 0 and 2, the load after it gives another 0, the repeated load gives
    // nothing, and unloadExternals gives the last 2. The module itself is still loaded, so its
    // record can be read.
    EXPECT_EQ(residentMessages(), "0,2,0,2");
}

TEST_F(ExternalCommands, ALoadedResidentRoutineSeesWindowMessagesFirstAndTakesTheOnesItSets) {
    build(R"(class 5 Calls
    method 1 1
        Load resident library routine {residentEntry}
    method 2 2
        Unload resident library routines {residentEntry}
)");
    ResidentMessageHook hook;
    // The turn travels as an unsigned value, so a backward notch is cast on the way in; the record
    // at the end shows -120 again, so the sign survives the trip.
    const auto wheel = [](int32_t turn) {
        return Message{.kind = MessageKind::Wheel, .value = static_cast<uint32_t>(turn)};
    };
    constexpr int32_t kNotch = 120;
    EXPECT_FALSE(hook.takeMessage(wheel(-kNotch)));  // nothing resident is loaded
    run("Calls", 1);
    // The same routine hears both turns but takes only the backward one, so the hook's answer
    // depends on what the routine sets and not merely on its being loaded.
    EXPECT_FALSE(hook.takeMessage(wheel(kNotch)));
    EXPECT_TRUE(hook.takeMessage(wheel(-kNotch)));
    EXPECT_FALSE(hook.takeMessage(Message{.kind = MessageKind::Command}));  // not a message that externals know
    run("Calls", 2);
    EXPECT_FALSE(hook.takeMessage(wheel(-kNotch)));
    EXPECT_FALSE(externalsLoaded());  // the message reached no routine

    const std::string wheelNumber = std::to_string(static_cast<int>(external::WindowMessage::Wheel));
    // Only the two turns made between load and unload are recorded: the first wheel came too
    // early, the last too late, and the command has no number for externals.
    EXPECT_EQ(residentMessages(), "0," + wheelNumber + ":120," + wheelNumber + ":-120,2");
}

TEST_F(ExternalCommands, EveryResidentRoutineHearsEachMessageAndOneThatAsksToGoIsUnloadedAfterItsCall) {
    build(R"(class 5 Calls
    method 1 1
        Load resident library routine {residentEntry}
        Load resident library routine {quietEntry}
    method 2 2
        Unload resident library routines {quietEntry}
)");
    ResidentMessageHook hook;
    run("Calls", 1);
    const DllFunction* resident = dllRegistry().findByExport("residentEntry");
    const DllFunction* quiet = dllRegistry().findByExport("quietEntry");
    ASSERT_TRUE(resident && quiet);
    constexpr int32_t kNotch = 120;
    // The backward turn is cast because braces refuse a negative constant for an unsigned field;
    // the forward 120 fits and needs no cast. The resident routine takes this message, yet the
    // quiet one still hears it.
    EXPECT_TRUE(hook.takeMessage(Message{.kind = MessageKind::Wheel, .value = static_cast<uint32_t>(-kNotch)}));
    EXPECT_FALSE(hook.takeMessage(Message{.kind = MessageKind::Wheel, .value = kNotch}));
    EXPECT_EQ(resident->loadCount(), 1);  // hearing messages adds no loads
    EXPECT_EQ(quiet->loadCount(), 1);

    // The request to go is honoured only after the routine's call has returned, and the quiet
    // routine, which comes later in the loading order, must still receive this same message.
    EXPECT_FALSE(hook.takeMessage(Message{.kind = MessageKind::Timer}));  // the first asks to be unloaded
    EXPECT_FALSE(resident->initialised);
    EXPECT_TRUE(quiet->initialised);
    // The same turn was taken before; now the routine that took it is gone and the quiet one takes
    // nothing, so the hook lets it pass.
    EXPECT_FALSE(hook.takeMessage(Message{.kind = MessageKind::Wheel, .value = static_cast<uint32_t>(-kNotch)}));
    run("Calls", 2);

    const std::string wheel = std::to_string(static_cast<int>(external::WindowMessage::Wheel));
    const std::string timer = std::to_string(static_cast<int>(external::WindowMessage::Timer));
    // The timer is followed directly by the 2 of the unload, and the last wheel is missing. The
    // quiet record has three wheels around the timer, and its own 2 comes only from the second
    // method.
    EXPECT_EQ(residentMessages(), "0," + wheel + ":-120," + wheel + ":120," + timer + ":0,2");
    EXPECT_EQ(quietMessages(), "0," + wheel + "," + wheel + "," + timer + "," + wheel + ",2");
}

TEST_F(ExternalCommands, ALoadInsideAReversibleBlockIsUndoneWhenTheMethodEnds) {
    build(R"(class 5 Calls
    method 0 0
        Begin reversible block
            Load resident library routine {residentEntry}
        End reversible block
)");
    run("Calls");
    const DllFunction* resident = dllRegistry().findByExport("residentEntry");
    ASSERT_NE(resident, nullptr);
    EXPECT_FALSE(resident->initialised);
    // The 0 shows that the load really happened inside the block, and the 2 that undoing it went
    // through the normal unload call.
    EXPECT_EQ(residentMessages(), "0,2");
}

TEST_F(ExternalCommands, AnExternalShowsTheRuntimesMessage) {
    // The recorder stands in for the alert presenter while the scope lasts, so the message is kept
    // as text and no dialog waits for an answer.
    test::RecordedAlerts alerts;
    const Service<AlertPresenter>::Scope scripted(alerts);
    build(R"(class 5 Calls
    method 0 0
        Say ('Hello from outside')
)");
    run("Calls");
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"Hello from outside"});
}

TEST_F(ExternalCommands, ACommandWhoseParameterDoesNotConvertDoesNotRun) {
    test::RecordedAlerts alerts;
    const Service<AlertPresenter>::Scope scripted(alerts);
    constexpr int kOkMessage = 140;
    // The square brackets hold expressions that cannot be read, such as an unclosed con( or an
    // operator without its right side. The command must fail before it runs, so the recorder stays
    // empty until the plain text is shown.
    for (const char* bad : {"a [)]", "a [1 2 3)]", "a [,,]", "a [\"]", "a [con(]", "a [1+*]"})
        EXPECT_FALSE(host.runDerivedCommand({kOkMessage, {bad}, {}})) << bad;
    EXPECT_TRUE(alerts.texts.empty());
    host.runDerivedCommand({kOkMessage, {"Plain words"}, {}});
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"Plain words"});
}

TEST_F(ExternalCommands, MethodTextOfAnExternalRunsToItsEndInTheLibraryOfTheCaller) {
    build(R"(library variables
    Library variable done (Character 30)
class 5 Calls
    method 0 0
        Quit method
)");
    CallFrame frame;
    frame.scope.library = &library;
    // The callback finds the caller's library through the top call frame. The frame is a local
    // variable, so it has to be popped before the test ends.
    ASSERT_TRUE(callFrames().pushFrame(&frame));
    const auto script = [](std::string_view text, char* message) {
        // The callback takes its text with the length in the first byte, so a text may hold at
        // most 255 characters. The string is a local that lives until the call has returned.
        const std::string lengthText = std::string(1, static_cast<char>(text.size())) + std::string(text);
        return engineCallback(static_cast<int32_t>(external::Op::DoScript),
                              reinterpret_cast<intptr_t>(lengthText.data()), reinterpret_cast<intptr_t>(message), 0, 0,
                              0);
    };
    // The starting text makes a write visible: success leaves it alone, while a text that does not
    // compile answers -1 and replaces it with a message that ends within the 256 bytes.
    char message[256] = "untouched";
    EXPECT_EQ(script("Calculate done as 'by text'", message), 0);
    EXPECT_STREQ(message, "untouched");
    EXPECT_EQ(script("Calculate done as con(", message), -1);
    EXPECT_STRNE(message, "untouched");
    EXPECT_LT(std::strlen(message), sizeof message);
    callFrames().popFrame();
    Value value;
    const auto item = itemNames().findItemByName({.library = &library}, "done", {});
    ASSERT_TRUE(item);
    currentItems().getItemValue(*item, DataType::Character, kNoSubtype, value);
    EXPECT_EQ(value.toText().view(), "by text");
}

/// A program folder whose map folder holds the set "swap": its outbound map turns "r" into "R", its inbound map "O"
/// into "0". The runtime's own outbound map turns "R" into "Q" and its inbound map "o" into "O", so that the order in
/// which the maps apply shows in what comes out.
class SwapMaps : public Host {
public:
    SwapMaps() {
        // The file ending in .in supplies the map for outgoing text and the one ending in .out the
        // map for incoming text, as the results of the conversion test show.
        test::writeFile(m_folder / "charmaps/swap.in", mapFile('r', 'R'));
        test::writeFile(m_folder / "charmaps/swap.out", mapFile('O', '0'));
    }
    /// After the library is built: its literals would pass the runtime's inbound map.
    void loadRuntimeMaps() {
        outboundMap().setTable(1, table('R', 'Q'));
        inboundMap().setTable(1, table('o', 'O'));
    }
    ~SwapMaps() override {
        // Both runtime maps and the SQL cursors are global; without this, later tests would read
        // and write text through the changed tables. The body runs before the temporary folder is
        // removed.
        outboundMap().reset();
        inboundMap().reset();
        sql::sqlCursors().closeAllSqlSessions();
    }
    std::filesystem::path programFolder() const override { return m_folder.path(); }

private:
    static CharTable table(char from, char to) {
        // Starts from the identity table, so exactly one character changes and each replaced
        // letter in a result can be traced to one map.
        CharTable changed = identityTable();
        changed[static_cast<uint8_t>(from)] = static_cast<uint8_t>(to);
        return changed;
    }
    /// A map file without a description.
    static std::string mapFile(char from, char to) {
        const CharTable changed = table(from, to);
        // The braces build a string of two zero bytes; a literal passed as a plain character
        // pointer would end at the first zero. The complete table follows in character order.
        return std::string{'\0', '\0'} + std::string(changed.begin(), changed.end());
    }

    test::TempDir m_folder;
};

TEST_F(ExternalCommands, AnExternalConvertsTextThroughTheCursorsMapsAndTheRuntimes) {
    SwapMaps maps;
    // Declared after the maps, so the host is uninstalled first and the maps are reset afterwards.
    const Service<Host>::Scope installedMaps(maps);
    build(R"(class 5 Calls
    variables
        Class variable out (Character 30)
        Class variable in (Character 30)
        Class variable other (Character 30)
        Class variable outAnswer (Long integer)
        Class variable inAnswer (Long integer)
        Class variable otherAnswer (Long integer)
    method 0 0
        Calculate out as 'error'
        Calculate in as 'error'
        Calculate other as 'error'
        Convert (1,out,outAnswer)
        Convert (2,in,inAnswer)
        Convert (3,other,otherAnswer)
)");
    maps.loadRuntimeMaps();
    run("Calls");
    EXPECT_EQ(classText("outAnswer"), "-2");  // no SQL cursor yet
    // Without a cursor the variable keeps the text that the method gave it. The method sets all
    // three texts anew on each run, so the second run starts from "error" too.
    EXPECT_EQ(classText("out"), "error");

    ASSERT_EQ(sql::sqlCursors().selectSqlCursor(false, "MAPPED", false), 0);
    ASSERT_TRUE(sql::sqlCursors().selected()->loadCharMaps("swap"));
    run("Calls");
    EXPECT_EQ(classText("outAnswer"), "0");
    // "error" becomes "eRRoR" by the cursor's map and then "eQQoQ" by the runtime's. In the
    // opposite order the runtime's map would find no "R" and the result would stay "eRRoR".
    EXPECT_EQ(classText("out"), "eQQoQ");  // the cursor's map, then the runtime's
    EXPECT_EQ(classText("inAnswer"), "0");
    // "error" becomes "errOr" and then "err0r"; the other way round it would stop at "errOr".
    EXPECT_EQ(classText("in"), "err0r");  // the runtime's map, then the cursor's
    EXPECT_EQ(classText("otherAnswer"), "-3");
    EXPECT_EQ(classText("other"), "error");
}

TEST(StartupLibraries, AreTheLibraryFilesOfTheFolderInTheOrderOfTheirNames) {
    const test::TempDir folder;
    // Each temporary stream creates an empty file. "b.lbs" is made before "A.LBS", and the other
    // names lack the ending: "lbs" has no dot and "c.lbs.bak" ends in something else.
    for (const char* name : {"b.lbs", "A.LBS", "notes.txt", "lbs", "c.lbs.bak"}) std::ofstream(folder.path() / name);
    // A directory with the right ending must not be taken for a library.
    std::filesystem::create_directory(folder.path() / "d.lbs");
    EXPECT_EQ(startupLibraries(folder.path()),
              (std::vector<std::filesystem::path>{folder.path() / "A.LBS", folder.path() / "b.lbs"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(startupLibraries(folder.path() / "absent").empty());
}

}  // namespace
}  // namespace pardo::interop
