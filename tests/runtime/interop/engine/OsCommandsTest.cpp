#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/interop/engine/OsCommands.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/widgets/menus/Menus.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/Files.h"

namespace pardo::interop {
namespace {

TEST(CommandLines, AreCutByTheWindowsRules) {
    const std::pair<std::string_view, std::vector<std::string>> cases[] = {
        {R"(prog a  b)", {"prog", "a", "b"}},
        {R"("two words" x)", {"two words", "x"}},
        {R"(a\\b c)", {R"(a\\b)", "c"}},           // backslashes before no quote stay
        {R"(say \"hi\")", {"say", R"("hi")"}},     // an odd count before a quote gives the quote
        {R"("end\\" next)", {R"(end\)", "next"}},  // an even count halves, and the quote closes
        {R"("" x)", {"", "x"}},
        {"", {}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(splitCommandLine(text), expected) << text;
}

/// The command table with the family in it, however far the tests before have built it.
void useOsCommands() {
    static const bool registered = [] {
        registerOsCommands();
        releaseCommandTable();
        return true;
    }();
    (void)registered;
}

/// Runs a command of the table with a text as its calculation, as a method line would.
bool runCommand(CommandNumber number, std::string_view text) {
    useOsCommands();
    EditableCommandLine line(number);
    const std::string literal = "'" + std::string(text) + "'";
    EXPECT_FALSE(line.setParameterFromText({}, 0, kindByte(ParameterKind::Calculation), literal)) << literal;
    execution().commandFlag = false;
    commandHandler(number)(line, {});
    return execution().commandFlag;
}

/// A copy of a program under a name of our own, so that it is the only process of that name.
std::filesystem::path ownProgram(const std::filesystem::path& folder, std::string_view name) {
    const std::filesystem::path copy = folder / name;
    std::filesystem::copy_file("/bin/sleep", copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    return copy;
}

bool waitFor(const std::function<bool()>& condition) {
    for (int round = 0; round < 200; ++round) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

/// The method engine's services, which parameters are read with, and the runtime's record contexts.
class OsCommands : public test::DataFileTest {
protected:
    OsCommands() {
        client.createContext();
        startRecordContexts();
    }
    ~OsCommands() override { stopRecordContexts(); }

    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
};

TEST_F(OsCommands, AStartedProgramIsFoundByNameFileNameAndPathInAnyCase) {
    const test::TempDir folder;
    const std::filesystem::path program = ownProgram(folder.path(), "QuelvaneProbe.bin");
    ASSERT_TRUE(runCommand(59, program.string() + " 3"));
    ASSERT_TRUE(waitFor([&] { return isProgramRunning("quelvaneprobe"); }));
    EXPECT_TRUE(runCommand(251, "QUELVANEPROBE.BIN"));
    EXPECT_TRUE(runCommand(251, program.string()));
    EXPECT_FALSE(runCommand(251, "QuelvaneProbe.bi"));
    EXPECT_FALSE(runCommand(59, (folder.path() / "missing").string()));
}

TEST_F(OsCommands, ArgumentsReachTheProgramIntact) {
    const test::TempDir folder;
    const std::filesystem::path script = folder.path() / "args.sh";
    const std::filesystem::path output = folder.path() / "args.txt";
    std::ofstream(script) << "printf '%s\\n' \"$@\" > \"" << output.string() << ".part\"; mv \"" << output.string()
                          << ".part\" \"" << output.string() << "\"\n";
    ASSERT_TRUE(runCommand(322, "sh " + script.string() + R"( "two words" back\slash say\"hi)"));
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(output); }));
    std::ifstream read(output);
    std::vector<std::string> lines;
    for (std::string line; std::getline(read, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"two words", R"(back\slash)", R"(say"hi)"}));
}

TEST_F(OsCommands, TheDataFileWorkUnderWayEndsBeforeAProgramStarts) {
    RecordContext& context = currentRecordContext();
    ASSERT_EQ(context.beginOperation(), DataFileError::None);
    ASSERT_TRUE(context.isActive());
    ASSERT_TRUE(runCommand(322, "true"));
    EXPECT_FALSE(context.isActive());
}

TEST_F(OsCommands, AFileTestOpensTheFile) {
    const test::TempDir folder;
    std::ofstream(folder.path() / "here.txt") << "x";
    EXPECT_TRUE(runCommand(250, (folder.path() / "here.txt").string()));
    EXPECT_FALSE(runCommand(250, (folder.path() / "there.txt").string()));
}

TEST_F(OsCommands, CommandsWithoutEffectLeaveTheFlag) {
    useOsCommands();
    for (const CommandNumber number : {152, 153, 154, 155, 157, 158, 159, 170}) {
        EditableCommandLine line(number);
        execution().commandFlag = true;
        EXPECT_EQ(commandHandler(number)(line, {}), result_code::kGoOn) << number;
        EXPECT_TRUE(execution().commandFlag) << number;
    }
}

/// Output without destinations of its own, on a print service with two queues.
class QuietOutput final : public DestinationHost, public PrintQueues {
public:
    OutputError printJobLine(std::string_view) override { return {}; }
    void queueClipboardText(std::string) override {}
    OutputError handToFeatureTarget(std::string_view) override { return {}; }
    bool isDdeConnected() override { return false; }
    bool receiveDdeData(std::string&) override { return false; }
    bool sendDdeTransaction(std::string_view, std::string_view) override { return false; }
    bool checkUserBreak() override { return false; }
    void showError(OutputError) override {}
    std::vector<std::string> queues() override { return {"office", "lab"}; }
    std::string defaultQueue() override { return "office"; }
};

TEST_F(OsCommands, TheOutputOptionFollowsOptionOne) {
    useOsCommands();
    QuietOutput service;
    OutputRuntime output(service, &service, false);
    const OutputRuntime::Scope installed(output);
    constexpr int32_t kOptionsMenu = 6000;
    constexpr int32_t kOptionItem = 72;
    MenuRef menu;
    menu.create(kOptionsMenu, "Options");
    menu.addItem(1, "First");
    menu.addItem(kOptionItem, "OEM characters");
    for (const bool on : {true, false}) {
        EditableCommandLine line(299);
        if (on) line.setOption(1);
        commandHandler(299)(line, {});
        EXPECT_EQ(output.oemText(), on);
        EXPECT_EQ(menu.isItemChecked(kOptionItem), on);
        EXPECT_FALSE(menu.isItemChecked(1));
    }
    menu.release();
}

TEST_F(OsCommands, APrinterIsChosenByNameAndOnlyWhenThereIsOne) {
    EXPECT_FALSE(runCommand(50, "lab"));  // no output in this run
    QuietOutput service;
    OutputRuntime output(service, &service, false);
    const OutputRuntime::Scope installed(output);
    EXPECT_TRUE(runCommand(50, "lab"));
    EXPECT_EQ(output.printers().currentPrinterDevice(), "lab");
    EXPECT_FALSE(runCommand(50, "cellar"));
    EXPECT_EQ(output.printers().currentPrinterDevice(), "lab");
    EXPECT_FALSE(runCommand(50, ""));
}

}  // namespace
}  // namespace pardo::interop
