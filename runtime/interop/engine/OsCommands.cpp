/*
 * Carries out the method commands that deal with the operating system: starting and finding
 * programs, testing files, choosing printers and changing the main window. The command table sends
 * ranges of numbers to osCommands, which clears the command flag, reads the parameters and hands
 * the work to a small helper whose result becomes the flag. Command lines are split by quoting
 * rules before a program starts, and running programs are found through /proc. registerOsCommands
 * has to run before the table can find any of this.
 */
#include "runtime/interop/engine/OsCommands.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/Environment.h"
#include "platform/Process.h"
#include "platform/desktop/MainWindow.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Windows1252.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/widgets/menus/MenuRecord.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo::interop {
namespace {

using platform::desktop::MainWindow;
using platform::desktop::WindowState;

namespace os_command {
constexpr CommandNumber kSelectPrinter = 50;
constexpr CommandNumber kLaunchProgram = 59;
// Has a row in the table but no case in osCommands, so its one effect is a cleared command flag.
constexpr CommandNumber kNothing = 71;
constexpr CommandNumber kPrintSetup = 219;
constexpr CommandNumber kTestFile = 250;
constexpr CommandNumber kTestProgram = 251;
constexpr CommandNumber kOtherApplicationActive = 252;
constexpr CommandNumber kSetTitle = 291;
constexpr CommandNumber kNothingEither = 293;
constexpr CommandNumber kOutputOption = 299;
// This number and kMinimise bound one table row, 320 to 325, which also takes in the three launch
// commands between them.
constexpr CommandNumber kMaximise = 320;
constexpr CommandNumber kRestore = 321;
constexpr CommandNumber kLaunchNormal = 322;
constexpr CommandNumber kLaunchMaximised = 323;
constexpr CommandNumber kLaunchMinimised = 324;
constexpr CommandNumber kMinimise = 325;
}  // namespace os_command

// The result of the file test for an empty name, in place of the usual go-on code.
constexpr int16_t kNoFileName = 8136;
constexpr char kQuote = '"';
constexpr char kBackslash = '\\';

std::string textParameter(CommandLine& line, const ItemScope& scope) {
    // The copy is made while the temporary parameter still exists; a view of it would outlive its
    // text.
    return std::string(line.getTextParameter(scope, true).view());
}

/// A bare program name is looked for along the search path, as the system's own starter would.
std::string programPath(const std::string& program) {
    // A name with a slash is already a path and is used as given.
    if (program.find('/') != std::string::npos) return program;
    const std::string path = platform::environmentVariable("PATH");
    std::string_view folders = path;
    while (!folders.empty()) {
        // With PATH as /usr/bin:/bin, the program ls is tried as /usr/bin/ls and then as /bin/ls;
        // the first one that may be executed wins.
        const size_t colon = folders.find(':');
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(0, colon)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    }
    // Nothing was found, so the bare name goes on and starting the process decides the outcome.
    return program;
}

/// Starts the program of the command line; the show state is the system's business here. The current record
/// context's data-file work ends first, so that the program finds the files as they stand and none of them locked.
bool runProgram(std::string_view text) {
    (void)flushDataFileChanges(false);
    // Splitting after the conversion is sound because the bytes of a multi-byte UTF-8 character
    // are all above 127 and cannot pass for a quote, blank or backslash.
    std::vector<std::string> arguments = splitCommandLine(toUtf8(text));
    if (arguments.empty()) return false;
    arguments.front() = programPath(arguments.front());
    try {
        platform::startProcess(arguments);
        return true;
    } catch (const std::system_error&) {
        // A program that cannot be started becomes a false command flag, not an error that ends
        // the method.
        return false;
    }
}

// Tests by opening for reading, so a file that exists but may not be read counts as false. The
// stream closes itself on return.
bool fileOpens(const std::string& name) {
    std::ifstream file(std::filesystem::path(toUtf8(name)), std::ios::binary);
    return file.is_open();
}

void setMainWindowState(WindowState state) {
    if (MainWindow* window = MainWindow::current()) window->setState(state);
}

/// Inside a host's window the host is the application in front, which the runtime does not count as another.
bool otherApplicationActive() {
    if (desktop().hasHostWindow()) return false;
    const MainWindow* window = MainWindow::current();
    // Without a main window the answer is false, as there is nothing whose activity could be
    // compared.
    return window && !window->isActive();
}

/// A print job under way ends before the printer changes. False without a printer of that name, or without output.
bool selectPrinter(std::string_view name, bool loadSettings) {
    OutputRuntime* output = OutputRuntime::installed();
    // An empty name is refused before the running report is ended, so such a call does not disturb
    // printing.
    if (!output || name.empty()) return false;
    output->endRunningReport();
    return output->printers().selectPrinter(name, loadSettings, false);
}

bool printSetupConfirmed() {
    OutputRuntime* output = OutputRuntime::installed();
    // Zero from the dialog counts as confirmed; any other result, or no output at all, gives
    // false.
    return output && output->printers().showPrintSetup() == 0;
}

/// The menu command that shows the output option.
constexpr int32_t kOutputOptionItem = 72;

/// The output option that reports and the exchange formats read: text they write is converted to the OEM character
/// set, and text they read back. Every menu item of its command shows it.
void setOutputOption(bool on) {
    if (OutputRuntime* output = OutputRuntime::installed()) output->setOemText(on);
    MenuTable& menus = menuTable();
    // The highest index is itself a valid one, hence <=. Gaps in the table give null and are
    // passed over.
    for (int index = 0; index <= menus.highestIndex(); ++index) {
        MenuRecord* menu = menus.record(static_cast<uint16_t>(index));
        if (menu && menu->findCommand(kOutputOptionItem))
            MenuRef(static_cast<uint16_t>(index)).checkItem(kOutputOptionItem, on);
    }
}

int16_t osCommands(CommandLine& line, const ItemScope& scope) {
    ExecutionState& state = execution();
    // Cleared before the switch, so commands that set no result, such as the title and window
    // ones, leave it false, as does the early return for an empty file name.
    state.commandFlag = false;
    switch (line.command()) {
        case os_command::kLaunchProgram:
        case os_command::kLaunchNormal:
        case os_command::kLaunchMaximised:
        // All four launch commands run the same way; the window size that tells them apart is not
        // passed on.
        case os_command::kLaunchMinimised: state.commandFlag = runProgram(textParameter(line, scope)); break;
        case os_command::kTestFile: {
            const std::string name = textParameter(line, scope);
            if (name.empty()) return kNoFileName;
            state.commandFlag = fileOpens(name);
            break;
        }
        case os_command::kTestProgram: state.commandFlag = isProgramRunning(textParameter(line, scope)); break;
        case os_command::kOtherApplicationActive: state.commandFlag = otherApplicationActive(); break;
        case os_command::kSelectPrinter:
            state.commandFlag = selectPrinter(textParameter(line, scope), line.testOption(1));
            break;
        case os_command::kPrintSetup: state.commandFlag = printSetupConfirmed(); break;
        case os_command::kSetTitle:
            // Without a main window the parameter is not read at all.
            if (MainWindow* window = MainWindow::current()) window->setTitle(toUtf8(textParameter(line, scope)));
            break;
        case os_command::kOutputOption: setOutputOption(line.testOption(1)); break;
        case os_command::kMaximise: setMainWindowState(WindowState::Maximized); break;
        case os_command::kRestore: setMainWindowState(WindowState::Normal); break;
        case os_command::kMinimise: setMainWindowState(WindowState::Minimized); break;
        default: break;
    }
    return result_code::kGoOn;
}

/// Commands that have no effect on this platform leave everything as it was.
int16_t acceptAlways(CommandLine& /*line*/, const ItemScope& /*scope*/) {
    // Unlike osCommands this does not clear the command flag, so a method still sees the result of
    // its previous command.
    return result_code::kGoOn;
}

// Each row is a first number, a last number and a handler. A row covers everything between its
// ends, so a new command inside 250 to 252 or 320 to 325 reaches osCommands without a row of its
// own.
constexpr CommandRow kOsCommands[] = {
    {os_command::kSelectPrinter, os_command::kSelectPrinter, osCommands},
    {os_command::kLaunchProgram, os_command::kLaunchProgram, osCommands},
    {os_command::kNothing, os_command::kNothing, osCommands},
    {152, 155, acceptAlways},
    {157, 159, acceptAlways},
    {170, 170, acceptAlways},
    {os_command::kPrintSetup, os_command::kPrintSetup, osCommands},
    {os_command::kTestFile, os_command::kOtherApplicationActive, osCommands},
    {os_command::kSetTitle, os_command::kSetTitle, osCommands},
    {os_command::kNothingEither, os_command::kNothingEither, osCommands},
    {os_command::kOutputOption, os_command::kOutputOption, osCommands},
    {os_command::kMaximise, os_command::kMinimise, osCommands},
};

std::string upper(std::string_view text) {
    std::string result(text);
    // The cast to unsigned char is required: toupper is undefined for negative values, which bytes
    // above 127 are where char is signed.
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Both names must already be in upper case. /OPT/EDIT.BIN matches its full path, EDIT.BIN and
// EDIT.
bool matchProgramName(const std::string& process, const std::string& wanted) {
    if (process == wanted) return true;
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name is kept.
    const std::string file = process.substr(process.rfind('/') + 1);
    if (file == wanted) return true;
    return file.substr(0, file.find('.')) == wanted;
}

/// The names by which a process is known: the path of its program, else the first word of its command line.
std::string processName(const std::filesystem::path& process) {
    std::error_code error;
    // The link cannot be read for kernel threads or, without the rights, for processes of other
    // users; the command line then serves instead.
    const std::filesystem::path program = std::filesystem::read_symlink(process / "exe", error);
    if (!error) return program.string();
    std::ifstream commandLine(process / "cmdline");
    std::string first;
    // Arguments in cmdline are separated by zero bytes, so reading up to the first one gives the
    // program's word. Kernel threads have an empty file and give an empty name.
    std::getline(commandLine, first, '\0');
    return first;
}

}  // namespace

// Splits at blanks and tabs outside quotes. The inArgument flag is kept apart from the text so
// that a pair of quotes with nothing inside still yields an empty argument. A quote left open runs
// to the end of the text.
std::vector<std::string> splitCommandLine(std::string_view text) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == kBackslash) {
            // A run of backslashes is special only before a quote: each pair gives one backslash,
            // and an odd one left over makes the quote literal. Three and a quote give one
            // backslash and a quote character; two and a quote give one backslash, and the quote
            // opens or closes.
            size_t count = 0;
            while (at < text.size() && text[at] == kBackslash) ++count, ++at;
            if (at < text.size() && text[at] == kQuote) {
                current.append(count / 2, kBackslash);
                if (count % 2 == 1)
                    current += kQuote;
                else
                    --at;  // the quote opens or closes below
            } else {
                current.append(count, kBackslash);
                // Steps back because the loop's own increment follows; otherwise the character
                // after the run would be skipped.
                --at;
            }
            inArgument = true;
            continue;
        }
        if (c == kQuote) {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            // The exchange hands over the finished text and empties current for the next argument.
            // Several blanks in a row add nothing, since inArgument is already false.
            if (inArgument) arguments.push_back(std::exchange(current, {}));
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) arguments.push_back(current);
    return arguments;
}

bool isProgramRunning(std::string_view name) {
    const std::string wanted = upper(toUtf8(name));
    // An empty name is refused, as it would match a program file whose name begins with a dot.
    if (wanted.empty()) return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        // Only the folders of /proc that begin with a digit are processes.
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid.front()))) continue;
        const std::string process = processName(entry.path());
        // Processes without a readable name are passed over, and the search ends at the first
        // match.
        if (!process.empty() && matchProgramName(upper(process), wanted)) return true;
    }
    return false;
}

void registerOsCommands() {
    static bool registered = false;
    // The exchange returns the earlier value, so the first call registers the rows and later ones
    // return here.
    if (std::exchange(registered, true)) return;
    command_table::registerFamily(kOsCommands);
}

}  // namespace pardo::interop
