/*
 * Takes an import from the choice of a format to the records. Window 1820 makes the format and the
 * open dialog supplies its file; beginImportDialog() then reads the header and hands the format to
 * window 1800, which runs the import once. The format is passed along as a reference to a
 * unique_ptr and moved only after the header was read, so until then the caller still owns it.
 * Both windows work on the interactive description of exchangeState().
 */
#include "runtime/exchange/dialogs/ImportWindows.h"

#include <array>
#include <string>

#include "runtime/desktop/dialogs/FileDialogs.h"
#include "runtime/exchange/engine/ExchangeEngine.h"
#include "runtime/exchange/engine/MethodImport.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/output/OutputRuntime.h"

namespace pardo {
namespace {

// The answer when the file dialog ends without a result. Not being 0, it keeps window 1820 open.
constexpr int32_t kCancelled = 1;
constexpr std::array<int32_t, 2> kModeButtons = {ImportWindow::kNewRecords, ImportWindow::kByIndexedValue};

const BuiltInWindowRow kFormatRow{.windowId = ImportFormatWindow::kWindowId,
                                  .templateId = ImportFormatWindow::kWindowId,
                                  .opener = OpenerRule::OnePerLibrary};
// An import window is tied to the one file that its format reads, so another import needs a new
// window; beginImportDialog() closes the old one first.
const BuiltInWindowRow kImportRow{
    .windowId = ImportWindow::kWindowId, .templateId = ImportWindow::kWindowId, .opener = OpenerRule::Fresh};

/// The file becomes the import file, which the format owns, and its header is read into window 1800.
int openForImport(std::unique_ptr<ExchangeFormat>& format, const std::string& name, Library* library) {
    // The output runtime must be installed here; runImportWithOpenDialog() checks that before it
    // shows the dialog.
    OutputDestinations& destinations = OutputRuntime::installed()->destinations();
    // The destination has to be opened first, because attach() is given its file object. Output
    // errors, exchange errors and window answers all go back as one plain number.
    if (const OutputError opened = destinations.openReportDestination(DestinationCode::ImportFile, name);
        opened != OutputError::None)
        return static_cast<int>(opened);
    const ExchangeResult attached =
        format->attach(DestinationCode::ImportFile, &destinations.destinationFile(DestinationCode::ImportFile), true);
    if (attached != ExchangeResult::Done) return static_cast<int>(attached);
    return beginImportDialog(format, library);
}

}  // namespace

// ---- Window 1820 ----

ImportFormatWindow::ImportFormatWindow(const BuiltInWindowRow& row, Library* library, ExchangeSpec& spec)
    : BuiltInWindow(row, library), m_spec(spec) {}

void ImportFormatWindow::build() {
    if (auto* formats = dynamic_cast<ListField*>(&control(kFormats))) fillFormatList(*formats, m_spec.format);
}

bool ImportFormatWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.isClickOn(kAllFiles)) {
        checkBoxClicked(kAllFiles);
        return true;
    }
    // The format list has no case of its own: its choice is read only on OK, so Cancel leaves the
    // description's format alone.
    if (!action.is(WindowAction::Kind::Accept)) return false;
    auto* formats = dynamic_cast<ListField*>(&control(kFormats));
    if (formats && formats->currentLine() > 0) m_spec.format = formats->getLineDatum(formats->currentLine());
    std::unique_ptr<ExchangeFormat> format;
    if (const ExchangeResult made = makeRuntimeFormat(format, m_spec.format); made != ExchangeResult::Done) {
        alertIfShown(static_cast<int32_t>(made));
        return true;
    }
    // The mode is not known yet, so the first one stands in while the header is read;
    // ImportWindow::runImport() sets the direction that the user chose.
    format->setSpec(ExchangeFormat::Direction::ReadFirstMode, &m_spec);
    // After any other answer, such as 1 for a cancelled file dialog, the window stays open, and a
    // format that was not moved on is destroyed on return. The next OK makes a new one.
    if (runImportWithOpenDialog(format, isChecked(kAllFiles), library()) == 0) closeWindow();
    return true;
}

// ---- Window 1800 ----

ImportWindow::ImportWindow(const BuiltInWindowRow& row, Library* library, ExchangeSpec& spec,
                           std::unique_ptr<ExchangeFormat> format)
    : ColumnsWindow(row, library, spec, false, {.menu = kMenuNumber, .firstCommand = kFirstMenuCommand}),
      m_format(std::move(format)) {}

void ImportWindow::build() {
    checkButton(kModeButtons, spec().secondImportMode ? kByIndexedValue : kNewRecords);
    const FileObject* file = m_format ? m_format->attachedFile() : nullptr;
    setControlText(kPath, file ? file->getName(true) : std::string());
    setControlText(kFormatName, formatName(spec().format));
    ColumnsWindow::build();
}

void ImportWindow::runImport() {
    // What the window shows must be in the description before it is checked.
    storeColumn();
    if (!takeFileClassName()) return;
    spec().secondImportMode = checkedButton(kModeButtons) == kByIndexedValue;
    // The direction decides how strict the check is. In the second mode the first column that
    // belongs to the file class must be an indexed field: if column 1 is of another class and
    // column 2 is the first of the file class, column 2 is the one tested.
    const auto direction =
        spec().secondImportMode ? ExchangeFormat::Direction::ReadSecondMode : ExchangeFormat::Direction::ReadFirstMode;
    if (const ExchangeResult checked = checkExchangeSpec(spec(), direction); checked != ExchangeResult::Done) {
        // The format is still untouched here, so the user can correct the columns and press OK
        // again.
        alertIfShown(static_cast<int32_t>(checked));
        return;
    }
    m_format->setSpec(direction, &spec());
    alertIfShown(static_cast<int32_t>(importIntoFileClass(*m_format)));
    // The format has read its file and cannot serve a second import, so it is let go even when the
    // import failed. Nothing may use m_format after this, which is why the window closes at once.
    m_format.reset();
    closeWindow();
}

bool ImportWindow::handleAction(const WindowAction& action, Event& event, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Accept)) {
        runImport();
        return true;
    }
    if (action.isClickOn(kNewRecords) || action.isClickOn(kByIndexedValue)) {
        // The click changes only the buttons. The description gets the mode in runImport(), so
        // Cancel leaves it unchanged.
        checkButton(kModeButtons, action.control);
        return true;
    }
    return handleColumnAction(action, event);
}

// ---- Openers ----

int32_t beginImportDialog(std::unique_ptr<ExchangeFormat>& format, Library* library) {
    // The header is read before anything else changes: if it fails, the interactive description
    // and an open window 1800 stay as they are, and the caller keeps the format.
    const ExchangeResult header = format->readHeader({library, 0, 0});
    if (header != ExchangeResult::Done) return static_cast<int32_t>(header);
    ExchangeSpec& spec = exchangeState().interactiveSpec();
    // The description is copied out of the format before the format moves into the window, which
    // refers to the interactive one.
    spec = format->spec();
    if (auto* shown = BuiltInWindow::find<ImportWindow>(ImportWindow::kWindowId)) shown->closeWindow();
    return BuiltInWindow::openWindow<ImportWindow>(kImportRow, library, spec, std::move(format)) ? kWindowOpened
                                                                                                 : kWindowNotOpened;
}

int32_t runImportWithOpenDialog(std::unique_ptr<ExchangeFormat>& format, bool allFiles, Library* library) {
    if (OutputRuntime::installed() == nullptr) return static_cast<int32_t>(OutputError::WrongDirection);
    std::string name;
    // Kind 0 offers all files; otherwise the format's number selects what the dialog shows.
    const int32_t kind = allFiles ? 0 : format->spec().format;
    // This can run several times, as the dialog is offered again after some errors. The format is
    // captured by reference so that a further try finds it still here.
    const auto opened = runFileDialogUse(exchangeDialogSetup(false, kind), name, [&](const std::string& chosen) {
        return openForImport(format, chosen, library);
    });
    return opened ? *opened : kCancelled;
}

int16_t openImportFormatDialog(Library* library) {
    if (askForDataFileFirst(ImportFormatWindow::kWindowId)) return kWindowOpened;
    ExchangeSpec& spec = exchangeState().interactiveSpec();
    return BuiltInWindow::openWindow<ImportFormatWindow>(kFormatRow, library, spec) ? kWindowOpened : kWindowNotOpened;
}

}  // namespace pardo
