/*
 * Connects the output destinations and the report windows with the rest of the program.
 * ProgramDestinationHost answers what the destinations ask for, such as print lines, clipboard
 * text and DDE transfers, while ProgramReportOutput carries the choices of the windows to the
 * run's destinations and printers. Destination numbers from the windows become codes by a plain
 * cast, so they must already be valid codes.
 */
#include "ProgramOutput.h"

#include <charconv>

#include "FileCommands.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/interop/engine/DdeLinks.h"
#include "runtime/methods/execution/ClipboardCommands.h"
#include "runtime/output/windows/DeviceWindows.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {

OutputError ProgramDestinationHost::printJobLine(std::string_view text) {
    OutputRuntime* output = OutputRuntime::installed();
    // With no output runtime installed the line ends as a user break, not as a device error.
    return output != nullptr ? output->jobs().printLine(text) : OutputError::UserBreak;
}

void ProgramDestinationHost::queueClipboardText(std::string text) {
    const int16_t error =
        pendingTransfers().queueClipboardBytes(static_cast<int>(ClipboardKind::Text), asBytes(text), true);
    if (error != 0) alertMessage(error);
}

bool ProgramDestinationHost::isDdeConnected() {
    const interop::dde::DdeLink* link = interop::getLibraryDdeLink();
    return link && link->hasConversation();
}

bool ProgramDestinationHost::receiveDdeData(std::string& data) {
    // The flag is set before the transfer is tried, so a failed request is not repeated either
    // until restartDdeReceive() clears it.
    if (std::exchange(m_ddeReceived, true)) return false;
    return interop::ddeRequestTransfer(data);
}

bool ProgramDestinationHost::sendDdeTransaction(std::string_view item, std::string_view data) {
    int exportFormat = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), exportFormat);
    // The whole item must be a number: "12" is sent as format 12, while "12a" stops short of the
    // end and an empty item does not parse, so both answer false.
    return error == std::errc() && end == item.data() + item.size() && interop::ddePokeTransfer(exportFormat, data);
}

OutputError ProgramDestinationHost::handToFeatureTarget(std::string_view /*text*/) {
    return OutputError::WrongDirection;
}

bool ProgramDestinationHost::checkUserBreak() {
    return host().checkUserBreak(true);
}

void ProgramDestinationHost::showError(OutputError error) {
    alertMessage(static_cast<int16_t>(error));
}

namespace {

DestinationCode codeOf(int destination) {
    return static_cast<DestinationCode>(destination);
}

}  // namespace

int ProgramReportOutput::reportDestination() const {
    return static_cast<int>(m_output.destinations().settings().code);
}

void ProgramReportOutput::setReportDestination(int destination) {
    m_output.destinations().resetDestinationSettings(codeOf(destination));
    m_output.choices().clearScreen();
}

uint32_t ProgramReportOutput::pageSettingsWord(int destination) const {
    return m_output.destinations().pageSettingsWord(codeOf(destination));
}

void ProgramReportOutput::setPageSettingsWord(int destination, uint32_t word) {
    OutputDestinations& destinations = m_output.destinations();
    destinations.setPageSettingsWord(codeOf(destination), word);
    // The current destination takes its new settings at once.
    if (destinations.settings().code == codeOf(destination)) destinations.setCurrentPageSettingsWord(word);
}

const std::string& ProgramReportOutput::outputFileName() const {
    // The interface returns a reference, so the name is kept in a mutable member; the next call
    // overwrites it.
    m_fileName = m_output.destinations().destinationFileName(DestinationCode::File, true);
    return m_fileName;
}

int ProgramReportOutput::openOutputFile(const std::string& name) {
    return file_commands::openPrintFile(m_output, name);
}

void ProgramReportOutput::closeReportDestination(int destination) {
    // The report ends while its destination is still open.
    m_output.endRunningReport(codeOf(destination));
    m_output.destinations().closeReportDestination(codeOf(destination));
}

namespace {

/// The window sets the destination up when the user confirms it.
constexpr int kConfirmedLater = 1;

}  // namespace

int ProgramReportOutput::printerSetupDialog(WindowObject* window) {
    // When the window opens, the answer is given at once and its result is still to come. The
    // print setup dialog is shown only when no window opened.
    if (openPrinterChoice(m_output, window) != nullptr) return kConfirmedLater;
    return m_output.printers().showPrintSetup();
}

int ProgramReportOutput::portSetupDialog(WindowObject* window) {
    if (openPortSettings(m_output, window) != nullptr) return kConfirmedLater;
    const OutputError error = m_output.destinations().checkReportDestination(DestinationCode::Port, true);
    // An error that has no message is not shown, but its number still goes back to the caller.
    if (hasMessage(error)) alertMessage(static_cast<int16_t>(error));
    return static_cast<int>(error);
}

}  // namespace pardo
