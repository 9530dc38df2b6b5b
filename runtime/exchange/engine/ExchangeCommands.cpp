/*
 * Runs the import commands of methods. Preparing reads a header and leaves the format in
 * exchangeState(), where command 94 finds it for each row until 96, a new preparation or the
 * closing of its file ends the import. Commands 90 and 91 read straight from the destination and
 * need no preparation. The handlers report in two ways: an error code as the return value, and the
 * command flag for whether the command succeeded.
 */
#include "runtime/exchange/engine/ExchangeCommands.h"

#include <string>
#include <utility>

#include "runtime/exchange/ExchangeFormats.h"
#include "runtime/exchange/engine/ExchangeEngine.h"
#include "runtime/exchange/engine/MethodImport.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/CodePage850.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

namespace exchange_command {
constexpr CommandNumber kPrepareImportFromFile = 84;
constexpr CommandNumber kPrepareImportFromPort = 89;
constexpr CommandNumber kImportFieldFromFile = 90;
constexpr CommandNumber kImportFieldFromPort = 91;
constexpr CommandNumber kImportData = 94;
constexpr CommandNumber kPrepareImportFromLink = 95;
constexpr CommandNumber kEndImport = 96;
}  // namespace exchange_command

/// The options of the commands that read text into a field.
namespace read_option {
constexpr int kOneCharacter = 1;
constexpr int kKeepPosition = 2;
constexpr int kPurgePort = 3;
constexpr int kNoWait = 4;
}  // namespace read_option

// The flag is part of the shared execution state. The reading and preparing handlers clear it
// first and set it only on success, so an early return leaves it false.
bool& flag() {
    return execution().commandFlag;
}

int16_t code(ExchangeResult result) {
    return static_cast<int16_t>(result);
}

int16_t code(OutputError error) {
    return static_cast<int16_t>(error);
}

// Commands 89 and 91 give the port and 95 the DDE link; the rest, such as 84 and 90, fall through
// to the import file.
DestinationCode sourceOf(CommandNumber command) {
    namespace c = exchange_command;
    if (command == c::kPrepareImportFromPort || command == c::kImportFieldFromPort) return DestinationCode::Port;
    if (command == c::kPrepareImportFromLink) return DestinationCode::Dde;
    return DestinationCode::ImportFile;
}

/// 84, 89 and 95: the format of the name reads its header from the import file, the port or the DDE link.
int16_t prepareImport(CommandLine& line, const ItemScope& scope) {
    flag() = false;
    ExchangeState& state = exchangeState();
    // The earlier import ends before any check, so after a failed preparation command 94 answers
    // NoMethodImport and does not go on with the old one.
    state.endMethodImport();
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return code(OutputError::WrongDirection);
    const int32_t number = exchangeFormatNamed(line.getTextParameter(scope, true).view());
    if (number == 0) return code(ExchangeResult::FormatNameUnknown);
    OutputDestinations& destinations = output->destinations();
    const DestinationCode source = sourceOf(line.command());
    if (const OutputError ready = destinations.checkReportDestination(source, false); ready != OutputError::None)
        return code(ready);
    std::unique_ptr<ExchangeFormat> format;
    if (const ExchangeResult made = makeRuntimeFormat(format, number); made != ExchangeResult::Done) return code(made);
    format->setSpec(ExchangeFormat::Direction::ReadFirstMode, nullptr);
    // The last argument is false where the import dialog passes true: the file stays with the
    // destination, which can close it while the import is still prepared.
    if (const ExchangeResult attached = format->attach(source, &destinations.destinationFile(source), false);
        attached != ExchangeResult::Done)
        return code(attached);
    const ExchangeResult header = format->readHeader(scope);
    // A header that cannot be read is not an error of the method: the command returns 0 and the
    // false flag tells of it. Only lack of memory is reported as a code.
    if (header != ExchangeResult::Done) return header == ExchangeResult::OutOfMemory ? code(header) : 0;
    state.beginMethodImport(std::move(format));
    flag() = true;
    return 0;
}

/// 90 and 91: a piece of text of the import file or the port into a field.
int16_t importField(CommandLine& line, const ItemScope& scope) {
    flag() = false;
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return code(OutputError::WrongDirection);
    OutputDestinations& destinations = output->destinations();
    const DestinationCode source = sourceOf(line.command());
    if (const OutputError ready = destinations.checkReportDestination(source, false); ready != OutputError::None)
        return code(ready);
    // Old input is dropped before the read, so that the text can only be what arrives afterwards.
    // For the import file the option has no effect.
    if (source == DestinationCode::Port && line.testOption(read_option::kPurgePort)) destinations.purgePortInput();
    ItemRef field;
    (void)line.getReferenceParameter(scope, field);
    const bool oneCharacter = line.testOption(read_option::kOneCharacter);
    std::string text;
    // The option says not to wait, while the argument says to wait, hence the negation.
    const OutputError read =
        destinations.readDestination(source, oneCharacter ? 1 : 0, !line.testOption(read_option::kNoWait),
                                     line.testOption(read_option::kKeepPosition), text);
    // The conversion comes before the character is turned into a number, so a number field gets
    // the ANSI code: "ä" is 132 in code page 850 but is stored as 228.
    if (read == OutputError::None && output->oemText()) text = oemToAnsiText(text);
    flag() = read == OutputError::None;
    // Without a field the text has still been read, and the flag says whether that worked.
    if (field.isEmpty()) return 0;
    Value value;
    const TypeDesc type = currentItems().getItemType(field);
    // A single character goes into a number field as its code, "A" as 65. The cast to uint8_t
    // keeps codes above 127 from turning negative where char is signed. After a failed read the
    // number is 0.
    if (oneCharacter && isExchangeNumber(type.type))
        value.setInt(flag() && !text.empty() ? static_cast<uint8_t>(text[0]) : 0);
    else
        value.setText(text);
    currentItems().setItemValue(field, value);
    return 0;
}

/// 94: the next row of the prepared import into the fields of the top window; the method goes on once it is there.
int16_t importData(CommandLine& /*line*/, const ItemScope& /*scope*/) {
    flag() = false;
    if (exchangeState().methodImport() == nullptr) return code(ExchangeResult::NoMethodImport);
    WindowInstance* top = topWindowInstance();
    if (top == nullptr) return code(ExchangeResult::NoWindowToImportInto);
    // This only begins the row. The flag is still false when the handler returns, and the 0 does
    // not say that a row was read.
    beginWindowImport(*top);
    return 0;
}

/// 96.
int16_t endImport(CommandLine& /*line*/, const ItemScope& /*scope*/) {
    exchangeState().endMethodImport();
    return 0;
}

struct ExchangeCommand {
    CommandNumber number;
    CommandHandler run;
};

constexpr ExchangeCommand kCommands[] = {
    {exchange_command::kPrepareImportFromFile, prepareImport},
    {exchange_command::kPrepareImportFromPort, prepareImport},
    {exchange_command::kImportFieldFromFile, importField},
    {exchange_command::kImportFieldFromPort, importField},
    {exchange_command::kImportData, importData},
    {exchange_command::kPrepareImportFromLink, prepareImport},
    {exchange_command::kEndImport, endImport},
};

/// The handler of every import command, which it passes on by its number.
int16_t exchangeCommands(CommandLine& line, const ItemScope& scope) {
    // A number without an entry in kCommands returns 0 and does nothing.
    for (const ExchangeCommand& command : kCommands) {
        if (command.number == line.command()) return command.run(line, scope);
    }
    return 0;
}

// Each row is a range from its first to its last number: 84 alone, 89 to 91, and 94 to 96. A
// number added to a range needs its entry in kCommands too.
constexpr CommandRow kExchangeCommands[] = {
    {exchange_command::kPrepareImportFromFile, exchange_command::kPrepareImportFromFile, exchangeCommands},
    {exchange_command::kPrepareImportFromPort, exchange_command::kImportFieldFromPort, exchangeCommands},
    {exchange_command::kImportData, exchange_command::kEndImport, exchangeCommands},
};

}  // namespace

void registerExchangeCommands() {
    static bool registered = false;
    // Later calls return here, so the family and the hook are registered once.
    if (std::exchange(registered, true)) return;
    command_table::registerFamily(kExchangeCommands);
    // A method import reads a file that the destination owns, so it must not outlive that file.
    // The file is passed along so that the import reading it can be told from others.
    OutputDestinations::setClosingHook([](const FileObject& file) { endMethodImport(&file); });
}

}  // namespace pardo
