#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "../../output/destinations/RecordingHost.h"
#include "../../windows/WindowTestbed.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/exchange/engine/ExchangeCommands.h"
#include "runtime/exchange/engine/MethodImport.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/commands/ReportCommands.h"
#include "runtime/shell/app/MainLoop.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

/// A window of two entry fields, and methods that prepare an import from a file and read it into the window, or
/// read single texts from the import file and from the port.
std::string importLibrary(const std::string& file, const std::string& port) {
    return R"(library variables
    Library variable result (Character 255) = ""
    Library variable name (Character 30) = ""
    Library variable town (Character 30) = ""
    Library variable code (Long integer) = 0
    Library variable heard (Character 255) = ""
class 2 Entry
    method 1 1
        Calculate heard as con(heard,name,'/',town,';')
    item 0 10 10 20 100 data name
    item 0 40 10 20 100 data town
class 5 Start
    method 1 1
        Set import file name {)" +
           file + R"(}
        Prepare import from file {Delimited}
        Calculate result as con(#F)
        Open window {Entry}
    method 2 2
        Import data
        Calculate result as con(#F,name,'/',town,';')
    method 3 3
        End import
        Set import file name {)" +
           file + R"(}
        Import field from file into name
        Calculate result as con(#F,name,';')
        Import field from file into code (Single character)
        Calculate result as con(result,#F,code,';')
        Import field from file into town
        Calculate result as con(result,#F,town,';')
    method 4 4
        Set port name {)" +
           port + R"(}
        Import field from port into name
        Calculate result as con(#F,name,';')
        Import field from port into code (Single character,Do not wait)
        Calculate result as con(result,#F,code,';')
)";
}

/// The runtime's output on a host that records what reaches it, and the exchange commands.
class ExchangeCommands : public WindowTestbed {
protected:
    ExchangeCommands() {
        static const bool registered = [] {
            registerDestinationCommands();
            registerExchangeCommands();
            releaseCommandTable();
            return true;
        }();
        (void)registered;
    }
    ~ExchangeCommands() override { discardExchangeState(); }

    std::string result() { return variable("Start", "result"); }
    std::string heard() { return variable("Start", "heard"); }

    test::RecordingHost host;
    OutputRuntime output{host};
    OutputRuntime::Scope installed{output};
    std::filesystem::path rows = folder / "rows.csv";
};

TEST_F(ExchangeCommands, ImportDataFillsTheTopWindowARowAtATimeAndEndImportStopsIt) {
    std::ofstream(rows, std::ios::binary) << "Ann,Leeds\r\nBob\r\nCyd,York,extra\r\n";
    openLibrary(importLibrary(rows.string(), "/dev/null"));
    runMethod("Start", 1);
    ASSERT_EQ(result(), "1");
    ASSERT_EQ(top().fields().size(), 2u);

    // A row that ends early leaves the fields after it as they were; cells beyond the fields are passed over.
    const std::string expected[] = {"1Ann/Leeds;", "1Bob/Leeds;", "1Cyd/York;", "0Cyd/York;"};
    for (const std::string& row : expected) {
        runMethod("Start", 2);
        EXPECT_EQ(result(), row);
    }
    EXPECT_NE(exchangeState().methodImport(), nullptr);
    runMethod("Start", 3);
    EXPECT_EQ(exchangeState().methodImport(), nullptr);
}

/// Work that waits in the first event queue and does nothing when it runs.
class WaitingWork final : public Event {
public:
    WaitingWork() : Event(EventKind::Null) {}

protected:
    void perform(std::unique_ptr<Event>& /*self*/) override {}
};

TEST_F(ExchangeCommands, ImportDataHoldsTheMethodInImportModeUntilTheRowIsInTheFields) {
    std::ofstream(rows, std::ios::binary) << "Ann,Leeds\r\nBob,York\r\n";
    openLibrary(importLibrary(rows.string(), "/dev/null"));
    runMethod("Start", 1);
    WindowInstance& window = top();
    const std::string heardBefore = heard();
    // While nothing else waits the fields are filled in one step, and no field hears of it.
    runMethod("Start", 2);
    EXPECT_EQ(result(), "1Ann/Leeds;");
    EXPECT_EQ(heard(), heardBefore);
    EXPECT_EQ(window.entryMode(), 0);  // the mode ends with the row
    EXPECT_EQ(ModeEvent::waitingFor(window), nullptr);

    // With other work waiting, a filled field is left as Tab leaves it before the next one is filled.
    mainEventQueue().postBack(std::make_unique<WaitingWork>());
    runMethod("Start", 2);
    EXPECT_EQ(heard(), heardBefore + "Bob/Leeds;");
    EXPECT_EQ(result(), "1Bob/York;");
    EXPECT_EQ(window.entryMode(), 0);
    saveShot("window-import");
}

TEST_F(ExchangeCommands, ClosingTheImportFileEndsTheImportThatReadsIt) {
    std::ofstream(rows, std::ios::binary) << "Ann,Leeds\r\n";
    openLibrary(importLibrary(rows.string(), "/dev/null"));
    runMethod("Start", 1);
    ASSERT_NE(exchangeState().methodImport(), nullptr);
    output.destinations().closeReportDestination(DestinationCode::ImportFile);
    EXPECT_EQ(exchangeState().methodImport(), nullptr);
}

TEST_F(ExchangeCommands, ImportFieldReadsLinesAndSingleCharactersFromTheImportFile) {
    std::ofstream(rows, std::ios::binary) << "first line\r\nAsecond\nthird";
    openLibrary(importLibrary(rows.string(), "/dev/null"));
    runMethod("Start", 3);
    EXPECT_EQ(result(), "1first line;165;1second;");
}

TEST_F(ExchangeCommands, ImportFieldReadsFromAPseudoTerminal) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string port = ::ptsname(master);
    // The terminal passes bytes unchanged from the first, as the port does once it is open.
    const int terminal = ::open(port.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    termios raw{};
    ASSERT_EQ(::tcgetattr(terminal, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(terminal, TCSANOW, &raw), 0);
    const std::string sent = "from the port\rZ";
    ASSERT_EQ(::write(master, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    openLibrary(importLibrary(rows.string(), port));
    runMethod("Start", 4);
    EXPECT_EQ(result(), "1from the port;190;");
    output.destinations().closeReportDestination(DestinationCode::Port);
    ::close(terminal);
    ::close(master);
}

/// The main loop of the program, run until the condition holds, or given up after a number of passes. Every pass
/// takes the input played so far and posts a message that does nothing, so that the loop never waits.
bool runMainLoopUntil(const std::function<bool()>& done) {
    constexpr int kMostPasses = 2000;
    int pass = 0;
    bool held = false;
    runMainLoop([&] {
        held = done();
        if (held) return windowManager().post({.kind = MessageKind::Quit});
        if (++pass == kMostPasses) throw TrackingAbandoned();  // ends the loop wherever it is stuck
        windowManager().collectInput(0);
        windowManager().post({.kind = MessageKind::None});
    });
    messagePump().reset();
    return held;
}

TEST_F(ExchangeCommands, AnImportWhoseFieldMethodAsksForDataEntryGoesOnToItsEndInTheMainLoop) {
    std::ofstream(rows, std::ios::binary) << "Ann,Leeds\r\nBob,York\r\n";
    std::string text = importLibrary(rows.string(), "/dev/null");
    const std::string heardLine = "        Calculate heard as con(heard,name,'/',town,';')\n";
    // Once the import has filled a field, the window's method asks the user to check the row.
    text.replace(text.find(heardLine), heardLine.size(),
                 heardLine + "        If len(name)>0\n            Enter data\n        End if\n");
    openLibrary(text);
    runMethod("Start", 1);
    // With other work waiting, the first field is left as Tab leaves it, and its method asks for data entry.
    mainEventQueue().postBack(std::make_unique<WaitingWork>());
    runMethod("Start", 2);
    ASSERT_EQ(result(), "1");
    ASSERT_NE(ModeEvent::waitingFor(top()), nullptr);

    // While the import and the entry wait, the loop takes neither for a finished entry: it reads the key that
    // accepts the entry, and the import fills the rest of the row.
    const auto* entered = &top();
    desk.tap(0x0D, '\r');
    EXPECT_TRUE(runMainLoopUntil([&] { return result() != "1"; }));
    EXPECT_EQ(result(), "1Ann/Leeds;");
    EXPECT_EQ(ModeEvent::waitingFor(*entered), nullptr);
}

}  // namespace
}  // namespace pardo
