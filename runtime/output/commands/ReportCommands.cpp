/*
 * Carries out the method commands that choose an output destination, open and close ports and
 * files, set report options and run reports. registerDestinationCommands hands over a table of
 * command number ranges, and each range leads to a handler that works on the installed
 * OutputRuntime. Setting commands store their values in ReportChoices or in the destination
 * settings, where the run commands find them later. Handlers return 0 or an error number and tell
 * the method of success through the command flag. Several add undo records that put earlier state
 * back when a reversible block is undone.
 */
#include "runtime/output/commands/ReportCommands.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/DataFileCommands.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/io/FileErrorMessage.h"
#include "runtime/datafiles/ports/PortDevice.h"
#include "runtime/exchange/ExchangeFormats.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/text/CodePage850.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/output/OutputHost.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/reports/ReportRun.h"
#include "runtime/shell/app/ApplicationMenus.h"
#include "runtime/shell/app/LibraryOpening.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

namespace report_command {
constexpr CommandNumber kPromptForDestination = 2;
constexpr CommandNumber kSetPortName = 3;
constexpr CommandNumber kPromptForPortName = 4;
constexpr CommandNumber kSendToFile = 5;
constexpr CommandNumber kClosePrintFile = 6;
constexpr CommandNumber kClosePort = 7;
constexpr CommandNumber kSetPortParameters = 8;
constexpr CommandNumber kSendToPort = 19;
constexpr CommandNumber kSendToPreview = 70;
constexpr CommandNumber kSendToWindowField = 116;
constexpr CommandNumber kPrintDocument = 151;
constexpr CommandNumber kUseReportPrinterSettings = 156;
constexpr CommandNumber kSendToFeature = 137;
constexpr CommandNumber kSendToLink = 179;
constexpr CommandNumber kSendToPrinter = 189;
constexpr CommandNumber kSendToScreen = 190;
constexpr CommandNumber kSendToClipboard = 191;
constexpr CommandNumber kSetPrintFileName = 192;
constexpr CommandNumber kPromptForPrintFile = 193;
constexpr CommandNumber kSetImportFileName = 197;
constexpr CommandNumber kPromptForImportFile = 198;
constexpr CommandNumber kCloseImportFile = 199;
constexpr CommandNumber kSendTextToPrintFile = 206;
constexpr CommandNumber kSendTextToPort = 207;
constexpr CommandNumber kSetExportFormat = 208;
// The next two numbers, 210 and 211, are margins too; measurementSlot reaches them as
// kSetTopMargin + 1 and + 2.
constexpr CommandNumber kSetTopMargin = 209;
constexpr CommandNumber kSetCopies = 212;
constexpr CommandNumber kSetRightMargin = 213;
constexpr CommandNumber kSetOrientation = 214;
constexpr CommandNumber kSetPageHeight = 215;
constexpr CommandNumber kSetPageLength = 217;
constexpr CommandNumber kSetLineWidth = 218;
constexpr CommandNumber kSetMainList = 103;
constexpr CommandNumber kSetReportName = 187;
constexpr CommandNumber kPromptForReport = 188;
constexpr CommandNumber kStartReport = 200;
constexpr CommandNumber kPrintRecord = 201;
constexpr CommandNumber kEndReport = 202;
constexpr CommandNumber kPrintReport = 203;
constexpr CommandNumber kSetReportMainFile = 216;
constexpr CommandNumber kBeginPrintJob = 227;
constexpr CommandNumber kEndPrintJob = 228;
}  // namespace report_command

/// The application commands that the prompting commands post.
namespace posted_command {
constexpr int32_t kDestination = 90;
constexpr int32_t kPrintFile = 91;
constexpr int32_t kImportFile = 92;
constexpr int32_t kPortSettings = 93;
constexpr int32_t kReportChoice = 1553;
}  // namespace posted_command

// Error numbers that are returned as they stand; unlike an OutputError they do not pass through
// hasMessage first.
constexpr int16_t kNoOutput = 1239;
constexpr int16_t kFormatNotFound = 8166;
constexpr int16_t kOutOfRange = 8165;
constexpr int16_t kReportRuns = 1287;
constexpr int16_t kNoSuchClass = 8114;
constexpr int16_t kNoSuchFileClass = 8139;
constexpr int16_t kNotAList = 2865;
constexpr int16_t kPrintJobOpen = 1293;
constexpr int16_t kNoSuchField = 8186;
constexpr TextId kDocumentName{1};

constexpr int32_t kLargestMeasure = 30000;
constexpr int32_t kLargestCount = 1000;
constexpr int32_t kLargestOrientation = 6;
constexpr double kThousandthsPerInch = 1000;
constexpr double kCentimetresPerInch = 2.54;
// Added to thousandths of a centimetre before the division by 2.54. It is just under half the
// divisor, so the later truncation rounds to the nearest thousandth of an inch: 1 cm gives (1000 +
// 1.26) / 2.54 = 394.2, stored as 394, where plain truncation of 393.7 would give 393.
constexpr double kCentimetreRounding = 1.26;

// Layout of the page settings word for text output: bits 0 to 9 hold the lines of a page, bit 10
// the form feed and bits 16 to 31 the line width. The largest count, 1000, fits the ten line bits,
// which reach 1023.
constexpr uint32_t kLinesMask = 0x3FF;
constexpr uint32_t kFormFeedBit = 1u << 10;
constexpr int kWidthShift = 16;
constexpr uint32_t kWidthMask = 0xFFFFu << kWidthShift;

int16_t code(OutputError error) {
    return static_cast<int16_t>(error);
}

// A reference, so that handlers assign the result through it. Many clear it on entry and set it at
// their successful exit, which leaves it false on an early error return.
bool& flag() {
    return execution().commandFlag;
}

/// Undone when the method's reversible block is.
void addUndoRecord(const ItemScope& scope, std::function<void()> undo) {
    // A scope without a method instance gets no record, so a change made there stays.
    if (MethodInstance* instance = MethodInstance::fromScope(scope)) instance->addUndoRecord(std::move(undo));
}

/// Before the method's next line, or from the main queue when no method runs.
void postApplicationCommand(const ItemScope& scope, int32_t command) {
    MethodInstance::queueOf(scope).postFront(std::make_unique<MenuCommandEvent>(command));
}

std::string textParameter(const CommandLine& line, const ItemScope& scope) {
    // The copy owns its characters, so a caller may change them, as sendTextCommands does when it
    // converts the text in place.
    return std::string(line.getTextParameter(scope, true).view());
}

std::string trimmed(std::string text) {
    // Text of nothing but spaces gives an empty string; tabs and other white space are kept. For "
    // ab " the first non-space is at 2 and the last at 3, so 3 - 2 + 1 = 2 characters are taken.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/// The destination goes back to what it was when the reversible block is undone.
void chooseDestination(OutputRuntime& output, DestinationCode destination, const ItemScope& scope) {
    OutputDestinations& destinations = output.destinations();
    // `was` is copied when the record is made, before the reset below replaces the settings. The
    // destinations are held by reference, so they must outlive the method's undo records.
    addUndoRecord(scope, [&destinations, was = destinations.settings()] {
        destinations.resetDestinationSettings(was.code);
        destinations.setSettingsName(was.name);
    });
    destinations.resetDestinationSettings(destination);
    // This wipes the title, options and window field of an earlier screen choice. A command that
    // brings its own must therefore store them after calling chooseDestination, not before.
    output.choices().clearScreen();
}

void takeScreenOptions(OutputRuntime& output, const CommandLine& line, const ItemScope& scope) {
    ReportChoices& choices = output.choices();
    choices.screenChosen = true;
    choices.screenTitle = textParameter(line, scope);
    // Options 1, 3 and 4 fill slots 0, 1 and 2 of the array; option 2 is not read here.
    choices.screenOptions = {line.testOption(1), line.testOption(3), line.testOption(4)};
}

/// 116: the screen, for the field of an open window that the text names, with the window's menu and shown at once.
int16_t chooseWindowField(OutputRuntime& output, const CommandLine& line, const ItemScope& scope) {
    const std::string name = trimmed(textParameter(line, scope));
    // The field is looked up before anything is chosen, so an empty or unknown name leaves the
    // destination and the screen choices as they were.
    if (name.empty() || !findFieldByName(scope, name, true, false)) return kNoSuchField;
    chooseDestination(output, DestinationCode::Screen, scope);
    ReportChoices& choices = output.choices();
    choices.screenChosen = true;
    choices.screenField = name;
    choices.screenOptions = {line.testOption(1), true, true};
    flag() = true;
    return 0;
}

int16_t destinationCommands(CommandLine& line, const ItemScope& scope) {
    namespace c = report_command;
    flag() = false;
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return kNoOutput;
    // While a held printer document is open the destination may not change. The test stands before
    // endRunningReport, so a refused command does not end the report that is running.
    if (output->printers().isPrinterDocumentHeld()) return kPrintJobOpen;
    // A report that still runs is finished on the old destination before the settings change under
    // it. This happens for the prompting command as well, before the user has chosen anything.
    output->endRunningReport();
    switch (line.command()) {
        // The command is merely posted here, so the flag stays false: whether a destination gets
        // chosen is not yet known.
        case c::kPromptForDestination: postApplicationCommand(scope, posted_command::kDestination); return 0;
        case c::kSendToFeature: return 0;  // the feature target is not offered
        case c::kSendToFile: chooseDestination(*output, DestinationCode::File, scope); break;
        case c::kSendToPort: chooseDestination(*output, DestinationCode::Port, scope); break;
        case c::kSendToLink: chooseDestination(*output, DestinationCode::Dde, scope); break;
        case c::kSendToPrinter: chooseDestination(*output, DestinationCode::Printer, scope); break;
        case c::kSendToClipboard: chooseDestination(*output, DestinationCode::Clipboard, scope); break;
        case c::kSendToPreview:
            chooseDestination(*output, DestinationCode::ScreenPreview, scope);
            takeScreenOptions(*output, line, scope);
            break;
        // Returns directly because chooseWindowField sets the flag itself; falling through to the
        // end would set it even when the field was not found.
        case c::kSendToWindowField: return chooseWindowField(*output, line, scope);
        // Of the numbers that the table sends here, kSendToScreen is the one without a case of its
        // own.
        default:
            chooseDestination(*output, DestinationCode::Screen, scope);
            takeScreenOptions(*output, line, scope);
            break;
    }
    flag() = true;
    return 0;
}

/// Raises a file's error with its message that names the file.
void raiseFileError(OutputError error, std::string_view name) {
    auto fileError = static_cast<DataFileError>(code(error));
    // A result that differs from the code passed in means that a message text was prepared. When
    // it comes back unchanged, the error is raised with an empty text.
    const bool prepared = fileErrorMessage(fileError, name, FileAccess::Writing) != fileError;
    setRuntimeError(code(error), prepared ? preparedMessage().text.view() : std::string_view());
}

/// Closes a destination that the reversible block opened.
void closeOnUndo(OutputDestinations& destinations, DestinationCode destination, const ItemScope& scope) {
    addUndoRecord(scope, [&destinations, destination] { destinations.closeReportDestination(destination); });
}

int16_t openNamed(OutputRuntime& output, DestinationCode destination, std::string_view name, bool asFileError) {
    const OutputError error = output.destinations().openReportDestination(destination, name);
    // A failed open is raised here through setRuntimeError, so the function returns 0 in either
    // case and the method sees the failure in the flag. `asFileError` picks the message that names
    // the file.
    flag() = error == OutputError::None;
    if (error == OutputError::None) return 0;
    if (asFileError)
        raiseFileError(error, name);
    else
        setRuntimeError(code(error));
    return 0;
}

int16_t setPortParameters(OutputRuntime& output, const CommandLine& line, const ItemScope& scope) {
    OutputDestinations& destinations = output.destinations();
    if (!destinations.port().isOpen()) return code(OutputError::PortNotOpen);
    // The translate option is stored before the parameters are applied, so it holds even when
    // configureDevice then refuses the text.
    destinations.setPortTranslate(line.testOption(1));
    const DataFileError error = configureDevice(destinations.port(), {}, textParameter(line, scope));
    flag() = error == DataFileError::None;
    return flag() ? 0 : static_cast<int16_t>(error);
}

/// The file and port commands: each first ends a report that runs on what it closes.
int16_t portAndFileCommands(CommandLine& line, const ItemScope& scope) {
    namespace c = report_command;
    flag() = false;
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return kNoOutput;
    OutputDestinations& destinations = output->destinations();
    const CommandNumber command = line.command();
    switch (command) {
        case c::kSetPortName:
        case c::kPromptForPortName:
        case c::kClosePort:
            // The report has to end before the port closes, since ending it flushes its last pages
            // to the destination. A report on another destination goes on running.
            output->endRunningReport(DestinationCode::Port);
            destinations.closeReportDestination(DestinationCode::Port);
            if (command == c::kClosePort) break;
            // The record is added before the port is opened, so the undo also covers a port that
            // the prompt opens later. It closes whatever port is open by then and does not reopen
            // the one closed above.
            closeOnUndo(destinations, DestinationCode::Port, scope);
            if (command == c::kPromptForPortName) {
                postApplicationCommand(scope, posted_command::kPortSettings);
                break;
            }
            // Spaces around a port name are dropped, whereas the two file commands below pass
            // their names on unchanged.
            return openNamed(*output, DestinationCode::Port, trimmed(textParameter(line, scope)), false);
        case c::kSetPrintFileName:
        case c::kPromptForPrintFile:
        case c::kClosePrintFile:
            output->endRunningReport(DestinationCode::File);
            destinations.closeReportDestination(DestinationCode::File);
            if (command == c::kClosePrintFile) break;
            closeOnUndo(destinations, DestinationCode::File, scope);
            if (command == c::kPromptForPrintFile) {
                postApplicationCommand(scope, posted_command::kPrintFile);
                break;
            }
            return openNamed(*output, DestinationCode::File, textParameter(line, scope), true);
        case c::kSetImportFileName:
        case c::kPromptForImportFile:
        case c::kCloseImportFile:
            // The import file is closed without ending a report, unlike the port and the print
            // file above.
            destinations.closeReportDestination(DestinationCode::ImportFile);
            if (command == c::kCloseImportFile) break;
            closeOnUndo(destinations, DestinationCode::ImportFile, scope);
            if (command == c::kPromptForImportFile) {
                postApplicationCommand(scope, posted_command::kImportFile);
                break;
            }
            return openNamed(*output, DestinationCode::ImportFile, textParameter(line, scope), true);
        // kSetPortParameters is the one number the table sends here that has no case above. It
        // works on the port already open and neither closes it nor ends a report.
        default: return setPortParameters(*output, line, scope);
    }
    return 0;
}

/// Text for the print file or the port, in the OEM character set when the runtime asks for it.
int16_t sendTextCommands(CommandLine& line, const ItemScope& scope) {
    flag() = false;
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return kNoOutput;
    const DestinationCode destination =
        line.command() == report_command::kSendTextToPrintFile ? DestinationCode::File : DestinationCode::Port;
    OutputDestinations& destinations = output->destinations();
    if (const auto error = destinations.checkReportDestination(destination, true); error != OutputError::None)
        return code(error);
    std::string text = textParameter(line, scope);
    // The conversion overwrites the string in place, character for character: a span cannot change
    // the length.
    if (output->oemText()) ansiToOemBuffer(std::span<char>(text));
    const OutputError error = destinations.writeDestination(destination, text, line.testOption(1));
    flag() = error == OutputError::None;
    // An error without a message returns 0, so the method goes on and can tell the failure from
    // the flag alone.
    return hasMessage(error) ? code(error) : 0;
}

int16_t chooseExportFormat(ReportChoices& choices, std::string_view name) {
    // An empty name is valid and clears the chosen format, leaving 0 and exportFormatSet false. A
    // name that is not empty but yields 0 is unknown, and the earlier choice stays.
    const int32_t format = name.empty() ? 0 : exchangeFormatNamed(name);
    if (!name.empty() && format == 0) return kFormatNotFound;
    choices.exportFormat = static_cast<int16_t>(format);
    choices.exportFormatSet = format != 0;
    return 0;
}

/// Inches, or centimetres with option 1, as thousandths of an inch from 0 to 30000.
std::optional<int32_t> measurement(const CommandLine& line, const ItemScope& scope) {
    const auto number = textToNumber(textParameter(line, scope));
    if (!number) return std::nullopt;
    const double thousandths = line.testOption(1)
                                   ? (number->value * kThousandthsPerInch + kCentimetreRounding) / kCentimetresPerInch
                                   : number->value * kThousandthsPerInch;
    // The range is tested on the double, so a huge number is refused before the cast could
    // overflow. The cast drops any fraction: 1.5 inches gives 1500, and 0.0625 inches gives 62.
    if (thousandths < 0 || thousandths > kLargestMeasure) return std::nullopt;
    return static_cast<int32_t>(thousandths);
}

std::optional<int32_t> wholeNumber(const CommandLine& line, const ItemScope& scope, int32_t largest) {
    const auto number = textToNumber(textParameter(line, scope));
    // Both ends of the range are allowed, and a fraction is refused rather than rounded: with a
    // largest value of 6, 6 passes while 2.5 and 7 do not.
    if (!number || number->value < 0 || number->value > largest || number->value != std::floor(number->value))
        return std::nullopt;
    return static_cast<int32_t>(number->value);
}

/// Top, bottom, left and right margins, then the page height.
size_t measurementSlot(CommandNumber command) {
    namespace c = report_command;
    // The position in this list is the index into ReportChoices::measurements, so its order must
    // match the order kept there. Command 213 is found at position 3, the right margin. A command
    // not listed would give 5, one past the last slot, so callers may pass these five alone.
    constexpr CommandNumber kMeasured[ReportChoices::kMeasurements] = {
        c::kSetTopMargin, c::kSetTopMargin + 1, c::kSetTopMargin + 2, c::kSetRightMargin, c::kSetPageHeight};
    return static_cast<size_t>(std::find(std::begin(kMeasured), std::end(kMeasured), command) - std::begin(kMeasured));
}

void setTextWord(OutputDestinations& destinations, uint32_t keep, uint32_t bits) {
    // `keep` marks the bits that survive, and `bits` must lie outside it, because OR could not
    // clear an old bit. With a page length of 66 and then a line width of 80, the low half holds
    // 0x0042 and the high half 0x0050.
    destinations.setCurrentPageSettingsWord((destinations.settings().pageSettingsWord & keep) | bits);
}

/// The file class whose records the report prints; an empty name leaves the runtime's current main file.
int16_t chooseMainFile(ReportChoices& choices, const CommandLine& line, const ItemScope& scope) {
    const std::string name = textParameter(line, scope);
    if (name.empty()) {
        choices.mainFile = {};
        return 0;
    }
    const auto file = resolveClassReference(scope, name);
    if (!file) return kNoSuchFileClass;
    choices.mainFile = *file;
    return 0;
}

/// The list whose lines the report prints; an empty reference takes the default list. Either way reports print
/// from a list from now on.
int16_t chooseMainList(ReportChoices& choices, const CommandLine& line, const ItemScope& scope) {
    ItemRef item;
    // A missing parameter and an empty reference are treated alike: both select the default list.
    if (line.getReferenceParameter(scope, item) && !item.isEmpty()) {
        ListRef list;
        list.bindToItem(item);
        // Returning here leaves both the earlier list and printFromList untouched, so a bad
        // reference does not switch reports over to printing from a list.
        if (!list.isValid()) return kNotAList;
        choices.mainList = item;
    } else {
        choices.mainList = {};
    }
    choices.printFromList = true;
    return 0;
}

/// The report settings that methods set; each first ends a running report.
int16_t reportSettingCommands(CommandLine& line, const ItemScope& scope) {
    namespace c = report_command;
    flag() = false;
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return kNoOutput;
    // The running report ends before the new value is even checked, so a command that then fails
    // has still ended it.
    output->endRunningReport();
    ReportChoices& choices = output->choices();
    const CommandNumber command = line.command();
    if (command == c::kSetReportMainFile || command == c::kSetMainList) {
        const int16_t error =
            command == c::kSetMainList ? chooseMainList(choices, line, scope) : chooseMainFile(choices, line, scope);
        flag() = error == 0;
        return error;
    }
    if (command == c::kSetExportFormat) {
        const int16_t error = chooseExportFormat(choices, textParameter(line, scope));
        flag() = error == 0;
        return error;
    }
    if (command == c::kSetCopies || command == c::kSetOrientation || command == c::kSetPageLength ||
        command == c::kSetLineWidth) {
        // Orientation goes up to 6, the other three up to 1000. A refused number returns before
        // any setting is changed.
        const auto number =
            wholeNumber(line, scope, command == c::kSetOrientation ? kLargestOrientation : kLargestCount);
        if (!number) return kOutOfRange;
        const auto value = static_cast<uint32_t>(*number);
        OutputDestinations& destinations = output->destinations();
        if (command == c::kSetCopies) choices.copies = *number;
        if (command == c::kSetOrientation) {
            // Orientation 0 is accepted and means none chosen: the value is stored, but
            // orientationSet becomes false.
            choices.orientation = *number;
            choices.orientationSet = *number > 0;
        }
        // The form feed bit is cleared along with the line count and comes back only for a length
        // above 0 with option 1. A length of 66 with the option gives 66 + 1024 = 1090; a length
        // of 0 gives 0 even with it.
        if (command == c::kSetPageLength)
            setTextWord(destinations, ~(kLinesMask | kFormFeedBit),
                        value | (value > 0 && line.testOption(1) ? kFormFeedBit : 0));
        if (command == c::kSetLineWidth) setTextWord(destinations, ~kWidthMask, value << kWidthShift);
        flag() = true;
        return 0;
    }
    // What is left of this handler's numbers are the four margins and the page height, the
    // commands that measurementSlot knows. A new number added to its table ranges needs a branch
    // above, or it would index past the array.
    const auto thousandths = measurement(line, scope);
    if (!thousandths) return kOutOfRange;
    choices.measurements[measurementSlot(command)] = *thousandths;
    flag() = true;
    return 0;
}

/// The report class that the report commands print, by name or chosen by the user; the one before comes back when
/// the reversible block is undone.
int16_t setReportName(CommandLine& line, const ItemScope& scope) {
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return kNoOutput;
    ReportChoices& choices = output->choices();
    if (line.command() == report_command::kPromptForReport) {
        // The choice that the prompt makes is undone with the method's reversible block; the flag stays.
        addUndoRecord(scope, [&choices, was = choices.currentReport] { choices.currentReport = was; });
        // The user's choice comes later, so the record above is added now, while the method's
        // reversible block can still take it.
        postApplicationCommand(scope, posted_command::kReportChoice);
        return 0;
    }
    flag() = false;
    const MethodInstance* instance = MethodInstance::fromScope(scope);
    // The report name is resolved as seen from the class that owns the running method; without a
    // method, from the scope's library with class number 0.
    const ClassRef current = instance ? instance->owner() : ClassRef{scope.library, 0};
    const ClassResolution report =
        resolveClassParameter(line, true, current, scope, {.kinds = {static_cast<int32_t>(LibraryClassKind::Report)}});
    // A resolution that finds nothing to do counts as a missing class here, because this command
    // needs a report. Other failures keep their own number, and the current report stays.
    if (report.result == MethodError::NothingToDo) return kNoSuchClass;
    if (report.result != MethodError::None) return static_cast<int16_t>(report.result);
    // Choosing the same report again adds no record, since there would be nothing to put back. The
    // comparison needs both library and number, as a number identifies a class only within its
    // library.
    if (report.owner.library != choices.currentReport.library || report.owner.number != choices.currentReport.number)
        addUndoRecord(scope, [&choices, was = choices.currentReport] { choices.currentReport = was; });
    choices.currentReport = report.owner;
    // The report joins the classes that menu 110 lists as opened last.
    constexpr int kClassOpened = 1;
    // The menu entry is skipped when the report's library is not found among the open ones; the
    // choice of the report stands all the same.
    if (OpenLibrary* library = openLibraryOfFile(report.owner.library))
        applicationMenus().installMenuClass(kClassOpened, library, report.owner.number);
    flag() = true;
    return 0;
}

/// Runs the current report on the current destination: started, a record at a time and ended by methods, or over
/// every record of its main file. A started report ends when the reversible block is undone.
int16_t reportRunCommands(CommandLine& line, const ItemScope& scope) {
    namespace c = report_command;
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return kNoOutput;
    const ClassRef report = output->choices().currentReport;
    switch (line.command()) {
        case c::kStartReport: {
            flag() = false;
            if (report.library == nullptr) return report_run::kNoReport;
            const DestinationCode code = output->destinations().settings().code;
            // The checks for a report and a usable destination come before endRunningReport, so a
            // start refused by either leaves the report that is running alone.
            if (const OutputError error = output->destinations().checkReportDestination(code, true);
                error != OutputError::None)
                return static_cast<int16_t>(error);
            output->endRunningReport();
            // Added before the start, so the undo ends the report job even when startReport fails
            // partway. The pointer is captured by value, and the runtime must still exist when the
            // undo runs.
            addUndoRecord(scope, [output] { (void)report_run::endReportJob(*output); });
            const int16_t error = report_run::startReport(*output, report, code);
            // The flag follows the job and not the error number: it is true when a job is current
            // after the start.
            flag() = output->jobs().current() != nullptr;
            return hasMessage(static_cast<OutputError>(error)) ? 0 : error;
        }
        // Printing a record and ending the report give their outcome in the flag alone and return
        // 0 even when it is false.
        case c::kPrintRecord: flag() = report_run::printReportRecord(*output); return 0;
        case c::kEndReport: flag() = report_run::endReportJob(*output); return 0;
        default: {
            const ReportChoices& choices = output->choices();
            // Records from a list need no data file, so the wait for one applies only when
            // printing from the main file. It returns before the flag is touched, because the line
            // is going to run again.
            if (!choices.printFromList && nextGlobalContext(nullptr) == nullptr)
                return runAgainAfterOpeningDataFile(scope);
            const int16_t error =
                report_run::printChosenWholeReport(*output, report, choices, applicationMainFile(), line.testOption(2));
            flag() = error == 0;
            return error;
        }
    }
}

/// Runs the report of a report document file; without a data file the line runs again once one is open.
int16_t printDocument(CommandLine& line, const ItemScope& scope) {
    // Tested before the flag is cleared, so a line that has to wait for a data file leaves the
    // flag as the previous command set it.
    if (nextGlobalContext(nullptr) == nullptr) return runAgainAfterOpeningDataFile(scope);
    flag() = false;
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return kNoOutput;
    // The report goes to the destination chosen earlier; this command does not end a running
    // report itself. An OutputHost that keeps the default answers kNotAvailable, which leaves the
    // flag false.
    const int16_t error = outputHost().openReportDocumentFile(
        textParameter(line, scope), output->destinations().settings().code, line.testOption(1));
    flag() = error == 0;
    return hasMessage(static_cast<OutputError>(error)) ? error : 0;
}

/// The printer settings kept with the current report become the current ones; the ones before come back when the
/// reversible block is undone.
int16_t useReportPrinterSettings(CommandLine& /*line*/, const ItemScope& scope) {
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return kNoOutput;
    const ClassRef report = output->choices().currentReport;
    // Without a current report nothing changes and no error is given. The command flag is left
    // alone throughout this handler.
    if (report.library == nullptr || report.number == 0) return 0;
    DataFileError readError = DataFileError::None;
    ItemList items(*report.library, report.number, true, &readError);
    // The read error is tested before the list is used, so an unreadable class is not mistaken for
    // one without stored settings, which returns 0 below.
    if (readError != DataFileError::None) return static_cast<int16_t>(readError);
    const Bytes stored = items.getClassBlock();
    if (stored.empty()) return 0;
    Printers& printers = output->printers();
    std::vector<uint8_t> current;
    // The settings now in force must be read before the new ones replace them. The lambda keeps
    // its own copy of the bytes, as `current` ends with this function. When they cannot be read
    // there is nothing to restore, and the stored settings are applied without an undo record.
    if (printers.getPrinterSettings(current) == 0)
        addUndoRecord(scope, [&printers, current] { (void)printers.setPrinterSettings(current, true); });
    return printers.setPrinterSettings(stored, true);
}

/// A printer document that stays open across the reports between the two commands.
int16_t printJobCommands(CommandLine& line, const ItemScope& /*scope*/) {
    flag() = false;
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return kNoOutput;
    Printers& printers = output->printers();
    // Ending the document leaves the printer as the chosen destination; nothing here returns to
    // the one before the job.
    if (line.command() == report_command::kEndPrintJob) {
        const int16_t error = printers.endHeldPrinterDocument();
        flag() = error == 0;
        return error;
    }
    const PrintJob* current = output->jobs().current();
    // Only a report job stands in the way; a current job of another kind, such as a listing, does
    // not block the command.
    if (current != nullptr && current->kind() == PrintJob::Kind::Report) return kReportRuns;
    // The document is begun before the destination changes, so a failure here leaves the earlier
    // destination and screen choices in force.
    if (const int16_t error = printers.beginHeldPrinterDocument(resourceText(kDocumentName)); error != 0) return error;
    // The settings are reset directly and not through chooseDestination, so no undo record is
    // added and the printer stays chosen when a reversible block is undone.
    output->destinations().resetDestinationSettings(DestinationCode::Printer);
    output->choices().clearScreen();
    flag() = true;
    return 0;
}

// Each row gives the first and last number of an inclusive range and its handler. A range also
// takes in numbers that have no constant, such as 210 and 211 within 208 to 215. Several handlers
// treat whatever they do not name as one particular command, so widening a range without adding a
// case would run the wrong one.
constexpr CommandRow kReportCommands[] = {
    {report_command::kPromptForDestination, report_command::kPromptForDestination, destinationCommands},
    {report_command::kSetPortName, report_command::kPromptForPortName, portAndFileCommands},
    {report_command::kSendToFile, report_command::kSendToFile, destinationCommands},
    {report_command::kClosePrintFile, report_command::kSetPortParameters, portAndFileCommands},
    {report_command::kSendToPort, report_command::kSendToPort, destinationCommands},
    {report_command::kSendToPreview, report_command::kSendToPreview, destinationCommands},
    {report_command::kSendToWindowField, report_command::kSendToWindowField, destinationCommands},
    {report_command::kPrintDocument, report_command::kPrintDocument, printDocument},
    {report_command::kUseReportPrinterSettings, report_command::kUseReportPrinterSettings, useReportPrinterSettings},
    {report_command::kSetMainList, report_command::kSetMainList, reportSettingCommands},
    {report_command::kSendToFeature, report_command::kSendToFeature, destinationCommands},
    {report_command::kSendToLink, report_command::kSendToLink, destinationCommands},
    {report_command::kSetReportName, report_command::kPromptForReport, setReportName},
    {report_command::kSendToPrinter, report_command::kSendToClipboard, destinationCommands},
    {report_command::kSetPrintFileName, report_command::kPromptForPrintFile, portAndFileCommands},
    {report_command::kSetImportFileName, report_command::kCloseImportFile, portAndFileCommands},
    {report_command::kSendTextToPrintFile, report_command::kSendTextToPort, sendTextCommands},
    {report_command::kStartReport, report_command::kPrintReport, reportRunCommands},
    {report_command::kSetExportFormat, report_command::kSetPageHeight, reportSettingCommands},
    {report_command::kSetReportMainFile, report_command::kSetLineWidth, reportSettingCommands},
    {report_command::kBeginPrintJob, report_command::kEndPrintJob, printJobCommands},
};

}  // namespace

void registerDestinationCommands() {
    static bool registered = false;
    // The exchange sets the mark and returns its old value in one step, so the first call
    // registers the table and later calls do nothing.
    if (std::exchange(registered, true)) return;
    command_table::registerFamily(kReportCommands);
}

}  // namespace pardo
