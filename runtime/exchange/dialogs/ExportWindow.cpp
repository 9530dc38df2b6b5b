/*
 * Edits the interactive exchange description held by exchangeState() and exports from it. The
 * window keeps no copy: the format and the search box are written into the description at the
 * click, while the column and the file class name are taken in when OK starts runExport(). An
 * action with no case here goes on to the column handling of ColumnsWindow.
 */
#include "runtime/exchange/dialogs/ExportWindow.h"

#include <memory>

#include "runtime/exchange/engine/ExchangeEngine.h"
#include "runtime/exchange/engine/ExchangeFiles.h"
#include "runtime/exchange/engine/MethodImport.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {
namespace {

/// The application command that asks for a search.
constexpr int32_t kSearchCommand = 1554;

const BuiltInWindowRow kExportRow{
    .windowId = ExportWindow::kWindowId, .templateId = ExportWindow::kWindowId, .opener = OpenerRule::OnePerLibrary};

}  // namespace

ExportWindow::ExportWindow(const BuiltInWindowRow& row, Library* library, ExchangeSpec& spec)
    : ColumnsWindow(row, library, spec, true, {.menu = kMenuNumber, .firstCommand = kFirstMenuCommand}) {}

bool ExportWindow::runOwnCommand(int32_t command) {
    // False hands back a command that is not this window's own.
    if (command != kAskForSearch) return false;
    spec().askSearch = true;
    setChecked(kAskSearch, true);
    // The search command is queued, not run here, so it starts only after this menu command has
    // been dealt with.
    mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(kSearchCommand));
    return true;
}

void ExportWindow::build() {
    if (ListField* formats = list(kFormats)) fillFormatList(*formats, spec().format);
    setChecked(kAskSearch, spec().askSearch);
    ColumnsWindow::build();
}

void ExportWindow::runExport() {
    // The check and the export read the description, not the controls, so the window's entries
    // have to be stored first.
    storeColumn();
    if (!takeFileClassName()) return;
    // The check also sets columnCount to the highest used column, which the export loops over.
    // With items in columns 1 and 4 it becomes 4, and columns 2 and 3 are written as empty text.
    if (const ExchangeResult checked = checkExchangeSpec(spec(), ExchangeFormat::Direction::Write);
        checked != ExchangeResult::Done) {
        alertIfShown(static_cast<int32_t>(checked));
        return;
    }
    std::unique_ptr<ExchangeFormat> format;
    if (const ExchangeResult made = makeRuntimeFormat(format, spec().format); made != ExchangeResult::Done) {
        alertIfShown(static_cast<int32_t>(made));
        return;
    }
    format->setSpec(ExchangeFormat::Direction::Write, &spec());
    // The dialog shows the errors of the export itself and offers itself again after them.
    (void)runExportWithSaveDialog(*format);
}

bool ExportWindow::handleAction(const WindowAction& action, Event& event, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Accept)) {
        runExport();
        return true;
    }
    if (action.isClickOn(kFormats)) {
        if (ListField* formats = list(kFormats); formats && formats->currentLine() > 0)
            spec().format = formats->getLineDatum(formats->currentLine());
        return true;
    }
    if (action.isClickOn(kAskSearch)) {
        checkBoxClicked(kAskSearch);
        spec().askSearch = isChecked(kAskSearch);
        return true;
    }
    return handleColumnAction(action, event);
}

int16_t openExportDialog(Library* library) {
    // When a data file has to be asked for, the answer is already kWindowOpened, although the
    // window comes later.
    if (askForDataFileFirst(ExportWindow::kWindowId)) return kWindowOpened;
    ExchangeSpec& spec = exchangeState().interactiveSpec();
    return BuiltInWindow::openWindow<ExportWindow>(kExportRow, library, spec) ? kWindowOpened : kWindowNotOpened;
}

}  // namespace pardo
