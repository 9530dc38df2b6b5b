/*
 * Builds small class libraries from text, runs their methods through an event queue and checks the
 * traces they leave. A test on the fixture calls build(), posts a method instance with run(), then
 * compares the recorded lines in ran, the reported error numbers and the values of class
 * variables. Probe commands in the command table write those records and steer the flag, which
 * lives with other switches in the state that execution() returns. That state, the error handler
 * lists, the loaded methods and the method queue are shared by the process, so the fixture or the
 * test resets what it relies on before running.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/Display.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/ApplicationCommands.h"
#include "runtime/methods/execution/Assignment.h"
#include "runtime/methods/execution/ClipboardCommands.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/EngineTrace.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/FieldRedisplay.h"
#include "runtime/methods/execution/MethodCallEvent.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/methods/execution/QueuedInput.h"
#include "runtime/methods/execution/SequenceLog.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/ScreenObject.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/methods/support/RecordedAlerts.h"
#include "tests/support/ClassMethods.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

/// "Redraw" records where it ran; "Redraw lists" with its first option sets the flag and without clears it, and
/// with its second option fails with kProbeError while the flag is clear. Tests see the order of lines through them.
constexpr CommandNumber kRecord = 220;
// The texts reach the probe by its command name "Redraw lists": the option "All windows" is tested
// as option 1 and "All lists" as option 2. A line such as "Redraw lists (All lists)" therefore
// fails or passes by the flag and leaves the flag as it was.
constexpr CommandNumber kProbe = 223;
constexpr int16_t kProbeError = 8999;

// One executed "Redraw": the number of its method and its line within that method. Lines count
// from 1 at the first command, and declarations of parameters and local variables are not counted,
// so {0, 3} is the third command line of method 0. The defaulted comparison lets a test compare a
// whole run with one expected vector.
struct Ran {
    int method;
    int line;
    bool operator==(const Ran&) const = default;
};
// A namespace variable because command handlers are plain functions with no link to the fixture.
// The constructor of the fixture empties it; a test that runs several cases has to clear it
// between them, or the records of earlier cases stay in front.
std::vector<Ran> ran;

// Without a method instance in the scope the record is {-1, 0}. No expected vector contains that
// pair, so a command that ran outside a method shows up as a mismatch and not as a crash.
int16_t record(CommandLine& /*line*/, const ItemScope& scope) {
    const MethodInstance* instance = MethodInstance::fromScope(scope);
    ran.push_back({instance ? instance->methodNumber() : -1, instance ? instance->runningLine() : 0});
    return result_code::kGoOn;
}

// Option 2 is tested first, so a line that carries it reads the flag and does not write it. For
// the other forms the flag becomes the state of option 1, which is why plain "Redraw lists" clears
// it. The error number is returned as the result of the handler; the engine turns it into a failed
// line.
int16_t probe(CommandLine& line, const ItemScope& /*scope*/) {
    if (line.testOption(2)) return execution().commandFlag ? result_code::kGoOn : kProbeError;
    execution().commandFlag = line.testOption(1);
    return result_code::kGoOn;
}

/// "Clear control method" runs method 9 of its class to its end, from inside its line, as an external would.
constexpr CommandNumber kRunNested = 88;
// The texts that use "Clear control method" must declare a method with this number, as classes
// Nested and Raises do with "method 9 9".
constexpr int kNestedMethod = 9;
// Holds what the last nested run returned, and -1 as long as none has returned. The fixture does
// not reset it, so a test should read it only after a nested run of its own.
int32_t nestedOutcome = -1;

// Runs another method to its end while the calling line is still on the C++ stack. The reference
// to the new instance is taken before the pointer is moved, because the queue owns the instance
// afterwards and the pointer is then empty. Library, class and queue are read from the caller up
// front: once runUntil() has run other lines, the caller may have been deleted by them, so the
// code after that call touches just a namespace variable.
int16_t runNested(CommandLine& /*line*/, const ItemScope& scope) {
    MethodInstance* caller = MethodInstance::fromScope(scope);
    auto inner = std::make_unique<MethodInstance>(caller->library(), caller->classNumber(), kNestedMethod);
    MethodInstance& target = *inner;
    EventQueue& queue = *caller->queue();
    queue.postFront(std::move(inner));
    nestedOutcome = runUntil(queue, target, nullptr);
    return result_code::kGoOn;  // the caller may be gone: its loop finds out without touching it
}

// Binds the three probe functions to their numbers. The fixture registers this table after the
// engine's own families, so the texts can use ordinary command names for lines whose effect the
// tests control.
constexpr CommandRow kProbes[] = {
    {kRecord, kRecord, record}, {kProbe, kProbe, probe}, {kRunNested, kRunNested, runNested}};

/// Records the errors that no handler took, in place of ending the command.
class Reports : public MethodQueueHost {
public:
    // The message arrives as a view, so its text is copied into a string of its own; the view need
    // not outlive the call.
    void reportError(int32_t number, std::string_view message) override {
        errors.push_back(number);
        messages.emplace_back(message);
    }
    // An error and its message are added together and share an index. Tests with several cases
    // clear the numbers alone, so after such a clear the two vectors no longer line up, and a
    // message should be looked up by index just in tests that run without clearing.
    std::vector<int32_t> errors;
    std::vector<std::string> messages;
};

// Gives a test an open library, a queue and a host that collects errors. The library is a new file
// for the test, while execution(), the handler lists and the loaded methods belong to the process;
// construction and destruction put those back so that tests can run in any order.
class Execution : public test::DataFileTest {
protected:
    Execution() {
        // The initialiser of a function-local static runs once per process, so the command
        // families are registered for the first test on this fixture and not again. What follows
        // it in the constructor runs for each test.
        static const bool registered = [] {
            registerMethodExecutionCommands();
            registerListCommands();
            command_table::registerFamily(kProbes);
            return true;
        }();
        (void)registered;
        // The client gets its context before the library file is opened through it. After that
        // come the resets: an error handler or a flag such as breakCancels left behind by an
        // earlier test would change how this one runs.
        client.createContext();
        test::require(library.open(path.native(), {}, {.create = true}));
        ran.clear();
        execution() = {};
        globalErrorHandlers().clear();
        activeErrorHandlers().clear();
        errorHandlingEnabled() = false;
    }
    // The body runs before the members are destroyed. Instances still waiting in the queue, for
    // example after a reported error, go first, then the loaded methods, and both therefore go
    // while the library they came from is still open.
    ~Execution() override {
        queue.clear();
        discardAllLoadedMethods();
    }

    // Can be called more than once in a test: classes of other names are added to the same
    // library. Tests with several cases use this by giving each case a class name of its own, such
    // as Loops1, Loops2.
    void build(const std::string& text) { test::buildLibraryText(library, text); }

    // Records a failure and returns 0 if the class is not found, so the test goes on and reports
    // its other expectations too. The name is streamed into the failure to show which class was
    // missing.
    ClassNumber classNumber(std::string_view name) {
        const auto found = library.findClass(name, {.includeOrdinary = true, .includeAll = true});
        EXPECT_TRUE(found) << name;
        return found ? found->number : 0;
    }

    /// Runs method `method` of the class through the queue, as the main loop would.
    void run(std::string_view className, int method) {
        // The queue takes ownership of the instance. runMethodQueue() returns when the run ends,
        // which need not mean that the queue is empty: after a menu command the calling method is
        // still there, waiting for its next line. Tests that care check queue.isEmpty() or clear
        // the queue themselves.
        queue.postFront(std::make_unique<MethodInstance>(&library, classNumber(className), method));
        runMethodQueue(queue);
    }

    /// The value of a class variable as text.
    std::string classText(std::string_view className, std::string_view name) {
        // A variable that cannot be found reads as the empty text, the same as one that holds
        // nothing. An expectation of "" therefore does not show that the variable exists; pair it
        // with one on a non-empty value where that matters.
        return test::classVariableText(library, classNumber(className), name).value_or("");
    }

    // The order of these members matters. The client comes from the server, the library and the
    // services are built on the client, and the scope refers to the reports declared before it.
    // Destruction goes the other way: the queue first, then the installed host, and the server
    // last of all.
    DataFileServer server;
    DataClient& client = server.connect();
    LibraryFile library{client};
    MethodEngineServices services{client};
    Reports reports;
    Service<MethodQueueHost>::Scope installedReports{reports};
    EventQueue queue;
};

// Runs without the fixture and needs no library, so it registers the engine's commands itself. Two
// answers are kept apart: a number that stands for no command gets noOpCommand, while a number of
// a known command whose family has no handler registered gets absentCommand.
TEST(CommandTable, SlotsServeTheCommandsOfTheTableOnly) {
    registerMethodExecutionCommands();
    const CommandHandler externals = commandHandler(51);
    EXPECT_EQ(commandHandler(510), externals) << "510 is the externals' slot";
    // Different numbers can share a slot, so a handler found for 1811 does not mean that the table
    // lists 1811. The comparison is with the handler of 51, which serves the externals as well.
    EXPECT_EQ(commandHandler(1811), externals) << "1811 lands on the slot of 510";
    for (const CommandNumber empty : {0, 27, 499, 1800, 1810, 600, 1799, 2001})
        EXPECT_EQ(commandHandler(empty), noOpCommand) << empty;
    EXPECT_EQ(commandHandler(2), absentCommand) << "a family that is not registered is absent";
    for (const CommandNumber absent : {125, 136, 138, 139, 148, 150}) EXPECT_EQ(commandHandler(absent), absentCommand);
    EXPECT_NE(commandHandler(20), absentCommand);
}

TEST_F(Execution, IfBranchesFollowTheFlag) {
    build(R"(class 5 Flow
    method 0 0
        Redraw lists (All windows)
        If flag true
            Redraw
        Else
            Redraw
        End if
        Redraw lists
        If flag true
            Redraw
        Else if flag true
            Redraw
        Else
            Redraw
        End if
        Redraw
)");
    run("Flow", 0);
    EXPECT_EQ(ran, (std::vector<Ran>{{0, 3}, {0, 13}, {0, 15}}));
    EXPECT_TRUE(reports.errors.empty());
}

TEST_F(Execution, TheFlagFalseFormsTakeTheirBranchOnAClearedFlag) {
    build(R"(class 5 Flow
    method 0 0
        Redraw lists
        If flag false
            Redraw
        End if
        If flag true
            Redraw
        Else if flag false
            Redraw
        End if
        Redraw lists (All windows)
        If flag false
            Redraw
        Else
            Redraw
        End if
        Repeat
            Redraw
            Redraw lists
        Until flag false
        While flag false
            Redraw
            Redraw lists (All windows)
        End while
        If canceled
            Redraw
        End if
)");
    run("Flow", 0);
    EXPECT_EQ(ran, (std::vector<Ran>{{0, 3}, {0, 8}, {0, 14}, {0, 17}, {0, 21}}));
    EXPECT_TRUE(reports.errors.empty());
}

TEST_F(Execution, LoopsBreakAndJumpToTheirStart) {
    build(R"(class 5 Flow
    method 0 0
        Redraw lists (All windows)
        While flag true
            Redraw
            Redraw lists
            Jump to start of loop
            Redraw
        End while
        Repeat
            Redraw
            Break to end of loop
            Redraw
        Until break
        Repeat
            Redraw
            Redraw lists (All windows)
        Until flag true
        Redraw
)");
    run("Flow", 0);
    EXPECT_EQ(ran, (std::vector<Ran>{{0, 3}, {0, 9}, {0, 14}, {0, 17}}));
    EXPECT_TRUE(reports.errors.empty());
}

/// Makes one list variable the current list, as the application does for the list commands.
class CurrentList : public ApplicationLayer {
public:
    ItemRef currentList() override { return list; }
    // Assigned anew for each case, since each case builds a class with its own list variable. It
    // refers to the variable, not to its rows, so the rows can be put in afterwards.
    ItemRef list;
};

TEST_F(Execution, EveryLoopKindBreaksAndJumpsToItsStart) {
    // Each loop records its second line twice: the first pass jumps back to the start, the second breaks out, and
    // the line after the loop records once. A loop that ignored either command would record more.
    struct Case {
        std::string_view open;
        std::string_view close;
    };
    const Case cases[] = {
        {"Repeat", "Until passes>=5"},
        {"While passes<5", "End while"},
        {"For i from 1 to 5 step 1", "End for"},
        {"For each line in list", "End for"},
    };
    constexpr int kListLines = 5;
    CurrentList application;
    const Service<ApplicationLayer>::Scope installed(application);
    int number = 0;
    for (const Case& c : cases) {
        ran.clear();
        // A new class name per case keeps the cases apart within one library, and with it the
        // variables start from their declared values, so passes is 0 again without a reset.
        const std::string name = fmt::format("Loops{}", ++number);
        build(fmt::format(R"(class 5 {}
    variables
        Class variable i (Long integer) = 0
        Class variable passes (Long integer) = 0
        Class variable lines (List)
    method 0 0
        {}
            Calculate passes as passes+1
            Redraw
            If passes=1
                Jump to start of loop
            End if
            Break to end of loop
            Redraw
        {}
        Redraw
)",
                          name, c.open, c.close));
        // A scope on the class gives access to its variables from outside a running method. The
        // list is filled through it because the text has no line that adds rows. The variable
        // takes ownership of the new list, and the rows need no columns, since the loop just
        // counts them.
        const MethodScope classScope(&library, classNumber(name), 0);
        const auto lines = itemNames().findItemByName(classScope.itemScope(), "lines", {});
        ASSERT_TRUE(lines) << c.open;
        application.list = *lines;
        auto list = std::make_unique<ListValue>();
        for (int line = 0; line < kListLines; ++line) ASSERT_EQ(list->appendRow(), ErrorCode::None);
        currentItems().itemValuePointer(*lines, true)->setList(MaybeOwned<ListValue>(std::move(list)));
        run(name, 0);
        EXPECT_EQ(ran, (std::vector<Ran>{{0, 3}, {0, 3}, {0, 10}})) << c.open;
        EXPECT_TRUE(reports.errors.empty()) << c.open;
    }
}

TEST_F(Execution, ACalculationThatFailsRecordsItsErrorAndEmptiesTheTarget) {
    const MethodExecutionServices engine;
    build(R"(class 5 Fails
    variables
        Class variable total (Character 20) = "kept"
    method 0 0
        Calculate total as jst(1,'2000000')
        Redraw
)");
    run("Fails", 0);
    EXPECT_EQ(currentRuntimeError().number, 844);
    EXPECT_EQ(ran, (std::vector<Ran>{{0, 2}}));
    EXPECT_TRUE(reports.errors.empty());
    EXPECT_EQ(classText("Fails", "total"), "");
}

/// A class whose method 0 nests blocks of one kind `depth` deep around "Redraw lists (All windows)" and "Redraw".
std::string nested(std::string_view name, std::string_view open, std::string_view close, int depth) {
    // The text starts commands at eight spaces, and a level adds four. The closing lines are
    // written from the innermost level outwards, so they pair with the openings in reverse order.
    const auto indent = [](int level) { return std::string(static_cast<size_t>(8 + 4 * level), ' '); };
    std::string text = "class 5 " + std::string(name) +
                       "\n    variables\n        Class variable i (Long integer) = 0\n    method 0 0\n";
    for (int level = 0; level < depth; ++level) text += indent(level) + std::string(open) + "\n";
    text += indent(depth) + "Redraw lists (All windows)\n" + indent(depth) + "Redraw\n";
    for (int level = depth - 1; level >= 0; --level) text += indent(level) + std::string(close) + "\n";
    return text;
}

// With the flag clear at the start, the innermost "Redraw lists (All windows)" sets it, and on the
// way out each Repeat or While level finds its end condition met: the innermost line runs once
// however deep the nesting is. The For levels share the variable i; the inner loop leaves it at 2,
// beyond the limit of 1, so the outer ones end too.
TEST_F(Execution, TenBlocksNestAndTheEleventhIsAnError) {
    struct Case {
        const char* name;
        const char* open;
        const char* close;
        int depth;
        int32_t error;  ///< 0: the innermost line runs once
    };
    const Case cases[] = {
        {"Repeat10", "Repeat", "Until flag true", 10, 0},
        {"Repeat11", "Repeat", "Until flag true", 11, 8108},
        {"While10", "While flag false", "End while", 10, 0},
        {"While11", "While flag false", "End while", 11, 8108},
        {"For10", "For i from 1 to 1 step 1", "End for", 10, 0},
        {"For11", "For i from 1 to 1 step 1", "End for", 11, 8192},
        {"Switch11", "Switch 1\n        Case 1", "End switch", 11, 8196},
    };
    std::string text;
    for (const Case& c : cases) text += nested(c.name, c.open, c.close, c.depth);
    build(text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        reports.errors.clear();
        // "While flag false" would not be entered with the flag that the previous case left set,
        // and then the record of the innermost line would be missing.
        execution().commandFlag = false;
        run(c.name, 0);
        queue.clear();
        if (c.error == 0) {
            EXPECT_EQ(ran.size(), 1u);
            EXPECT_TRUE(reports.errors.empty());
        } else {
            // The error comes from opening the eleventh block, before the innermost line is
            // reached, so nothing is recorded. The host gets the number with kStandardErrorBase
            // added; the table holds it without, and the number depends on the kind of block.
            EXPECT_EQ(reports.errors, (std::vector<int32_t>{c.error + kStandardErrorBase}));
            EXPECT_TRUE(ran.empty());
        }
    }
}

TEST_F(Execution, CallsNestAHundredDeepAndEachCallerGoesOnAfterItsCall) {
    constexpr int kDepth = 100;
    std::string text = "class 5 Chain\n";
    for (int n = 0; n < kDepth; ++n)
        text += fmt::format("    method {0} {0}\n        Do method Chain/{1}\n        Redraw\n", n, n + 1);
    text += fmt::format("    method {0} {0}\n        Redraw\n", kDepth);
    build(text);
    run("Chain", 0);
    std::vector<Ran> expected{{kDepth, 1}};
    for (int n = kDepth - 1; n >= 0; --n) expected.push_back({n, 2});
    EXPECT_EQ(ran, expected);
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_TRUE(reports.errors.empty());
}

// Method 1 declares its local before its parameter, and 7 must still reach the parameter. The
// brackets make the empty local visible: kept becomes "[]" and not just "". Method 2 then adds its
// own empty local and "!", which gives "[]!" and proves that it ran.
TEST_F(Execution, AnArgumentGoesToTheParameterAndTheLocalVariableStartsEmpty) {
    build(R"(class 5 Pass
    variables
        Class variable given (Number) = 0
        Class variable kept (Character 20) = ""
    method 0 0
        Do method Pass/1 (7)
        Do method Pass/2
    method 1 1
        Local variable note (Character 20)
        Parameter amount (Number)
        Calculate given as amount
        Calculate kept as con("[",note,"]")
    method 2 2
        Local variable spare (Character 5)
        Calculate kept as con(kept,spare,"!")
)");
    run("Pass", 0);
    EXPECT_TRUE(reports.errors.empty()) << (reports.messages.empty() ? "" : reports.messages.front());
    EXPECT_EQ(classText("Pass", "given"), "7");
    EXPECT_EQ(classText("Pass", "kept"), "[]!") << "a method with locals alone runs when called without arguments";
}

TEST_F(Execution, LinesThatKeepWhereTheirItemsAreStillSeeEachInstanceAndEveryChange) {
    // Method 1 calls itself: each instance has a local of its own, which the same lines read and write, and clearing
    // the class variables inside the loop empties what the lines keep reading.
    build(R"(class 5 Kept
    variables
        Class variable total (Long integer) = 0
        Class variable trace (Character 100) = ""
        Class variable depth (Long integer) = 0
    method 0 0
        Do method Kept/1 (3)
    method 1 1
        Parameter level (Long integer)
        Local variable mine (Long integer)
        For mine from 1 to level step 1
            Calculate total as total + mine * 10
        End for
        Calculate mine as level * 100 + mine
        If level > 1
            Do method Kept/1 (level - 1)
        End if
        Calculate trace as con(trace,mine,";")
        If level = 2
            Clear class variables
            Calculate trace as con(trace,"cleared;")
        End if
        Calculate total as total + 1
)");
    // A finished For leaves its variable one step past the end. At level 3 mine is therefore 4
    // after the loop and becomes 3 * 100 + 4 = 304, at level 2 it is 203 and at level 1 it is 102.
    // The texts 102 and 203 are wiped from trace by the clear, and 304 is added after it, so a
    // local shared between instances would give another number here.
    run("Kept", 0);
    EXPECT_TRUE(reports.errors.empty()) << (reports.messages.empty() ? "" : reports.messages.front());
    // The loops add 60, 30 and 10 and level 1 one more before level 2 clears; levels 2 and 3 then add one each. Level 3
    // still has its own 304 after the calls below it.
    EXPECT_EQ(classText("Kept", "trace"), "cleared;304;");
    EXPECT_EQ(classText("Kept", "total"), "2");
}

/// Loops of calculations on numbers alone give what each line run in turn gives: expected values are worked out
/// here by the rules of the loop, one step at a time.
TEST_F(Execution, LoopsOfCalculationsOnNumbersGiveWhatTheirLinesGiveOneByOne) {
    // The same steps as method 1 of the class, worked out in C++. The residue stays below 1000003
    // and i * 3 does not exceed 15000, so 32 bits are enough.
    int32_t residue = 0;
    for (int32_t i = 1; i <= 5000; ++i) residue = (residue + i * 3) % 1000003;
    struct Case {
        int method;
        const char* expected;  // "total;i;text"
    };
    // Each end value of i shows how the loop was left. Method 2 moves i twice per pass, so it runs
    // at 1, 3, up to 99, which is 50 passes, and stops at 101. Method 3 adds 0, 1, 2, 3 and 4 for
    // x = 0 to 1. Method 4 passes 10, 7, 4 and 1, building 10, 107, 1074 and 10741. Method 7 still
    // sets i to its start of 1.
    const Case cases[] = {
        {1, "§;5001;x"},    // the benchmark's loop
        {2, "50;101;x"},    // the body moves the loop's variable on as well
        {3, "10;0;x"},      // a local variable of type Number, stepping by a quarter
        {4, "10741;-2;x"},  // counting down
        {5, "21;4;7"},      // an operand that is text runs the lines one by one
        {6, "0;4;6"},       // as does a target of type Character
        {7, "0;1;x"},       // a loop whose range is empty runs no pass
    };
    build(R"(class 5 Loops
    variables
        Class variable total (Long integer) = 0
        Class variable i (Long integer) = 0
        Class variable text (Character 10) = "x"
    method 1 1
        For i from 1 to 5000 step 1
            Calculate total as mod(total+i*3,1000003)
        End for
    method 2 2
        For i from 1 to 100 step 1
            Calculate total as total+1
            Calculate i as i+1
        End for
    method 3 3
        Local variable x (Number)
        For x from 0 to 1 step 0.25
            Calculate total as total+x*4
        End for
    method 4 4
        For i from 10 to 1 step -3
            Calculate total as total*10+i
        End for
    method 5 5
        Calculate text as "7"
        For i from 1 to 3 step 1
            Calculate total as total+text
        End for
    method 6 6
        For i from 1 to 3 step 1
            Calculate text as i*2
        End for
    method 7 7
        For i from 1 to 0 step 1
            Calculate total as total+1
        End for
)");
    // Where a break cancels, the interface is asked at every End For, and the loop finds its cells again each time.
    for (const bool breakCancels : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(fmt::format("method {}, breaks cancel: {}", c.method, breakCancels));
            execution().breakCancels = breakCancels;
            const MethodScope classScope(&library, classNumber("Loops"), 0);
            // Class variables keep their values between runs, so total, i and text are put back
            // before each one. Method 3 relies on it for i as well: its loop runs on a local, and
            // i must still read 0.
            const auto set = [&](std::string_view name, const Value& value) {
                currentItems().setItemValue(*itemNames().findItemByName(classScope.itemScope(), name, {}), value);
            };
            set("total", Value::ofInt(0));
            set("i", Value::ofInt(0));
            set("text", Value::ofText("x"));
            run("Loops", c.method);
            EXPECT_TRUE(reports.errors.empty());
            std::string expected = c.expected;
            // The mark stands for the residue worked out above. It takes more than one byte in
            // UTF-8, so the replaced length is the size of the mark and not 1.
            if (const size_t mark = expected.find("§"); mark != std::string::npos)
                expected.replace(mark, std::string_view("§").size(), std::to_string(residue));
            EXPECT_EQ(classText("Loops", "total") + ";" + classText("Loops", "i") + ";" + classText("Loops", "text"),
                      expected);
        }
}

/// A user break ends a loop of calculations that runs by itself, within the passes between two of its looks for one,
/// as it ends the same loop in the line loop at the End For line that asks.
TEST_F(Execution, AUserBreakEndsALoopOfCalculations) {
    // Answers that the user broke off from the ask numbered breakAt on, which makes the moment of
    // the break exact. asks counts the calls for one case and has to go back to 0 before the next.
    class BreakingHost : public Host {
    public:
        bool checkUserBreak(bool /*breakable*/) override { return ++asks >= breakAt; }
        int asks = 0;
        int breakAt = 0;
    } breaking;
    const Service<Host>::Scope installed(breaking);
    build(R"(class 5 Breaks
    variables
        Class variable total (Long integer) = 0
        Class variable i (Long integer) = 0
        Class variable text (Character 10) = "x"
    method 1 1
        For i from 1 to 100000 step 1
            Calculate total as total+1
        End for
    method 2 2
        For i from 1 to 100000 step 1
            Calculate text as "y"
            Calculate total as total+1
        End for
)");
    // Method 1 holds calculations on numbers alone and may make up to 16 passes between two asks,
    // so the 50th ask can come anywhere from 50 to 800 passes. Method 2 has a line on text, which
    // keeps it in the line loop, and there the 50th ask comes after exactly 49 passes. Both limits
    // are far below the 100000 passes of an unbroken loop.
    constexpr int kAsks = 50;
    constexpr int kMostPassesBetweenLooks = 16;
    const MethodScope classScope(&library, classNumber("Breaks"), 0);
    execution().breakCancels = true;
    for (const auto& [method, fewest, most] :
         {std::tuple{1, kAsks, kAsks * kMostPassesBetweenLooks}, std::tuple{2, kAsks - 1, kAsks - 1}}) {
        SCOPED_TRACE(method);
        currentItems().setItemValue(*itemNames().findItemByName(classScope.itemScope(), "total", {}), Value::ofInt(0));
        breaking.asks = 0;
        breaking.breakAt = kAsks;
        run("Breaks", method);
        const int passes = std::stoi(classText("Breaks", "total"));
        EXPECT_GE(passes, fewest);
        EXPECT_LE(passes, most);
        // The break comes before the step of the pass whose body ran last.
        EXPECT_EQ(classText("Breaks", "i"), std::to_string(passes));
    }
}

/// Loops on integers whose results leave the integers, or the whole numbers that a number holds exactly, give what the
/// line loop gives. Each body also runs with a line on text before it, which keeps the loop in the line loop, and with
/// that line after it, which leaves the loop to run the lines before it and hand over to the line loop at each pass.
TEST_F(Execution, LoopsOnWholeNumbersGiveWhatTheLineLoopGives) {
    // Repeats a loop in 64-bit integers and gives the total as text. It neither rounds nor stops
    // at the largest Long integer as the engine's variable does, so it suits just those cases
    // whose total stays within the 32-bit range; the others state their result as text.
    const auto loopOf = [](int32_t first, int32_t last, auto&& body) {
        int64_t total = 0;
        for (int64_t i = first; i <= last; ++i) total = body(total, i);
        return std::to_string(total);
    };
    // A body starts with the For line and leaves out the End for, which is added when the methods
    // are written. number is the text expected in num; it stays "0" where the body does not touch
    // that variable.
    struct Case {
        const char* body;
        std::string total;
        const char* number;
    };
    // Traced examples: with i*2+0.4 the body turns 1 into 2, the step gives 3, then 6, 7 and 14,
    // so total is 2 + 6 + 14 = 22 and 15 ends the loop. With x stepping by 0.5 and moved by 0.25,
    // the passes run at 0, 0.75 and 1.5, and num is 2.25. With total*2+1 the total after pass i is
    // 2^i - 1, which fits up to i = 31 and is held at 2147483647 from 32 on.
    const Case cases[] = {
        // The sum of integers becomes a number from i = 8 on, which the next line then reads.
        {"For i from 1 to 20 step 1\n"
         "    Calculate num as i+2147483640\n"
         "    Calculate total as mod(total*3+num,1000)\n",
         loopOf(1, 20, [](int64_t t, int64_t i) { return (t * 3 + i + 2147483640) % 1000; }), "2147483660"},
        // Products beyond the whole numbers that a number holds exactly are rounded, and their sums too.
        {"For i from 990 to 999 step 1\n"
         "    Calculate total as total+mod(i*i*i*i*i*i,1000)\n"
         "    Calculate num as num+(i*i*i*i*i*i+1=i*i*i*i*i*i)\n",
         loopOf(990, 999,
                [](int64_t t, int64_t i) {
                    // The fifth power, at most about 9.95e14, is exact in an integer and in a
                    // double, so the product is rounded once, at the last multiplication. It lies
                    // far above 2^53, where adding 1 is lost; the comparison in the second line is
                    // therefore true in all ten passes and num ends at 10.
                    const double product = static_cast<double>(i * i * i * i * i) * static_cast<double>(i);
                    return t + static_cast<int64_t>(std::fmod(product, 1000));
                }),
         "10"},
        // Division by zero gives the huge number, mod() by zero gives zero.
        {"For i from 1 to 3 step 1\n"
         "    Calculate total as total+mod(i,0)+(i/0>1)\n"
         "    Calculate num as num+i/0\n",
         "3", "3e100"},
        // Zero remainders and products of a negative dividend or factor are negative zeros.
        {"For i from 1 to 4 step 1\n"
         "    Calculate num as mod(0-i,i)+0*(0-i)\n"
         "    Calculate total as total+(num=0)*i\n",
         "10", "0"},
        // Comparisons of integers and sums that stay integers.
        {"For i from 1 to 10 step 1\n"
         "    Calculate total as total*2+(i>5)+(i<=3)-(i<>7)+(i>=9)\n",
         loopOf(1, 10, [](int64_t t, int64_t i) { return t * 2 + (i > 5) + (i <= 3) - (i != 7) + (i >= 9); }), "0"},
        // The loop's variable is stepped past the integers, and the loop ends.
        {"For i from 2147483600 to 2147483647 step 20\n"
         "    Calculate total as total+1\n"
         "    Calculate num as i+0\n",
         "3", "2147483640"},
        // A literal with places makes sums numbers.
        {"For i from 1 to 3 step 1\n"
         "    Calculate num as i+2.0\n"
         "    Calculate total as total+i*2\n",
         "12", "5"},
        // Remainders of negative dividends and divisors keep the dividend's sign.
        {"For i from -5 to 5 step 1\n"
         "    Calculate total as total*3+mod(i,3)+mod(i,0-4)\n"
         "    Calculate num as num+mod(0-i,0)\n",
         loopOf(-5, 5, [](int64_t t, int64_t i) { return t * 3 + i % 3 + i % -4; }), "0"},
        // Remainders by literal divisors: dividends on both sides of 2^32, the divisor 1, the largest divisor that
        // takes a remainder through its reciprocal and the first that does not.
        {"For i from 1 to 6 step 1\n"
         "    Calculate total as mod(total*3+mod(i*1073741824,1000003)+mod(i*7,1),1000003)+mod(i*3,4294967295)"
         "+mod(i*4294967296+i,4294967296)+mod(i*4294967295+i,4294967295)\n",
         loopOf(1, 6,
                [](int64_t t, int64_t i) {
                    // C++ gives * and % the same precedence, read from left to right, so these
                    // terms follow the mod() calls of the body. The last two are built to be
                    // small: i * 4294967296 + i leaves i when divided by 4294967296, and the same
                    // holds for 4294967295. The total thus stays within the range of its column.
                    return (t * 3 + i * 1073741824 % 1000003 + i * 7 % 1) % 1000003 + i * 3 % 4294967295 +
                           (i * 4294967296 + i) % 4294967296 + (i * 4294967295 + i) % 4294967295;
                }),
         "0"},
        {"For i from 4294960 to 4294975 step 1\n"
         "    Calculate total as mod(total*7+mod(i*1000,4294967291),1000003)\n",
         loopOf(4294960, 4294975, [](int64_t t, int64_t i) { return (t * 7 + i * 1000 % 4294967291) % 1000003; }), "0"},
        // A loop on columns of integers alone runs in registers. Here its line leaves what the column takes as it
        // stands from i = 32 on, and the column takes the largest integer.
        {"For i from 1 to 40 step 1\n"
         "    Calculate total as total*2+1\n",
         "2147483647", "0"},
        // Its second line cannot run on whole numbers once total*total passes them, from i = 13777 on: the first
        // line's result of that pass is kept.
        {"For i from 1 to 20000 step 1\n"
         "    Calculate total as total+i\n"
         "    Calculate i as i+total*total*0\n",
         loopOf(1, 20000, [](int64_t t, int64_t i) { return t + i; }), "0"},
        // A lone item and a literal as the whole calculation.
        {"For i from 1 to 5 step 1\n"
         "    Calculate total as i\n",
         "5", "0"},
        {"For i from 1 to 5 step 1\n"
         "    Calculate total as 7\n",
         "7", "0"},
        // Two lines with one target, whose products leave the integers and are kept at the largest one.
        {"For i from 1 to 50 step 1\n"
         "    Calculate total as total+i\n"
         "    Calculate total as total*2\n",
         "2147483647", "0"},
        // The loop's variable moved by one line and read by the next, and set from a target.
        {"For i from 1 to 50 step 1\n"
         "    Calculate i as i+1\n"
         "    Calculate total as total+i\n",
         "650", "0"},
        {"For i from 1 to 50 step 1\n"
         "    Calculate total as i\n"
         "    Calculate i as total+1\n",
         "49", "0"},
        // Remainders by negative divisors, of negative dividends, and products that change sign.
        {"For i from 50 to 1 step -3\n"
         "    Calculate total as total*3+mod(i,0-7)\n",
         "135815750", "0"},
        {"For i from 1 to 50 step 1\n"
         "    Calculate total as mod(0-i,7)+total\n",
         "-148", "0"},
        {"For i from 1 to 50 step 1\n"
         "    Calculate total as mod(total+i*i,0-1000003)\n",
         "42925", "0"},
        {"For i from 1 to 50 step 1\n"
         "    Calculate total as (total+1)*(0-1)\n",
         "0", "0"},
        // Sums past either end of the integers, with the variable stepping close to the largest.
        {"For i from 1 to 50 step 1\n"
         "    Calculate total as total+i*100000000\n",
         "2147483647", "0"},
        {"For i from 1 to 50 step 1\n"
         "    Calculate total as total-2147483647\n",
         "-2147483647", "0"},
        {"For i from 2147483600 to 2147483647 step 3\n"
         "    Calculate total as total+i\n",
         "2147483647", "0"},
        // Ends that are no whole numbers, stepping up and down.
        {"For i from 1 to 7.5 step 2\n"
         "    Calculate total as total*10+i\n",
         "1357", "0"},
        {"For i from 5 to 0-2.5 step -2\n"
         "    Calculate total as total*10+i\n",
         "5309", "0"},
        // A negative step, with a remainder that is a negative zero on the last pass.
        {"For i from 5 to -5 step -3\n"
         "    Calculate total as total*10+mod(i,4)\n",
         "1190", "0"},
        // Differences that reach the smallest integer and pass it.
        {"For i from 1 to 4 step 1\n"
         "    Calculate num as 0-2147483646-i\n"
         "    Calculate total as total+(num<0-2147483647)\n",
         "3", "-2147483650"},
        // The smallest integer stored in a column of integers, through the row and straight into the cell.
        {"For i from 1 to 2 step 1\n"
         "    Calculate total as 0-2147483646-i\n",
         "-2147483648", "0"},
        // Sums and products at the edge of the whole numbers that a number holds exactly.
        {"For i from 1 to 3 step 1\n"
         "    Calculate num as i*4503599627370496+1\n"
         "    Calculate total as total+(num-i*4503599627370496)+(9007199254740992+i=9007199254740992)\n"
         "    Calculate num as num-i*4503599627370496\n",
         "2", "0"},
        // A body that moves the loop's variable, to a value that its column rounds.
        {"For i from 1 to 10 step 1\n"
         "    Calculate i as i*2+0.4\n"
         "    Calculate total as total+i\n",
         "22", "0"},
        // A variable of numbers stepped by a fraction and moved by the body.
        {"For x from 0 to 2 step 0.5\n"
         "    Calculate num as num+x\n"
         "    Calculate x as x+0.25\n",
         "0", "2.25"},
    };
    std::string text =
        "class 5 Whole\n"
        "    variables\n"
        "        Class variable total (Long integer) = 0\n"
        "        Class variable num (Number) = 0\n"
        "        Class variable i (Long integer) = 0\n"
        "        Class variable x (Number) = 0\n"
        "        Class variable text (Character 10) = \"x\"\n";
    // For case n the plain body is method n + 1, the one kept in the line loop is n + 51 and the
    // one that hands over is n + 101. The ranges stay apart as long as there are no more than 50
    // cases; beyond that two methods would get the same number.
    constexpr int kLineLoop = 50;
    constexpr int kHandingOver = 100;
    // Expects a newline at the end of each line, the last one included, because the next start is
    // computed from the position of the newline found.
    const auto indented = [](std::string_view body) {
        std::string lines;
        for (size_t start = 0; start < body.size();) {
            const size_t end = body.find('\n', start);
            lines += "        " + std::string(body.substr(start, end - start + 1));
            start = end + 1;
        }
        return lines;
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const std::string body = indented(cases[n].body);
        text += fmt::format("    method {0} {0}\n{1}        End for\n", n + 1, body);
        // Finds the end of the For line. The text line of the second variant goes right after it,
        // as the first line of the loop, while the third variant puts it after the whole body.
        const size_t opening = body.find('\n') + 1;
        text += fmt::format("    method {0} {0}\n{1}            Calculate text as \"y\"\n{2}        End for\n",
                            n + 1 + kLineLoop, body.substr(0, opening), body.substr(opening));
        text += fmt::format("    method {0} {0}\n{1}            Calculate text as \"y\"\n        End for\n",
                            n + 1 + kHandingOver, body);
    }
    build(text);
    const MethodScope classScope(&library, classNumber("Whole"), 0);
    // Resets total and num but not i or x, because the For line sets its own variable before it is
    // read. The end value of i comes back too, so the three variants are also compared in how far
    // they stepped.
    const auto outcome = [&](int method) {
        for (const auto& [name, value] : {std::pair{"total", Value::ofInt(0)}, std::pair{"num", Value::ofNumber(0)}})
            currentItems().setItemValue(*itemNames().findItemByName(classScope.itemScope(), name, {}), value);
        run("Whole", method);
        EXPECT_TRUE(reports.errors.empty());
        return std::tuple{classText("Whole", "total"), classText("Whole", "num"), classText("Whole", "i")};
    };
    for (const bool breakCancels : {false, true})
        for (size_t n = 0; n < std::size(cases); ++n) {
            SCOPED_TRACE(fmt::format("{}breaks cancel: {}", cases[n].body, breakCancels));
            execution().breakCancels = breakCancels;
            const auto fused = outcome(static_cast<int>(n) + 1);
            EXPECT_EQ(fused, outcome(static_cast<int>(n) + 1 + kLineLoop));
            EXPECT_EQ(fused, outcome(static_cast<int>(n) + 1 + kHandingOver));
            // The comparison between the variants would pass if all of them were wrong in the same
            // way. Checking total and num against the table ties them to values worked out
            // independently; i has no value in the table.
            EXPECT_EQ(std::pair(std::get<0>(fused), std::get<1>(fused)),
                      std::pair(cases[n].total, std::string(cases[n].number)));
        }
}

/// Loops whose targets and items are a file's field, a hash variable or a function's result give what
/// the line loop gives, with a line on text before the body that keeps the loop there.
TEST_F(Execution, LoopsOnFieldsCellsAndFunctionsGiveWhatTheLineLoopGives) {
    // before prepares the extra item outside the loop, and after is an expression that the method
    // adds to its result. "0" stands in after where a case has no extra item to show.
    struct Case {
        const char* before;
        const char* body;
        const char* after;  // what the result shows after the loop
        const char* result;
    };
    // In the second case #10 starts at 2 and gains 1 to 40, which is 820, so it ends at 822 and
    // total at 1644. In the third, abs(i-5) adds up to 640 and max(i,3) to 823, together 1463. In
    // the first, the field triples in each pass and is held at the largest integer.
    const Case cases[] = {
        {"Calculate Items.qty as 1\n",
         "Calculate Items.qty as Items.qty*3+i\n"
         "Calculate total as mod(total+Items.qty,1000)\n",
         "Items.qty", "826/41/2147483647"},
        {"Calculate #10 as 2\n",
         "Calculate #10 as #10+i\n"
         "Calculate total as #10*2\n",
         "#10", "1644/41/822"},
        {"", "Calculate total as total+abs(i-5)+max(i,3)\n", "0", "1463/41/0"},
    };
    std::string text =
        "class 1 Items\n"
        "    field qty (Long integer)\n"
        "class 5 Stand\n"
        "    variables\n"
        "        Class variable total (Long integer) = 0\n"
        "        Class variable i (Long integer) = 0\n"
        "        Class variable text (Character 10) = \"x\"\n"
        "        Class variable result (Character 100) = \"\"\n";
    constexpr int kLineLoop = 50;
    const auto indented = [](std::string_view lines, std::string_view indent) {
        std::string out;
        for (size_t start = 0; start < lines.size();) {
            const size_t end = lines.find('\n', start);
            out += std::string(indent) + std::string(lines.substr(start, end - start + 1));
            start = end + 1;
        }
        return out;
    };
    // The method itself puts the outcome into the class variable result after the loop. That way a
    // field and a hash variable can be compared like the rest, although classText() reads class
    // variables.
    for (size_t n = 0; n < std::size(cases); ++n)
        for (const bool lineLoop : {false, true})
            text += fmt::format(
                "    method {0} {0}\n{1}        For i from 1 to 40 step 1\n{2}{3}        End for\n"
                "        Calculate result as con(total,'/',i,'/',{4})\n",
                n + 1 + (lineLoop ? kLineLoop : 0), indented(cases[n].before, "        "),
                lineLoop ? "            Calculate text as \"y\"\n" : "", indented(cases[n].body, "            "),
                cases[n].after);
    build(text);
    const MethodScope classScope(&library, classNumber("Stand"), 0);
    // Only total is reset here. The lines in before set the field and #10 at the start of each
    // run, and the For line sets i.
    const auto outcome = [&](int method) {
        currentItems().setItemValue(*itemNames().findItemByName(classScope.itemScope(), "total", {}), Value::ofInt(0));
        run("Stand", method);
        EXPECT_TRUE(reports.errors.empty()) << (reports.messages.empty() ? "" : reports.messages.front());
        return classText("Stand", "result");
    };
    for (const bool breakCancels : {false, true})
        for (size_t n = 0; n < std::size(cases); ++n) {
            SCOPED_TRACE(fmt::format("{}breaks cancel: {}", cases[n].body, breakCancels));
            execution().breakCancels = breakCancels;
            const std::string fused = outcome(static_cast<int>(n) + 1);
            EXPECT_EQ(fused, cases[n].result);
            EXPECT_EQ(fused, outcome(static_cast<int>(n) + 1 + kLineLoop));
        }
}

/// A loop whose calculations are followed by other lines, here one that adds a line to a list from the variables,
/// gives what the line loop gives: the same lines in the list and the same variables after it. A lone item as a
/// calculation is read as the item holds it, also when that is no number.
TEST_F(Execution, LoopsThatHandOverToTheLineLoopAtEachPassGiveWhatItGives) {
    struct Case {
        const char* body;
        const char* lines;  // the first three and the last line of the list
    };
    // In the second case the body adds a to i, so the passes run at 1, 3, 7, 15 and 31: five
    // lines, of which the fourth is not shown. In the fourth case method 90 adds 6*i to c and
    // leaves b at 4: c is 3 in the first line, 9 after the call, and 15 in the second line after
    // adding 12 - 6 = 6 for a.
    const Case cases[] = {
        {"Calculate a as mod(i*7919,1000)\n"
         "Calculate b as i\n"
         "Calculate c as a+b\n"
         "Add line to list\n",
         "919,1,920|838,2,840|757,3,760|760,40,800"},
        // The line loop's lines may move the loop's variable and change what the calculations read.
        {"Calculate a as i\n"
         "Add line to list\n"
         "Calculate i as i+a\n"
         "Calculate c as c+i\n",
         "1,0,0|3,0,2|7,0,8|31,0,52"},
        // A lone item that holds text: the loop hands over at that line.
        {"Calculate b as i*2\n"
         "Calculate text as name\n"
         "Calculate a as b\n"
         "Add line to list\n",
         "2,2,0|4,4,0|6,6,0|80,80,0"},
        // A method called by the line loop's lines runs a loop of its own on what this loop reads.
        {"Calculate a as mod(i*3,7)\n"
         "Calculate c as c+a\n"
         "Add line to list\n"
         "Do method Lines/90\n",
         "3,0,3|6,4,15|2,4,29|1,4,4802"},
    };
    std::string text =
        "class 5 Lines\n"
        "    variables\n"
        "        Class variable i (Long integer) = 0\n"
        "        Class variable a (Long integer) = 0\n"
        "        Class variable b (Long integer) = 0\n"
        "        Class variable c (Long integer) = 0\n"
        "        Class variable name (Character 10) = \"n\"\n"
        "        Class variable text (Character 10) = \"x\"\n"
        "        Class variable rows (List)\n"
        "    method 90 90\n"
        "        For b from 1 to 3 step 1\n"
        "            Calculate c as c+b*i\n"
        "        End for\n";
    // The offset of the variants that the text line keeps in the line loop. It must also keep the
    // methods clear of number 90, which is the method called from within the loop.
    constexpr int kLineLoop = 50;
    for (size_t n = 0; n < std::size(cases); ++n) {
        std::string body;
        // Cuts the body one line at a time, newline included, and indents it to the depth of the
        // loop. It needs a newline at the end of the last line, since the position found decides
        // how much is taken off.
        for (std::string_view lines = cases[n].body; !lines.empty();) {
            const size_t end = lines.find('\n') + 1;
            body += "            " + std::string(lines.substr(0, end));
            lines.remove_prefix(end);
        }
        for (const bool lineLoop : {false, true})
            text += fmt::format(
                "    method {0} {0}\n        Set current list rows\n        Define list {{a,b,c}}\n"
                "        For i from 1 to 40 step 1\n{1}{2}        End for\n",
                n + 1 + (lineLoop ? kLineLoop : 0), lineLoop ? "            Calculate text as \"y\"\n" : "", body);
    }
    build(text);
    const MethodScope classScope(&library, classNumber("Lines"), 0);
    const auto outcome = [&](int method) {
        // The list takes its lines from a, b and c, and c is added to without being set first, so
        // values of an earlier run would end up in the first lines of the next one.
        for (const char* name : {"a", "b", "c"})
            currentItems().setItemValue(*itemNames().findItemByName(classScope.itemScope(), name, {}), Value::ofInt(0));
        run("Lines", method);
        EXPECT_TRUE(reports.errors.empty());
        ListRef list;
        list.bindToItem(*itemNames().findItemByName(classScope.itemScope(), "rows", {}));
        std::string lines;
        for (int32_t row = 1; row <= list.rowCount(); ++row) {
            // Leaves out the lines between the third and the last, to keep the expected text
            // short. A list of up to four lines is shown whole.
            if (row > 3 && row < list.rowCount()) continue;
            for (int column = 1; column <= 3; ++column) {
                Value cell;
                list.getCell(row, column, DataType::Character, kNoSubtype, cell);
                lines += std::string(cell.toText().view()) + (column < 3 ? "," : "");
            }
            if (row < list.rowCount()) lines += "|";
        }
        // The second part, with the end values of i and c, is compared between the two variants
        // but not with the table, which describes just the lines of the list.
        return std::pair{lines, classText("Lines", "i") + ";" + classText("Lines", "c")};
    };
    for (const bool breakCancels : {false, true})
        for (size_t n = 0; n < std::size(cases); ++n) {
            SCOPED_TRACE(fmt::format("{}breaks cancel: {}", cases[n].body, breakCancels));
            execution().breakCancels = breakCancels;
            const auto fused = outcome(static_cast<int>(n) + 1);
            EXPECT_EQ(fused.first, cases[n].lines);
            EXPECT_EQ(fused, outcome(static_cast<int>(n) + 1 + kLineLoop));
        }
}

/// Adding lines reads the variables that the columns are bound to as they are now, also after the columns are bound
/// anew and from a method whose own variables have the same names.
TEST_F(Execution, AddedLinesReadTheVariablesTheColumnsAreBoundToNow) {
    // Defining the list again drops the line added before, so the first line seen is 2;1;7 with b
    // and a swapped. Method 2 sets b to 9 and has an lv of its own that also holds 9, yet its line
    // reads 9;1;7: the third column stays bound to the variable of method 1, whose value is 7.
    build(R"(class 5 Bound
    variables
        Class variable a (Long integer) = 0
        Class variable b (Long integer) = 0
        Class variable rows (List)
    method 1 1
        Local variable lv (Long integer)
        Set current list rows
        Define list {a,b,lv}
        Calculate a as 1
        Calculate b as 2
        Calculate lv as 7
        Add line to list
        Define list {b,a,lv}
        Add line to list
        Do method 2
        Add line to list
    method 2 2
        Local variable lv (Long integer)
        Calculate lv as 9
        Calculate b as lv
        Add line to list
)");
    run("Bound", 1);
    EXPECT_TRUE(reports.errors.empty());
    const MethodScope classScope(&library, classNumber("Bound"), 0);
    ListRef list;
    list.bindToItem(*itemNames().findItemByName(classScope.itemScope(), "rows", {}));
    std::vector<std::string> lines;
    for (int32_t row = 1; row <= list.rowCount(); ++row) {
        std::string line;
        for (int column = 1; column <= list.columnCount(); ++column) {
            Value cell;
            list.getCell(row, column, DataType::Character, kNoSubtype, cell);
            line += std::string(cell.toText().view()) + ";";
        }
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"2;1;7;", "9;1;7;", "9;1;7;"}));
}

/// Inside a reversible block every change of the loop comes back when the method ends.
TEST_F(Execution, ALoopInsideAReversibleBlockIsUndoneWhenItsMethodEnds) {
    // The loop adds 5050 to the starting 5. The method copies total to seen after the block has
    // closed, so seen gives 5055 and shows that the change was still in place at that point; total
    // itself is back at 5 once the method has ended.
    build(R"(class 5 Undone
    variables
        Class variable total (Long integer) = 5
        Class variable seen (Long integer) = 0
        Class variable i (Long integer) = 0
    method 0 0
        Begin reversible block
        For i from 1 to 100 step 1
            Calculate total as total+i
        End for
        End reversible block
        Calculate seen as total
)");
    run("Undone", 0);
    EXPECT_TRUE(reports.errors.empty());
    EXPECT_EQ(classText("Undone", "seen"), "5055");
    EXPECT_EQ(classText("Undone", "total"), "5");
}

TEST_F(Execution, QuittingTheCallersLeavesNoInstanceBehind) {
    // The number serves to give each case a class name of its own, Quit49 and Quit349; the line
    // that is run comes from the text.
    struct Quit {
        const char* line;
        int command;
    };
    for (const Quit quit : {Quit{"Quit method chain", 49}, Quit{"Quit method and callers", 349}}) {
        SCOPED_TRACE(quit.line);
        discardAllLoadedMethods();
        ran.clear();
        const std::string name = fmt::format("Quit{}", quit.command);
        build(fmt::format(R"(class 5 {0}
    method 0 0
        Do method {0}/1
        Redraw
    method 1 1
        Do method {0}/2
        Redraw
    method 2 2
        Redraw
        {1}
        Redraw
)",
                          name, quit.line));
        run(name, 0);
        EXPECT_EQ(ran, (std::vector<Ran>{{2, 1}}));
        EXPECT_TRUE(queue.isEmpty());
    }
}

/// A method that fails at its second line, with the handler given, and methods that handle errors in each way.
constexpr const char* kHandlers = R"(class 5 {1}
    method 0 0
        Install error handler {1}/{0}
        Break to end of loop
        Redraw
    method 1 1
        Install error handler {1}/{0}
        Redraw lists (All lists)
        Redraw
    method 2 2
        Install error handler {1}/5
        Install error handler {1}/{0}
        Break to end of loop
        Redraw
    method 5 5
        Redraw
        Continue after error
    method 6 6
        Redraw
        Report error as fatal
    method 7 7
        Redraw
        Redraw lists (All windows)
        Retry failing line
    method 8 8
        Redraw
)";

TEST_F(Execution, AHandlerDecidesWhatBecomesOfTheFailedMethod) {
    // A break outside a loop is an error that a text can raise without any outside help, which
    // makes it a handy failing line. The host is expected to see it with the base added.
    constexpr int32_t kBreakOutsideLoop = 8106 + kStandardErrorBase;
    struct Case {
        const char* what;
        int failing;
        int handler;
        std::vector<Ran> ran;
        std::vector<int32_t> reported;
    };
    const std::vector<Case> cases = {
        {"15 goes on after the failing line", 0, 5, {{5, 1}, {0, 3}}, {}},
        {"16 reports the error", 0, 6, {{6, 1}}, {kBreakOutsideLoop}},
        {"17 runs the failing line again", 1, 7, {{7, 1}, {1, 3}}, {}},
        {"11 passes the error on to the next handler", 2, 8, {{8, 1}, {5, 1}, {2, 4}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        discardAllLoadedMethods();
        queue.clear();
        ran.clear();
        reports.errors.clear();
        // The handlers name methods of the class of the previous case. Without this they would
        // stay installed and could answer for the next failing method.
        globalErrorHandlers().clear();
        activeErrorHandlers().clear();
        execution().commandFlag = false;
        const std::string name = fmt::format("Handlers{}", c.handler);
        build(fmt::format(kHandlers, c.handler, name));
        run(name, c.failing);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(reports.errors, c.reported);
        // An empty queue is expected just where a handler settled the error. After a report the
        // failed method may still be waiting, and the next case clears the queue before it starts.
        if (c.reported.empty()) {
            EXPECT_TRUE(queue.isEmpty());
        }
    }
}

// The handler installs a second handler and removes it again, which leaves its own list empty. The
// global list must not be affected: both breaks in method 0 are answered by method 1, giving {1,
// 3} twice. A record {2, 1} would mean that the removed handler was asked.
TEST_F(Execution, AHandlerEmptyingItsOwnListLeavesTheGlobalHandlersOn) {
    build(R"(class 5 Removing
    method 0 0
        Install error handler Removing/1
        Break to end of loop
        Break to end of loop
        Redraw
    method 1 1
        Install error handler Removing/2
        Remove error handler Removing/2
        Redraw
        Continue after error
    method 2 2
        Redraw
)");
    run("Removing", 0);
    EXPECT_EQ(ran, (std::vector<Ran>{{1, 3}, {1, 3}, {0, 4}})) << "the second error is handled as well";
    EXPECT_TRUE(reports.errors.empty());
}

TEST_F(Execution, ALibraryThatClosesTakesItsLoadedMethodsAlong) {
    build(R"(class 5 Flow
    method 0 0
        Redraw
)");
    const MethodExecutionServices engine;
    run("Flow", 0);
    // Holding the shared pointer keeps the object readable after the library has closed, so its
    // discarded state can be looked at. It also makes the later comparison sound: while this
    // object lives, a newly loaded method cannot be placed at the same address.
    const std::shared_ptr<LoadedMethod> loaded = acquireLoadedMethod(library, classNumber("Flow"), 0, true);
    ASSERT_TRUE(loaded);
    ASSERT_FALSE(loaded->discarded());
    // Closed by the library itself, not through the shell's list of open libraries.
    ASSERT_EQ(library.close(), DataFileError::None);
    EXPECT_TRUE(loaded->discarded());
    test::require(library.open(path.native(), {}, {}));
    EXPECT_NE(acquireLoadedMethod(library, classNumber("Flow"), 0, true), loaded);
}

// Both methods load themselves, one inside a reversible block and one outside. The last argument
// of acquireLoadedMethod() is false here, so the call answers whether the method is held at
// present and does not read it in, which would make both checks succeed.
TEST_F(Execution, LoadMethodInsideAReversibleBlockHasTheMethodReadAnewNextTime) {
    build(R"(class 5 Loading
    method 0 0
        Begin reversible block
        Load method
        End reversible block
    method 1 1
        Load method
)");
    const ClassNumber loading = classNumber("Loading");
    run("Loading", 0);
    run("Loading", 1);
    EXPECT_FALSE(acquireLoadedMethod(library, loading, 0, false)) << "undone as its method ended";
    EXPECT_TRUE(acquireLoadedMethod(library, loading, 1, false));
}

TEST_F(Execution, AMethodWhoseStoredCodeIsDamagedReportsItAndRunsNoLine) {
    build(R"(class 5 Damaged
    method 0 0
        Redraw
        Redraw
)");
    {
        // The list is closed at the end of this block, before the method is run. The code is
        // copied into a vector first, since bytes are added to it and the result is set on the
        // same object it was read from.
        MethodList list(library, classNumber("Damaged"));
        list.selectRow(0);
        MethodCode code;
        list.readRowCode(code, true);
        std::vector<uint8_t> bytes(code.codeBytes().begin(), code.codeBytes().end());
        const uint8_t lineRunningPastTheEnd[] = {0, 7, 40, 1, 2};
        bytes.insert(bytes.end(), std::begin(lineRunningPastTheEnd), std::end(lineRunningPastTheEnd));
        code.setCode(bytes);
        ASSERT_EQ(list.writeRowCode(code, true), result_code::kGoOn);
    }
    const MethodExecutionServices engine;
    run("Damaged", 0);
    // The two "Redraw" lines in front of the added bytes are intact, yet neither records. The code
    // is therefore checked as a whole before its first line runs, and the method does not stop
    // halfway with part of its effects done.
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(reports.errors, std::vector<int32_t>{kStandardErrorBase + 1056});
}

// The target of an indirect assignment is a variable that holds a name. "target" is found and gets
// 5, while the variable that named it keeps its text. An empty name is passed over without an
// error. A name that finds nothing reports error 1040; that line stands last, so the other two
// have run by then.
TEST_F(Execution, AnIndirectAssignmentGoesToTheItemThatTheTargetNames) {
    build(R"(class 5 Indirect
    variables
        Class variable name (Character 30) = "target"
        Class variable target (Long integer) = 0
        Class variable nobody (Character 30) = ""
        Class variable wrong (Character 30) = "nosuch"
    method 0 0
        Calculate name as 5 (Indirect)
        Calculate nobody as 6 (Indirect)
        Calculate wrong as 7 (Indirect)
)");
    run("Indirect", 0);
    EXPECT_EQ(classText("Indirect", "target"), "5");
    EXPECT_EQ(classText("Indirect", "name"), "target");
    EXPECT_EQ(classText("Indirect", "nobody"), "") << "an empty name assigns nothing";
    EXPECT_EQ(classText("Indirect", "wrong"), "nosuch");
    EXPECT_EQ(reports.errors, (std::vector<int32_t>{1040 + kStandardErrorBase}));
}

/// Records which items had their fields shown again, and whether in every window.
class Redisplays : public ItemFieldDisplay {
public:
    // Keeps the item together with the option, in the order of the requests, and redraws nothing.
    void redisplayItemFields(const ItemRef& item, bool allWindows) override { asked.emplace_back(item, allWindows); }
    std::vector<std::pair<ItemRef, bool>> asked;
};

TEST_F(Execution, TheRedrawOptionsShowTheChangedItemInItsFields) {
    Redisplays redisplays;
    const Service<ItemFieldDisplay>::Scope installed{redisplays};
    build(R"(class 5 Shows
    variables
        Class variable first (Long integer) = 0
        Class variable second (Character 30) = ""
    method 0 0
        Calculate first as 1
        Calculate first as 2 (Redraw)
        Calculate second as "x" (Redraw,All windows)
        Clear field value second (Redraw)
        Clear field value first
)");
    run("Shows", 0);
    const MethodScope classScope(&library, classNumber("Shows"), 0);
    const auto first = itemNames().findItemByName(classScope.itemScope(), "first", {});
    const auto second = itemNames().findItemByName(classScope.itemScope(), "second", {});
    ASSERT_TRUE(first && second);
    // Five lines change an item, and three of them carry the Redraw option: the second, third and
    // fourth. The first and the last change their item without asking for its fields, so they
    // leave no entry, though the end value 0 of first shows that the last line did its work.
    ASSERT_EQ(redisplays.asked.size(), 3U);
    EXPECT_TRUE(redisplays.asked[0].first.sameItem(*first));
    EXPECT_FALSE(redisplays.asked[0].second);
    EXPECT_TRUE(redisplays.asked[1].first.sameItem(*second));
    EXPECT_TRUE(redisplays.asked[1].second) << "every window";
    EXPECT_TRUE(redisplays.asked[2].first.sameItem(*second));
    EXPECT_EQ(classText("Shows", "first"), "0");
}

TEST_F(Execution, ClearingTheClassVariablesEmptiesThem) {
    build(R"(class 5 Clears
    variables
        Class variable text (Character 30)
        Class variable number (Long integer)
    method 0 0
        Calculate text as "full"
        Calculate number as 12
    method 1 0
        Clear class variables
)");
    // The values have to survive from one run to the next for the second run to have something to
    // clear. The ASSERT on "full" makes sure of that; otherwise the empty text at the end would
    // prove nothing. A cleared number reads as 0, a cleared text as nothing.
    run("Clears", 0);
    ASSERT_EQ(classText("Clears", "text"), "full");
    run("Clears", 1);
    EXPECT_EQ(classText("Clears", "text"), "");
    EXPECT_EQ(classText("Clears", "number"), "0");
}

TEST_F(Execution, AClassMarkedToClearItsVariablesOnOpenEmptiesThemAsAWindowOpens) {
    build(R"(class 5 Clears
    variables
        Class variable text (Character 30)
    method 0 0
        Calculate text as "full"
    method 1 0
        Clear class variables on open
    method 2 0
        Keep class variables on open
)");
    const MethodScope classScope(&library, classNumber("Clears"), 0);
    // Fills the variable again and then does what the opening of a window does, so each call shows
    // whether the mark is on at that moment. The mark outlives the method that set it and holds
    // until method 2 takes it off.
    const auto opened = [&] {
        run("Clears", 0);
        clearClassVariablesOnOpen(classScope.itemScope());
        return classText("Clears", "text");
    };
    EXPECT_EQ(opened(), "full") << "kept unless the class asks";
    run("Clears", 1);
    EXPECT_EQ(classText("Clears", "text"), "full") << "the mark alone empties nothing";
    EXPECT_EQ(opened(), "");
    run("Clears", 2);
    EXPECT_EQ(opened(), "full");
}

TEST_F(Execution, QueuedInputWaitsBehindTheMethodQueueAndComesInTurn) {
    build(R"(class 5 Input
    method 0 0
        Queue cancel
        Queue tab (Shift)
        Queue OK
        Queue quit
)");
    // The queue for input is the one of the process, not the queue of the fixture that runs the
    // method. The queued events thus stay where they are and can be read, and whatever an earlier
    // test left there must go first.
    methodQueue().clear();
    run("Input", 0);
    std::vector<std::string> queued;
    for (const Event* event = methodQueue().first(); event; event = event->next()) {
        if (event->kind() == EventKind::Wait) {
            queued.emplace_back("wait");
        } else if (const auto* key = dynamic_cast<const AppEvent*>(event)) {
            const KeyCode code = key->key();
            queued.push_back(
                fmt::format("key {}{}", static_cast<int>(code.virtualKey()), code.hasShift() ? "+shift" : ""));
        } else if (const auto* command = dynamic_cast<const MenuCommandEvent*>(event)) {
            queued.push_back(fmt::format("command {}", command->command()));
        }
    }
    methodQueue().clear();
    // A wait stands in front of each queued input. The tab brings a second one behind it, which is
    // why two waits follow each other before key 29. "Queue quit" comes as a menu command and not
    // as a key.
    EXPECT_EQ(queued, (std::vector<std::string>{"wait", "key 32", "wait", "key 27+shift", "wait", "wait", "key 29",
                                                "wait", "command 9"}));
}

/// A window with a text field, a grid with a cell field and a disabled field, reached by their names.
class QueuedFields final : public InputFields {
public:
    // One field is switched off for good, so that a test can name a field that exists but takes no
    // input. Names other than the three known ones give null, and the grid is reachable just as
    // the parent of its cell.
    QueuedFields() { disabled.setDisabled(true); }
    ScreenObject* findInputField(const ItemScope& /*scope*/, std::string_view name) override {
        if (name == "entry") return &entry;
        if (name == "cell") return &cell;
        if (name == "off") return &disabled;
        return nullptr;
    }
    // Compares addresses, so it recognises no object but these, and a null or foreign target shows
    // as "?" in the expected text.
    std::string nameOf(const ScreenObject* object) const {
        return object == &entry ? "entry" : object == &grid ? "grid" : object == &cell ? "cell" : "?";
    }

    ScreenObject entry{ScreenObject::kTextField, 0, nullptr, ScreenRect{0, 0, 100, 20}};
    ScreenObject grid{ScreenObject::kGridField, 0, nullptr, ScreenRect{0, 30, 100, 90}};
    // Holds a pointer to the grid, which therefore has to be declared before it. Through this
    // parent the engine finds out that the grid must become current before the cell.
    ScreenObject cell{ScreenObject::kTextField, 0, &grid, ScreenRect{0, 30, 50, 50}};
    ScreenObject disabled{ScreenObject::kTextField, 0, nullptr, ScreenRect{0, 100, 100, 120}};
};

/// The method queue as a line per event: waits, keys (character or key number, with their modifiers), field
/// events (code, sub-code, field and key) and commands.
std::vector<std::string> describeQueue(const QueuedFields& fields) {
    const auto keyText = [](KeyCode key) {
        const std::string modifiers = std::string(key.hasShift() ? "+shift" : "") + (key.hasControl() ? "+ctrl" : "");
        if (key.isCharacterKey()) return fmt::format("char {}{}", static_cast<int>(key.character()), modifiers);
        return fmt::format("key {}{}", static_cast<int>(key.virtualKey()), modifiers);
    };
    std::vector<std::string> queued;
    for (const Event* event = methodQueue().first(); event; event = event->next()) {
        if (event->kind() == EventKind::Wait) {
            queued.emplace_back("wait");
        } else if (const auto* key = dynamic_cast<const AppEvent*>(event)) {
            queued.push_back(keyText(key->key()));
        } else if (const auto* ui = dynamic_cast<const UiEvent*>(event)) {
            // An event made without a key of its own carries the modifiers held at that moment.
            // Comparing with the current ones shows it as "-", so the expected text does not
            // depend on the state of the keyboard.
            queued.push_back(
                fmt::format("ui {}/{} {} {}", ui->code(), ui->subCode(), fields.nameOf(ui->target()),
                            ui->key().bits() == KeyCode::currentModifiers().bits() ? "-" : keyText(ui->key())));
        } else if (const auto* command = dynamic_cast<const MenuCommandEvent*>(event)) {
            queued.push_back(fmt::format("command {}", command->command()));
        }
    }
    // Reading the queue also empties it. The checks after one run thus leave nothing behind that
    // would show up in front of the events of the next.
    methodQueue().clear();
    return queued;
}

TEST_F(Execution, QueuedInputReachesFieldsByName) {
    QueuedFields fields;
    const Service<InputFields>::Scope installed{fields};
    build(R"(class 5 Fields
    method 0 0
        Queue set current field {entry}
        Queue set current field {cell}
        Queue set current field {off}
        Queue set current field {nothing}
    method 1 0
        Queue click (Shift) {entry(5,9)}
        Queue double-click {cell}
        Queue click {off(1)}
    method 2 0
        Queue scroll (Back space) {entry(3)}
        Queue scroll (Tab,Alt) {entry}
        Queue scroll {entry}
    method 3 0
        Queue keyboard event {A Shift-Tab}
    method 4 0
        Calculate #S1 as 'Shift-Tab'
        Queue keyboard event {con('A',' ',#S1)}
    method 5 0
        Queue keyboard event {con('A',chr(1))}
)");
    methodQueue().clear();
    run("Fields", 0);
    EXPECT_EQ(describeQueue(fields),
              (std::vector<std::string>{"wait", "ui 16/30 entry -", "wait", "wait", "ui 16/30 grid -", "wait",
                                        "ui 72/88 cell -", "wait", "wait", "wait"}))
        << "a disabled field and a name that gives none queue only the wait";
    // The two values of entry(5,9) come back as the sub-codes of two events, 47/5 and 47/9, before
    // the 48/0 that follows them, and Shift is added to the key of all three. The double-click
    // first makes grid and cell current, then queues 48/0 and 49/0. The click on the disabled
    // field leaves its wait and nothing more.
    run("Fields", 1);
    EXPECT_EQ(describeQueue(fields),
              (std::vector<std::string>{"wait", "ui 16/30 entry -", "wait", "ui 47/5 entry char 1+shift",
                                        "ui 47/9 entry char 2+shift", "ui 48/0 entry char 0+shift", "wait",
                                        "ui 16/30 grid -", "wait", "ui 72/88 cell -", "wait", "ui 48/0 cell char 0",
                                        "ui 49/0 cell char 0", "wait"}));
    run("Fields", 2);
    EXPECT_EQ(describeQueue(fields),
              (std::vector<std::string>{"wait", "ui 16/30 entry -", "wait", "ui 50/3 entry key 18", "wait",
                                        "ui 16/30 entry -", "wait", "ui 50/1 entry key 23", "wait"}))
        << "down by three steps, left by a page, and no direction scrolls nothing";
    run("Fields", 3);
    EXPECT_EQ(describeQueue(fields), (std::vector<std::string>{"wait", "char 65", "key 27+shift", "wait"}))
        << "Tab lets the windows catch up";
    run("Fields", 4);
    EXPECT_EQ(describeQueue(fields), (std::vector<std::string>{"wait", "char 65", "key 27+shift", "wait"}))
        << "a calculation gives the names of the keys";
    // A calculated list names its keys: the key codes themselves are no key list, and the line queues no key.
    const MethodExecutionServices engine;
    run("Fields", 5);
    // Here the failure lies in the calculated text: it puts a raw key code next to "A" where the
    // name of a key is expected. The whole line is dropped, so not even the valid "A" is queued,
    // and the error is kept as the current one.
    EXPECT_EQ(describeQueue(fields), std::vector<std::string>{"wait"});
    EXPECT_EQ(currentRuntimeError().number, 825);
}

/// Runs no command and records those that come; command 7 is unavailable.
class RecordedCommands final : public CommandDispatcher {
public:
    // The number is the one that "Do method /11007" stands for, and /11008 gives command 8: the
    // command is the called number less 11000. One command of each kind is enough to see the
    // filter at work.
    static constexpr int32_t kUnavailable = 7;
    void dispatchAppCommand(MenuCommandEvent& event) override { commands.push_back(event.command()); }
    bool commandAvailable(int32_t command) override { return command != kUnavailable; }
    std::vector<int32_t> commands;
};

TEST_F(Execution, AMethodCallsOnlyTheMenuCommandsThatTheirStateAllows) {
    RecordedCommands recorded;
    const Service<CommandDispatcher>::Scope installed{recorded};
    build(R"(class 5 Commands
    method 0 0
        Do method /11007
        Do method /11008
)");
    // The first line asks for the unavailable command 7, which is skipped without stopping the
    // method. The second dispatches 8, so the record holds that number alone.
    run("Commands", 0);
    // The command ran first; the wait behind it ended the run, and the method waits for its next line.
    EXPECT_EQ(recorded.commands, std::vector<int32_t>{8});
    EXPECT_TRUE(queue.first() && queue.first()->kind() == kMethodInstanceKind);
    queue.clear();
}

/// Keeps the timer and about methods as the application would.
class KeptMethods : public ApplicationMethods {
public:
    // The state lives in this object, so a reversible block can bring an earlier method back just
    // by calling these setters again. The interval belongs to the timer and is stored along with
    // it; a block that gave back the method alone would leave the wrong seconds.
    ApplicationMethod timerMethod() override { return timer; }
    int32_t timerSeconds() override { return seconds; }
    void setTimerMethod(const ApplicationMethod& method, int32_t interval) override {
        timer = method;
        seconds = interval;
    }
    ApplicationMethod aboutMethod() override { return about; }
    void setAboutMethod(const ApplicationMethod& method) override { about = method; }
    // Ignores the library and keeps one value for all, which is enough for a test with a single
    // library. An empty optional means that no method is set.
    std::optional<NotificationMethod> notificationMethod(Library& /*library*/) override { return notification; }
    void setNotificationMethod(Library& /*library*/, std::optional<NotificationMethod> method) override {
        notification = method;
    }
    void setLibraryFlag(Library& /*library*/, bool on) override { libraryFlag = on; }

    ApplicationMethod timer;
    int32_t seconds = 0;
    ApplicationMethod about;
    std::optional<NotificationMethod> notification;
    // Starts without a value, so that a flag set to false can be told from one that was not set.
    std::optional<bool> libraryFlag;
};

TEST_F(Execution, TheTimerAndAboutMethodsAreSetClearedAndBroughtBack) {
    KeptMethods kept;
    const Service<ApplicationMethods>::Scope installed{kept};
    build(R"(class 5 Timed
    method 0 0
        Set timer method 5 Timed/2
        Set about method Timed/3
    method 1 0
        Begin reversible block
            Clear timer method
            Set about method Timed/2
        End reversible block
    method 2 0
        Redraw
    method 3 0
        Redraw
)");
    const ClassNumber timed = classNumber("Timed");
    run("Timed", 0);
    EXPECT_EQ(kept.timer, (ApplicationMethod{&library, timed, 2}));
    EXPECT_EQ(kept.seconds, 5);
    EXPECT_EQ(kept.about, (ApplicationMethod{&library, timed, 3}));

    // Inside the block the timer is cleared and the about method is pointed at method 2. After the
    // run both must be as the first run left them, including the 5 seconds. The setters are called
    // for the change and again for the way back, and the last call counts.
    run("Timed", 1);
    EXPECT_EQ(kept.timer, (ApplicationMethod{&library, timed, 2})) << "the reversible block gives back the timer";
    EXPECT_EQ(kept.seconds, 5);
    EXPECT_EQ(kept.about, (ApplicationMethod{&library, timed, 3}));
    EXPECT_EQ(reports.errors, (std::vector<int32_t>{}));
}

TEST_F(Execution, TheNotificationMethodAndLibraryFlagAreKeptForTheLibrary) {
    KeptMethods kept;
    const Service<ApplicationMethods>::Scope installed{kept};
    build(R"(class 5 Notified
    method 0 0
        Set notification method (Every library) Notified/2
        Set library flag (Flag on)
    method 1 0
        Begin reversible block
            Clear notification method
        End reversible block
    method 3 0
        Clear notification method
        Set library flag
    method 2 0
        Redraw
)");
    const ClassNumber notified = classNumber("Notified");
    run("Notified", 0);
    // The library, class and method together with the two options that "Every library" stands for.
    // The comparison after the second run covers the options too, so a block that restored the
    // method but lost them would be noticed.
    const NotificationMethod set{{&library, notified, 2}, false, true};
    EXPECT_EQ(kept.notification, set);
    EXPECT_EQ(kept.libraryFlag, true);

    run("Notified", 1);
    EXPECT_EQ(kept.notification, set) << "the reversible block gives back the method and its options";

    // Without a block around them the changes stay: the method is gone, and "Set library flag"
    // without its option turns the flag off and does not leave it as it was.
    run("Notified", 3);
    EXPECT_EQ(kept.notification, std::nullopt);
    EXPECT_EQ(kept.libraryFlag, false);
    EXPECT_EQ(reports.errors, (std::vector<int32_t>{}));
}

TEST_F(Execution, AMethodDeletedWhileItsLineRunsIsNeverTouchedAgain) {
    build(R"(class 5 Nested
    method 0 0
        Redraw
        Clear control method
        Redraw
    method 9 9
        Redraw
        Quit all methods
)");
    run("Nested", 0);
    EXPECT_EQ(ran, (std::vector<Ran>{{0, 1}, {kNestedMethod, 1}}));
    EXPECT_EQ(nestedOutcome, 0);
    EXPECT_TRUE(queue.isEmpty());
}

TEST_F(Execution, AReversibleBlockBringsTheSwitchesBackWhenTheMethodEnds) {
    build(R"(class 5 Undo
    method 0 0
        Begin reversible block
        Breaks quit all methods
        Disable record checks
        End reversible block
        Disable keyboard shortcuts
)");
    run("Undo", 0);
    // The two switches changed inside the block are off again after the run, and the one changed
    // behind it stays on. The constructor starts them from their defaults, so the expected false
    // values are the state before the method.
    EXPECT_FALSE(execution().breakCancels);
    EXPECT_FALSE(execution().recordChecksOff);
    EXPECT_TRUE(execution().keyboardShortcutsOff) << "outside the block the change stays";
}

TEST_F(Execution, NoDataFileOpensUnderAnAliasWhileTheApplicationHasExclusiveUse) {
    build(R"(class 5 Aliases
    method 0 0
        Open data file alias {PARTS,./parts.df,Items}
)");
    // Exclusive use is set up before the run and given up right after it, ahead of the checks, so
    // the library is unlocked when the fixture takes it down. The flag is set to true beforehand:
    // reading false afterwards then shows that the refused command cleared it.
    ASSERT_TRUE(library.setOpenMode(true));
    ASSERT_EQ(library.lockFile(), DataFileError::None);
    execution().commandFlag = true;
    run("Aliases", 0);
    library.unlockFile(true);
    EXPECT_EQ(reports.errors, std::vector<int32_t>{kStandardErrorBase + 1437});
    EXPECT_FALSE(execution().commandFlag);
}

TEST_F(Execution, ARaisedErrorReadsUntilTheNextCountedCommand) {
    // "//" in the text marks a line break and is stored as a carriage return. Raising the error
    // starts the count at zero, and a single counted command is enough to expire it. From then on
    // getRuntimeError() overwrites both outputs with 0 and the empty text, though they held the
    // old values, and does not leave them as they were.
    setRuntimeError(42, "First//second");
    EXPECT_EQ(currentRuntimeError().text, "First\rsecond");
    EXPECT_FALSE(errorItemsExpired());
    int32_t number = 0;
    std::string text;
    getRuntimeError(number, text);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text, "First\rsecond");
    ++execution().commandsSinceError;
    EXPECT_TRUE(errorItemsExpired());
    getRuntimeError(number, text);
    EXPECT_EQ(number, 0) << "the items read as no error";
    EXPECT_EQ(text, "");
    setRuntimeError(8106 + kStandardErrorBase);
    EXPECT_EQ(currentRuntimeError().number, 8106 + kStandardErrorBase);
    EXPECT_FALSE(currentRuntimeError().text.empty()) << "the standard message";
}

// Takes the first two numbers of the kernel release. For "6.8.0-45-generic" the second dot is at
// position 3, which gives "6.8"; for "6.8-rc1" there is no second dot, and the first character
// that is neither digit nor dot ends the text at the same place. A file that cannot be read gives
// the empty text.
std::string kernelMajorMinor() {
    std::ifstream release("/proc/sys/kernel/osrelease");
    std::string text;
    std::getline(release, text);
    const size_t second = text.find('.', text.find('.') + 1);
    return text.substr(0, std::min(second, text.find_first_not_of("0123456789.")));
}

TEST(Sys, AnswersTheCodesItKnows) {
    struct Case {
        int32_t code;
        bool known;
        std::string text;
    };
    const Case cases[] = {
        {6, true, "N"},
        {7, true, kernelMajorMinor()},
        {8, true, "WIN32"},
        {112, true, "1"},
        {113, true, "0"},
        {3002, true, "unchanged"},
        {4010, true, "unchanged"},
        {9, false, "unchanged"},
        {2000, false, "unchanged"},
    };
    for (const Case& c : cases) {
        // The result starts with a text that no answer uses. A code can then be seen to write it
        // or to leave it alone, and 3002 and 4010 show that a known code may do the latter, so the
        // returned bool and the text have to be checked separately.
        Value result = Value::ofText("unchanged");
        EXPECT_EQ(sys(nullptr, c.code, result), c.known) << c.code;
        EXPECT_EQ(std::string(result.toText().view()), c.text) << c.code;
    }
    Value folder;
    ASSERT_TRUE(sys(nullptr, 115, folder));
    EXPECT_EQ(std::string(folder.toText().view()), host().programFolder().string());
}

/// Keeps the engine's trace lines.
class RecordedTrace : public EngineTrace {
public:
    void addTraceLine(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

TEST(Sys, ExternalCallDebuggingIsSwitchedAndTraced) {
    RecordedTrace trace;
    const Service<EngineTrace>::Scope installed{trace};
    Value result;
    // The switch is kept in execution(), where calls outside this function can see it. Three calls
    // succeed but two lines are traced. The last call turns debugging off again, which matters
    // because this test has no fixture to reset the state.
    ASSERT_TRUE(sys(nullptr, 4000, result));
    EXPECT_TRUE(execution().externalCallDebugging);
    ASSERT_TRUE(sys(nullptr, 4005, result));
    ASSERT_TRUE(sys(nullptr, 4001, result));
    EXPECT_FALSE(execution().externalCallDebugging);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"external debug on", "external debug off"}));
}

TEST_F(Execution, AYesNoMessageSetsTheFlagAndAnOkMessageLeavesIt) {
    test::RecordedAlerts answers;
    const Service<AlertPresenter>::Scope scripted(answers);
    build(R"(class 5 Ask
    method 0 0
        Yes/No message {Go on?}
        If flag true
            Redraw
        End if
        Redraw lists
        OK message {Done}
        If flag false
            Redraw
        End if
)");
    run("Ask", 0);
    EXPECT_EQ(ran, (std::vector<Ran>{{0, 3}, {0, 8}}));
    EXPECT_EQ(answers.texts, (std::vector<std::string>{"Go on?", "Done"}));
}

TEST_F(Execution, TheWorkingMessageTakesItsLookFromTheOptions) {
    build(R"(class 5 Busy
    method 0 0
        Working message {Busy}
    method 1 1
        Working message (On top,Icon,Cancel button,Count) {Busy}
    method 2 2
        Working message (Icon) {Busy}
)");
    struct Case {
        int method;
        WorkingMessageLook look;
    };
    // Without options the message is compact, and the Icon option alone turns that off. The
    // members are compared one by one, with the method number in the failure.
    const Case cases[] = {
        {0, {.compact = true}},
        {1, {.compact = false, .atTop = true, .withCancel = true, .withCounter = true}},
        {2, {.compact = false}},
    };
    for (const Case& c : cases) {
        run("Busy", c.method);
        // Look and text can still be read after the message has closed, which is what lets the
        // test run the method to its end before it checks them.
        const WorkingMessageLook& look = workingMessage().look();
        EXPECT_EQ(look.compact, c.look.compact) << c.method;
        EXPECT_EQ(look.atTop, c.look.atTop) << c.method;
        EXPECT_EQ(look.withCancel, c.look.withCancel) << c.method;
        EXPECT_EQ(look.withCounter, c.look.withCounter) << c.method;
        EXPECT_EQ(workingMessage().text(), "Busy");
        EXPECT_FALSE(workingMessage().isOpen()) << "the end of the run closes it";
    }
    EXPECT_TRUE(reports.errors.empty());
}

TEST_F(Execution, AMethodCallEventStartsItsMethodInTheMethodQueue) {
    const MethodExecutionServices services;
    build(R"(class 5 Menu
    method 0 0
        Redraw
    method 1 1
        Redraw
)");
    // Running the event starts no line by itself: it puts an instance into the queue of the
    // process, which the size of 1 shows. The method runs when the hooks run that queue. The event
    // names method 1, so a record {0, 1} would mean that the number was lost on the way.
    Event::run(std::make_unique<MethodCallEvent>(&library, classNumber("Menu"), 1));
    ASSERT_EQ(methodQueue().size(), 1u);
    Service<MethodQueueHooks>::get().run(methodQueue());
    EXPECT_EQ(ran, (std::vector<Ran>{{1, 1}}));
    EXPECT_TRUE(methodQueue().isEmpty());
}

TEST_F(Execution, TheSequenceLogKeepsTheLastLinesInARingOfRecords) {
    // The log is written to the current folder, so the test moves to its own folder and goes back
    // before the first check that could end it; a failure then leaves the other tests where they
    // were. SEQLOG0.TXT exists already, which makes the log choose the next number.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    std::ofstream(folder / "SEQLOG0.TXT") << "taken";
    build(R"(class 5 Logged
    method 0 0
        Redraw
        Redraw
)");
    execution().sequenceLogOn = true;
    constexpr int kRuns = 251;  // 502 lines: the last one lands in the first slot again
    for (int n = 0; n < kRuns; ++n) {
        run("Logged", 0);
        discardAllLoadedMethods();
    }
    execution().sequenceLogOn = false;
    std::filesystem::current_path(previous);

    std::ifstream file(folder / "SEQLOG1.TXT", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(log.size(), SequenceLog::kRecords * SequenceLog::kRecordBytes);
    EXPECT_EQ(log.substr(0, 8), "501     ") << "the 502nd line overwrote the first record";
    EXPECT_EQ(log.substr(SequenceLog::kRecordBytes, 8), "1       ");
    EXPECT_EQ(log.substr(SequenceLog::kRecordBytes - 2, 2), "\r\n");
    EXPECT_NE(log.find("Logged/0"), std::string::npos);
}

TEST_F(Execution, RunningUntilAMethodEndsGivesTheErrorThatItRaised) {
    build(R"(class 5 Raises
    method 0 0
        Clear control method
        Redraw
    method 9 9
        Raise error {1234,"Boom"}
        Redraw
)");
    run("Raises", 0);
    // The nested run ends at the raising line, and its number comes back as the result of
    // runUntil(). The text of the error is still current after the whole run is over.
    EXPECT_EQ(nestedOutcome, 1234);
    EXPECT_EQ(currentRuntimeError().text, "Boom");
}

TEST_F(Execution, AReversibleBlockBringsBackLongTextAndNumbersWhenItsMethodEnds) {
    build(R"(class 5 Keeps
    variables
        Class variable text (Character 100000) = ""
        Class variable number (Number) = 0
        Class variable i (Long integer) = 0
    method 0 0
        Calculate text as ""
        For i from 1 to 1000 step 1
            Calculate text as con(text,"0123456789")
        End for
        Calculate number as 2.5
        Do method Keeps/1
    method 1 1
        Begin reversible block
        Calculate text as "short"
        Calculate number as 7
        End reversible block
        Calculate i as 0
)");
    run("Keeps", 0);
    const MethodScope classScope(&library, classNumber("Keeps"), 0);
    // Reads a value in the type its item has, without a detour over text. makeOwned() detaches the
    // bytes from the item, so the value stays valid after the function returns. A name that is not
    // found gives an empty value.
    const auto valueOf = [&](std::string_view name) {
        Value value;
        if (const auto item = itemNames().findItemByName(classScope.itemScope(), name, {}))
            currentItems().getItemValue(*item, currentItems().getItemType(*item).type, kNoSubtype, value);
        value.makeOwned();
        return value;
    };
    // The text is ten thousand characters long, built in method 0 before method 1 replaces it with
    // "short". The loop leaves i at 1001, so the 0 read at the end can come just from the line
    // behind the block and shows that this change was kept.
    std::string expected;
    for (int n = 0; n < 1000; ++n) expected += "0123456789";
    EXPECT_EQ(std::string(platform::asText(valueOf("text").bytes())), expected);
    EXPECT_EQ(valueOf("number").getNumber(), 2.5);
    EXPECT_EQ(valueOf("i").getInt(), 0) << "outside the block the change stays";
}

// The source and the target of these lines are the same variable, so writing must not destroy what
// is still being read. After the loop s has 500 characters; the next two lines must leave them
// alone, and con(s,s) doubles them to 1000, which is both the expected text of 200 pieces and the
// length in n.
TEST_F(Execution, ATextReadInPlaceSurvivesBeingAssignedToItself) {
    build(R"(class 5 Joins
    variables
        Class variable s (Character 10000) = ""
        Class variable n (Long integer) = 0
    method 0 0
        For n from 1 to 100 step 1
            Calculate s as con(s,"abcde")
        End for
        Calculate s as con(s,"")
        Calculate s as s
        Calculate s as con(s,s)
        Calculate n as len(s)
)");
    run("Joins", 0);
    std::string expected;
    for (int k = 0; k < 200; ++k) expected += "abcde";
    const MethodScope classScope(&library, classNumber("Joins"), 0);
    const auto item = itemNames().findItemByName(classScope.itemScope(), "s", {});
    ASSERT_TRUE(item);
    Value value;
    currentItems().getItemValue(*item, DataType::AsStored, kNoSubtype, value);
    EXPECT_EQ(std::string(platform::asText(value.bytes())), expected);
    EXPECT_EQ(classText("Joins", "n"), "1000");
}

TEST_F(Execution, AppendingToATextCutsItAtItsLengthAndReadsTheOldTextInTheOtherArguments) {
    build(R"(class 5 Appends
    variables
        Class variable short (Character 12) = ""
        Class variable mixed (Character 100) = "ab"
        Class variable number (Number) = 5
        Class variable n (Long integer) = 0
    method 0 0
        For n from 1 to 5 step 1
            Calculate short as con(short,"abcde")
        End for
        Calculate mixed as con(mixed,len(mixed),mixed)
        Calculate mixed as con(mixed,"-",(n+1)*2)
        Calculate number as con(number,"1")
)");
    run("Appends", 0);
    // Five pieces would make 25 characters; the third is cut so that 12 remain. In mixed, len()
    // and the last argument must see the old "ab", which gives "ab", 2 and "ab" again. n is 6
    // after its loop, so (6+1)*2 adds 14. A number joined with text is read back as a number: 5
    // and "1" become 51.
    EXPECT_EQ(classText("Appends", "short"), "abcdeabcdeab");
    EXPECT_EQ(classText("Appends", "mixed"), "ab2ab-14");
    EXPECT_EQ(classText("Appends", "number"), "51");
}

TEST_F(Execution, CalculationsReachSysThroughTheEngine) {
    const MethodExecutionServices services;
    build(R"(class 5 Asks
    variables
        Class variable answer (Character 100) = ""
    method 0 0
        Calculate answer as con(sys(8),"/",sys(112))
)");
    run("Asks", 0);
    // Compares the optional itself, so a variable that cannot be found fails here and does not
    // pass for an empty text.
    EXPECT_EQ(test::classVariableText(library, classNumber("Asks"), "answer"), "WIN32/1");
}

TEST_F(Execution, CalculationsAskTheMachineForItsInformation) {
    const MethodExecutionServices services;
    // Replaces the desktop with fixed answers, so the printer name and the screen size of 1280 by
    // 1024 do not depend on the machine that runs the test.
    struct NamedPrinter final : Desktop {
        std::string printerName() const override { return "OfficePdf"; }
        Metrics metrics() const override { return {.hasMouse = true, .screenWidth = 1280, .screenHeight = 1024}; }
    } named;
    const Service<Desktop>::Scope desktopScope(named);
    build(R"(class 5 Asks
    variables
        Class variable answer (Character 100) = ""
    method 0 0
        Calculate answer as con(sys(101),"/",sys(100),"/",sys(104),"/",sys(105),"/",sys(102),"/",sys(110))
)");
    run("Asks", 0);
    EXPECT_EQ(classText("Asks", "answer"), "OfficePdf/1/1280/1024/0/5");
}

TEST_F(Execution, TheClipboardCommandsCopyClearPasteAndTestAnItem) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The clipboard needs an open display. The offscreen platform is chosen before the display
    // opens, so the test also runs on a machine without a screen.
    ASSERT_TRUE(platform::desktop::Display::open("methods-tests", "offscreen"));
    build(R"(class 5 Clip
    variables
        Class variable text (Character 100) = ""
        Class variable picture (Picture) = ""
    method 0 0
        Calculate text as "hello"
        Copy to clipboard text
        Clear field value text
        If flag true
            Redraw
        End if
        Calculate text as text
        Paste from clipboard picture
        If flag false
            Redraw
        End if
        Test clipboard text
        If flag true
            Redraw
        End if
        Paste from clipboard text
)");
    const MethodScope classScope(&library, classNumber("Clip"), 0);
    const auto valueOf = [&](std::string_view name, DataType type) {
        Value value;
        if (const auto item = itemNames().findItemByName(classScope.itemScope(), name, {}))
            currentItems().getItemValue(*item, type, kNoSubtype, value);
        value.makeOwned();
        return value;
    };
    Value kept;
    kept.setText(DataType::Picture, asBytes("kept"));
    currentItems().setItemValue(*itemNames().findItemByName(classScope.itemScope(), "picture", {}), kept);
    run("Clip", 0);
    EXPECT_EQ(ran, (std::vector<Ran>{{0, 5}, {0, 10}, {0, 14}})) << "copied, a paste that found no picture, the test";
    EXPECT_EQ(std::string(valueOf("text", DataType::Character).toText().view()), "hello");
    EXPECT_EQ(std::string(platform::asText(valueOf("picture", DataType::Picture).bytes())), "kept")
        << "a paste that read nothing leaves the item as it was";
}

TEST(PendingTransfers, AFlushWritesTheFirstTextQueuedAndAnEighthTransferEmptiesTheStack) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(platform::desktop::Display::open("methods-tests", "offscreen"));
    constexpr int kText = static_cast<int>(ClipboardKind::Text);
    const auto clipboardText = [] {
        const auto text = RuntimeClipboard().getFromClipboard(kText);
        return text ? std::string(platform::asText(*text)) : std::string("(none)");
    };
    PendingTransfers transfers;
    // The last argument asks for a flush. The first call just queues its text, and the second
    // queues another and writes the stack out: of the two texts the first one reaches the
    // clipboard, and the stack is empty afterwards.
    EXPECT_EQ(transfers.queueClipboardBytes(kText, asBytes("first"), false), 0);
    EXPECT_FALSE(transfers.empty());
    EXPECT_EQ(transfers.queueClipboardBytes(kText, asBytes("second"), true), 0);
    EXPECT_TRUE(transfers.empty());
    EXPECT_EQ(clipboardText(), "first");

    for (int n = 1; n <= PendingTransfers::kMaxEntries; ++n)
        EXPECT_EQ(transfers.queueClipboardBytes(kText, asBytes("pending"), false), 0) << n;
    // One transfer beyond kMaxEntries is refused, although it asks for a flush, and those that
    // waited are thrown away with it. The stack is usable again at once, as the call without any
    // bytes returns 0. The clipboard still holds the text of the earlier flush.
    EXPECT_EQ(transfers.queueClipboardBytes(kText, asBytes("eighth"), true), PendingTransfers::kStackFull);
    EXPECT_TRUE(transfers.empty());
    EXPECT_EQ(transfers.queueClipboardBytes(0, {}, true), 0) << "nothing to flush";
    EXPECT_EQ(clipboardText(), "first") << "the discarded transfers never reached the clipboard";
}

TEST_F(Execution, AMethodCopiedToTheClipboardIsPastedWithTheVariablesItUses) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(platform::desktop::Display::open("methods-tests", "offscreen"));
    const MethodExecutionServices engine;
    build(R"(class 5 Source
    variables
        Class variable unused (Long integer) = 0
        Class variable count (Long integer) = 0
    method 0 0
        Calculate count as 41 + 1
class 5 Target
    variables
        Class variable own (Character 10) = "mine"
    method 0 0
        Redraw
)");
    {
        // The source list ends with this block, so the paste has to work from the clipboard alone.
        // A row must be selected before copying, as the list acts on its current method.
        MethodList source(library, classNumber("Source"));
        source.selectRow(0);
        MemHandle copied;
        ASSERT_EQ(source.copyToClipboard(copied), 0);
        EXPECT_FALSE(copied.bytes().empty());
    }
    {
        // Two lists on one class differ in their selection: the one without a current method
        // refuses the paste and changes nothing that the second attempt needs. The owner is told
        // of the change before the list goes.
        MethodList target(library, classNumber("Target"));
        MethodList none(library, classNumber("Target"));
        MemHandle pasted;
        EXPECT_EQ(none.pasteFromClipboard(pasted), MethodClipboard::kUnavailable) << "no method is current";
        target.selectRow(0);
        ASSERT_EQ(target.pasteFromClipboard(pasted), 0);
        target.notifyOwner(true);
    }
    // Loaded methods keep the code they were read with. Dropping them makes the run read the
    // pasted lines from the library. count is not declared in Target, so the 42 shows that the
    // paste brought the variable along, and own shows that the existing one was kept.
    discardAllLoadedMethods();
    run("Target", 0);
    EXPECT_EQ(classText("Target", "count"), "42") << "the pasted line reaches the variable that came with it";
    EXPECT_EQ(classText("Target", "own"), "mine");
    EXPECT_EQ(reports.errors, (std::vector<int32_t>{}));
}

}  // namespace
}  // namespace pardo
