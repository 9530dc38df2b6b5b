/*
 * Holds a report document open in one window with three views: query, layout and output. The frame
 * owns the document, makes its query and report classes when they are missing, and shows one part
 * at a time. Menus, buttons and other windows act through doCommand. m_changed and the change
 * marks on the two classes together tell whether to ask about saving, so runs, prints and
 * activations note the state beforehand and put an unchanged document back to unchanged. The menus
 * follow activation.
 */
#include "runtime/design/adhoc/ClassEditorFrame.h"

#include <filesystem>
#include <string>

#include "runtime/design/adhoc/AddFieldsPane.h"
#include "runtime/design/adhoc/DataFileWait.h"
#include "runtime/design/adhoc/DocumentPrint.h"
#include "runtime/design/adhoc/DocumentSettingsWindow.h"
#include "runtime/design/adhoc/EditorApplication.h"
#include "runtime/design/adhoc/EditorParts.h"
#include "runtime/design/adhoc/NewReportDialog.h"
#include "runtime/design/adhoc/QueryPart.h"
#include "runtime/design/adhoc/ReportLayoutSettings.h"
#include "runtime/design/classes/EditorPlacement.h"
#include "runtime/desktop/dialogs/FileDialogs.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Keyboard.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/windows/ReportWindow.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/commands/CommandServices.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/sql/SelectText.h"
#include "runtime/widgets/templates/TemplateWindows.h"

namespace pardo {
namespace {

constexpr TextId kRevertQuestion{22012};
constexpr TextId kSaveQuestion{22009};
constexpr TextId kSqlTitle{24502};
constexpr int32_t kReadingRecords = 22041;
constexpr int32_t kReadingRows = 22071;
constexpr TextId kSaveDocumentTitle{15966};
/// Documents are libraries.
constexpr TextId kDocumentFilter{461};
/// Results from this on are errors that the frame shows; smaller ones are answers such as a cancellation.
constexpr int16_t kFirstShownError = 100;
/// The notification that asks for pending edits to be kept.
constexpr int32_t kKeepEdits = 9;
/// The answer of a save whose file was not chosen: a cancellation, not shown.
constexpr int16_t kSaveDeclined = 3;

/// The frame's menus: their titles, their places on the bar, and the query's commands that the lines menu gives.
constexpr TextId kViewMenuTitle{15970};
constexpr TextId kLinesMenuTitle{23200};
constexpr int32_t kViewMenuPlace = 303;
constexpr int32_t kLinesMenuPlace = 304;
// Both ranges below include their ends and belong to the query part; doCommand hands these
// commands on to it.
constexpr int32_t kFirstLineCommand = 7201;
constexpr int32_t kLastLineCommand = 7210;
constexpr int32_t kFirstFormatCommand = 7801;
constexpr int32_t kLastFormatCommand = 7844;
// These act on the query's current row, and prepareMenu disables them when there is none.
constexpr int32_t kChangeField = 7202;
constexpr int32_t kMarkFirst = 7205;
constexpr int32_t kMarkSecond = 7206;

// One flag for all frames: regenerateReport sets it when a report becomes too wide, and whoever
// inserts fields clears it beforehand and reads it afterwards.
bool g_fieldsLeftOut = false;

/// A command of the lines menu or of its cascade of formats.
bool isQueryCommand(int32_t command) {
    // 7210 and 7844 still belong to the query; 7211 and 7845 do not.
    return (command >= kFirstLineCommand && command <= kLastLineCommand) ||
           (command >= kFirstFormatCommand && command <= kLastFormatCommand);
}

void showError(int16_t result) {
    // A declined save answers 3 and stays silent; a result of 100 or more is shown.
    if (result >= kFirstShownError) alertMessage(result);
}

int16_t errorNumber(DataFileError error) {
    return static_cast<int16_t>(error);
}

}  // namespace

bool ClassEditorFrame::fieldsLeftOut() {
    return g_fieldsLeftOut;
}

void ClassEditorFrame::setFieldsLeftOut(bool on) {
    g_fieldsLeftOut = on;
}

ClassEditorFrame::ClassEditorFrame(std::unique_ptr<TempLibraryFile> document)
    : EditorPartWindow(kWindowId), m_document(std::move(document)) {}

ClassEditorFrame::~ClassEditorFrame() {
    // Closing the window may have taken the menus off already; the call then finds them empty and
    // returns.
    installMenus(false);
    // The parts see the document's classes: they go before it closes.
    while (!children().empty()) (void)unlinkChild(*children().back());
    if (m_document) (void)m_document->close();
    commandServices().notifyWindows(0);
}

// Makes the frame and its window, then builds the parts. The frame belongs to the window system
// once createFromTemplate has taken it, so only a reference is kept here. made is filled on
// success alone.
int16_t ClassEditorFrame::openOn(std::unique_ptr<TempLibraryFile> document, bool changed, ClassEditorFrame** made) {
    auto frame = std::unique_ptr<ClassEditorFrame>(new ClassEditorFrame(std::move(document)));
    ClassEditorFrame& built = *frame;
    NativeWindow& native = createFromTemplate(std::move(frame), kTemplate);
    native.setWindowId(kWindowId);
    native.setTemplateId(kTemplate);
    if (const int16_t error = built.build(changed); error != 0) {
        // The frame goes with its window, so built must not be used after this.
        native.closeWindow(true);
        return error;
    }
    if (made) *made = &built;
    return 0;
}

// Finds or makes one of the document's two fixed classes. A class of the right name but the wrong
// kind is deleted and made anew, and made then tells the caller that it starts empty. The answer
// is 0 on success.
int16_t ClassEditorFrame::ensureClass(TextId name, LibraryClassKind kind, ClassNumber& number, bool& made) {
    made = false;
    if (const auto found = m_document->findClass(resourceText(name), TempLibraryFile::kEveryClass)) {
        if (found->kind == kind) {
            number = found->number;
            return 0;
        }
        if (const DataFileError error = m_document->deleteClass(found->number); error != DataFileError::None)
            return errorNumber(error);
    }
    made = true;
    return errorNumber(m_document->createClass(resourceText(name), kind, number));
}

int16_t ClassEditorFrame::build(bool changed) {
    bool madeQuery = false;
    bool newReport = false;
    // The query class comes before everything else, because the frame's scope is built from it and
    // the layout part needs that scope.
    if (const int16_t error = ensureClass(document_class::kQuery, LibraryClassKind::RowTable, m_queryClass, madeQuery))
        return error;
    const ScreenRect client = nativeWindow()->clientFromFrame(nativeWindow()->getFrameRect());
    const ScreenRect area{0, 0, client.width(), client.height()};
    m_queryPart = &dynamic_cast<QueryPart&>(
        insertChild(std::make_unique<QueryPart>(*m_document, m_queryClass, area, m_document->isSqlMode())));
    m_queryPart->editor().build(0, 0, 0);
    // Set before the layout part is made, which is given scope() as it is built.
    setScope(makeScopeRef(m_document.get(), static_cast<int32_t>(m_queryClass)));
    if (const int16_t error = ensureClass(document_class::kReport, LibraryClassKind::Report, m_reportClass, newReport))
        return error;
    m_layoutPart = &dynamic_cast<EditorLayoutPart&>(
        insertChild(std::make_unique<EditorLayoutPart>(*m_document, m_reportClass, scope(), area)));
    m_outputPart = &dynamic_cast<EditorOutputPart&>(insertChild(std::make_unique<EditorOutputPart>(area)));
    refreshParts();
    setChanged(changed);
    // A report class that was just made has no items yet, so they are generated from the query.
    if (newReport) regenerateReport();
    placeFrame();
    updateTitle();
    // With no view current, showView cannot take the query for the one already showing and return
    // early.
    m_currentView = editor_view::kNone;
    showView(editor_view::kQuery);
    WindowObject::open();
    nativeWindow()->bringToFront(true);
    fitParts();
    // From here on, closing the window asks about unsaved changes.
    m_quiet = false;
    if (newReport) openAddFieldsPane(true, AddFieldsPane::Form::Add, *m_queryPart, *m_document);
    return 0;
}

void ClassEditorFrame::placeFrame() {
    // The parts were laid out in the template's size.
    NativeWindow& native = *nativeWindow();
    const ScreenRect laidOut = native.getFrameRect();
    placeKeepingLaidOutSize(native, kPlacement, laidOut.width(), laidOut.height());
}

// Hides all three parts and shows the one asked for, which must be one of the three views. Pending
// edits are committed first, while the old view is still the current one.
void ClassEditorFrame::showView(editor_view::View view) {
    if (view == m_currentView) return;
    commitEdits(false, true);
    m_currentView = view;
    // The order must match the view numbers, because the part is picked by its distance from
    // kQuery: the layout, one after it, is parts[1].
    ScreenObject* parts[] = {m_queryPart, m_layoutPart, m_outputPart};
    for (ScreenObject* part : parts)
        if (part) part->setVisible(false);
    ScreenObject* shown = parts[view - editor_view::kQuery];
    if (!shown) return;
    shown->setVisible(true);
    shown->invalidate(true, true);
    if (ScreenObject* first = shown->findFocusable(true, false)) {
        // The focus moves through an event at the front of the queue, so it is handled ahead of
        // the events already waiting there.
        auto focus = std::make_unique<UiEvent>(kUiNavigateTo);
        focus->setTarget(first);
        mainEventQueue().postFront(std::move(focus));
    }
}

// Finishes the edits pending in the query and the layout. With write set the caller is saving and
// sees to the changed state itself; without it an unchanged document has to stay unchanged. Before
// the frame is open, or without its window, nothing happens.
void ClassEditorFrame::commitEdits(bool write, bool clearSelection) {
    if (!nativeWindow() || !isOpen()) return;
    // Earlier changes are noted in m_changed before the parts store anything, as the marks alone
    // could not tell them apart from what is stored below.
    if (!write && isChanged()) m_changed = true;
    if (m_queryPart) m_queryPart->finishEdit(write);
    if (m_layoutPart) m_layoutPart->commitEdit(write, clearSelection);
    // If m_changed is still false, the class marks come from the storing alone and are dropped.
    if (!write && !m_changed) setChanged(false);
}

// The answer sticks: once a class mark has been seen, m_changed stays true until
// setChanged(false).
bool ClassEditorFrame::isChanged() {
    if (m_changed) return true;
    if (m_document->isClassDataChanged(m_queryClass) || m_document->isClassDataChanged(m_reportClass)) m_changed = true;
    return m_changed;
}

void ClassEditorFrame::setChanged(bool changed) {
    m_changed = changed;
    // The class marks must go too, or the next isChanged would find them and turn m_changed on
    // again.
    if (!changed) {
        m_document->markClassDataChanged(m_queryClass, false);
        m_document->markClassDataChanged(m_reportClass, false);
    }
    commandServices().notifyWindows(0);
    refreshEditorMenu();
}

bool ClassEditorFrame::isDataFileDocument() const {
    return !m_document->isSqlMode();
}

void ClassEditorFrame::updateTitle() {
    std::string title = m_document->displayName();
    if (m_document->isSqlMode()) title += editor_view::withDollar(kSqlTitle, m_document->sqlSession());
    nativeWindow()->setTitle(title);
    refreshEditorMenu();
}

void ClassEditorFrame::regenerateReport() {
    // The report's items come afresh from the layout: the label height typed for it stays.
    const int16_t labelHeight = readReportLayoutSettings(*m_document, m_reportClass).labelHeight;
    // The generated items replace the old ones, so the label height read above is written back
    // afterwards, unless it was 0.
    const int16_t result = m_document->generateReport(m_queryClass, m_reportClass, 1);
    if (labelHeight != 0) (void)writeLabelHeight(*m_document, m_reportClass, labelHeight);
    // This case shows no alert here: it sets the shared flag, and the pane that inserted the
    // fields shows one message for all of them.
    if (result == TempLibraryFile::kReportTooWide) {
        g_fieldsLeftOut = true;
        return;
    }
    // On an error both parts return to their last snapshot, and a new snapshot is taken of that
    // state. Smaller results count as answers, and the layout is refreshed as after a success.
    if (result >= kFirstShownError) {
        showAlert({}, result);
        restoreSnapshot();
        takeSnapshot();
        return;
    }
    if (m_layoutPart) m_layoutPart->refreshView();
}

void ClassEditorFrame::refreshParts() {
    if (m_queryPart) m_queryPart->refresh();
    if (m_layoutPart) m_layoutPart->refreshView();
}

// Puts the frame's two menus on the bar or takes them off. Both ways can be repeated: taking off
// does nothing when the menus are empty, and they are built only when they are.
void ClassEditorFrame::installMenus(bool on) {
    if (!on) {
        if (m_viewMenu.empty()) return;
        for (MenuRef* menu : {&m_viewMenu, &m_linesMenu}) {
            menu->install(0);
            menu->release();
        }
        // The frames share the menus: a frame that came to the front before this one heard of it keeps them.
        NativeWindow* front = frontWindow();
        // The other frame counts only if it is in front and is an editor frame too; for any other
        // window the cast gives null and the bar is left alone.
        auto* frame =
            front && front != nativeWindow() ? dynamic_cast<ClassEditorFrame*>(front->windowObject()) : nullptr;
        if (frame && !frame->m_viewMenu.empty()) frame->placeMenus();
        updateMenuBar(false);
        return;
    }
    if (m_viewMenu.empty()) {
        const auto build = [](MenuRef& menu, int32_t number, TextId title) {
            menu.create(number, resourceText(title));
            menu.clearItems();
            // The items' texts start right after the title's number: title 15970 takes its items
            // from 15971, title 23200 from 23201.
            menu.buildFromTexts(static_cast<int32_t>(title) + 1, false);
        };
        build(m_viewMenu, kViewMenu, kViewMenuTitle);
        build(m_linesMenu, kLinesMenu, kLinesMenuTitle);
    }
    placeMenus();
    // Done at each activation and not only when the menus are built, since the check marks depend
    // on the current view and row.
    prepareMenus();
    updateMenuBar(false);
}

void ClassEditorFrame::placeMenus() {
    m_viewMenu.install(kViewMenuPlace);
    m_linesMenu.install(kLinesMenuPlace);
}

void ClassEditorFrame::prepareMenus() {
    for (MenuRef* menu : {&m_viewMenu, &m_linesMenu})
        if (!menu->empty()) prepareMenu(*menu);
}

// Gives each item an event that calls this frame with the item's command, going down into cascades
// by calling itself. An item that opens a cascade gets no event of its own.
void ClassEditorFrame::callFrameFrom(MenuRef& menu) {
    for (int32_t command = 0; menu.nextCommand(command);) {
        // The query's own button shows the lines menu too, with its formats as a cascade.
        if (const uint16_t cascade = menu.getItemSubmenu(command)) {
            MenuRef submenu(cascade);
            callFrameFrom(submenu);
            continue;
        }
        menu.setItemEvent(command, std::make_unique<ObjectCallEvent>(*this, command));
    }
}

// Brings one menu up to date just before it is used. Menus with other numbers are left untouched.
void ClassEditorFrame::prepareMenu(MenuRef& menu) {
    const int32_t number = menu.number();
    if (number != kViewMenu && number != kLinesMenu) return;
    callFrameFrom(menu);
    if (number == kViewMenu) {
        // Listed in the order of the views, so that a view's distance from kQuery finds its
        // command; only the current view's item is checked.
        constexpr int32_t kViewCommands[] = {editor_view::kShowQuery, editor_view::kShowLayout,
                                             editor_view::kRunToOutput};
        for (int32_t view = editor_view::kQuery; view <= editor_view::kOutput; ++view)
            menu.checkItem(kViewCommands[view - editor_view::kQuery], view == m_currentView);
        return;
    }
    RowTableSource row(*m_document, m_queryClass);
    // The output view has no current row, so there all three items are disabled. The row's flags
    // are read only when a row was found.
    const bool current = currentRow(row);
    for (const int32_t command : {kChangeField, kMarkFirst, kMarkSecond}) menu.enableItem(command, current);
    menu.checkItem(kMarkFirst, current && row.isFlagBit0Set());
    menu.checkItem(kMarkSecond, current && row.isFlagBit1Set());
}

// True means that the caller may go on: nothing had changed, the user chose No, or the save
// worked. Yes with a save that fails or is declined gives false, just as Cancel does.
bool ClassEditorFrame::confirmSave(bool yesNoOnly) {
    if (!isChanged()) return true;
    // Keeps windowClosing from asking a second time when the caller goes on to close the window.
    m_quiet = true;
    const std::string question = editor_view::withDollar(kSaveQuestion, m_document->displayName());
    const AlertChoice answer =
        yesNoOnly ? (askYesNo(0, question) ? AlertChoice::Yes : AlertChoice::No) : askYesNoCancel(0, question);
    if (answer == AlertChoice::No) return true;
    if (answer == AlertChoice::Yes) {
        // An untitled document has no file yet, so the save asks for one.
        const int16_t saved = save(m_document->isUntitled());
        showError(saved);
        if (saved == 0) return true;
    }
    // The window stays: a later close asks again.
    m_quiet = false;
    return false;
}

// Row operations.

void ClassEditorFrame::addFileClass(int32_t classNumber) {
    if (m_queryPart) m_queryPart->addFileClass(classNumber);
}

void ClassEditorFrame::insertRow(int32_t kind, const ItemRef& name, bool first) {
    if (m_queryPart) m_queryPart->insertRow(kind, name, first);
    // The layout is told of a new row only while it is the view on show; the query part always
    // gets it.
    if (m_layoutPart && m_currentView == editor_view::kLayout) m_layoutPart->insertRow(kind, name, first);
}

void ClassEditorFrame::removeFileClass(int32_t classNumber) {
    if (m_queryPart) m_queryPart->removeFileClass(classNumber);
}

bool ClassEditorFrame::nextUsedFileClass(int32_t& iterator, int32_t& classNumber) {
    return m_queryPart && m_queryPart->nextUsedFileClass(iterator, classNumber);
}

// Fills reader from the part on show. In the output view, or with no view, it gives false, and the
// reader must not be used.
bool ClassEditorFrame::currentRow(RowTableSource& reader) {
    if (m_currentView == editor_view::kQuery && m_queryPart) return m_queryPart->currentRow(reader);
    if (m_currentView == editor_view::kLayout && m_layoutPart) return m_layoutPart->currentRow(reader);
    return false;
}

void ClassEditorFrame::takeSnapshot() {
    if (m_queryPart) m_queryPart->takeSnapshot();
    if (m_layoutPart) m_layoutPart->takeSnapshot();
}

void ClassEditorFrame::restoreSnapshot() {
    if (m_queryPart) m_queryPart->restoreSnapshot();
    if (m_layoutPart) m_layoutPart->restoreSnapshot();
}

// Commands.

void ClassEditorFrame::doCommand(int32_t command, int32_t first, int32_t second) {
    using namespace editor_view;
    switch (command) {
        case kShowQuery: return showView(kQuery);
        case kShowLayout: return showView(kLayout);
        case kRunToOutput:
        case kRunAgainToOutput: return runToOutput(command, first, second);
        case kNewFromTemplate: {
            setCursorShape(CursorShape::Busy);
            // The snapshot is taken before the command can alter the document, so that
            // restoreSnapshot has this state to return to.
            takeSnapshot();
            return showError(newReportFromTemplate(this));
        }
        case kDocumentSettings: takeSnapshot(); return openDocumentSettings(*this);
        case kClose:
            // Cancel, or a save that did not work, leaves the window open.
            if (confirmSave(false)) nativeWindow()->closeWindow(false);
            return;
        case kSave: return showError(save(m_document->isUntitled()));
        case kSaveAs: return showError(save(true));
        case kRevert: return revert();
        case kPrinterSetup:
            if (OutputRuntime* output = OutputRuntime::installed()) showError(output->printers().showPrintSetup());
            return;
        case kPrint:
        case kPrintAsking: return print(command, first, second);
        // Any first argument other than 0 steps backwards.
        case kNextView: return stepView(first != 0);
        default:
            // The lines menu's commands are the query's.
            if (isQueryCommand(command) && m_queryPart) m_queryPart->doCommand(command, first, second);
            return;
    }
}

void ClassEditorFrame::stepView(bool backwards) {
    using namespace editor_view;
    static constexpr int32_t kViewCommands[] = {kShowQuery, kShowLayout, kRunToOutput};
    const int current = m_currentView == kNone ? 0 : m_currentView - kQuery;
    // Adding 2 modulo 3 is one step back without going below zero: from the query (0) back gives
    // 2, the output, and from the output (2) forward gives 3 % 3 = 0, the query.
    const int next = (current + (backwards ? 2 : 1)) % 3;
    // Goes through doCommand and not showView, so reaching the output runs the report when it is
    // not current.
    doCommand(kViewCommands[next], 0, 0);
}

// True means that the command has been put off and will come again with the same arguments, so the
// caller must return at once. An SQL document never waits, since it does not read a data file.
bool ClassEditorFrame::deferUntilDataFileOpens(int32_t command, int32_t first, int32_t second) {
    if (!isDataFileDocument() || dataFileIsOpen()) return false;
    runAgainAfterDataFileOpens(*this, command, first, second);
    return true;
}

// Reads the query class into a definition and builds its statement from that. The first step to
// fail ends it with its error; a document without a query class gives 0.
int16_t ClassEditorFrame::showQueryStatement() {
    const auto query = m_document->findClass(resourceText(document_class::kQuery), TempLibraryFile::kEveryClass);
    if (!query) return 0;
    DataFileError error = DataFileError::None;
    RowTableSource table(*m_document, query->number, &error);
    if (error != DataFileError::None) return errorNumber(error);
    sql::QueryDefinition definition;
    if (const int16_t read = sql::readQueryClass(table, definition); read != 0) return read;
    sql::SelectText built;
    return sql::buildSelectText(definition, true, built);
}

void ClassEditorFrame::runToOutput(int32_t command, int32_t first, int32_t second) {
    // In SQL mode with Control held the query's statement shows in place of a run.
    if (!isDataFileDocument() && KeyCode::currentModifiers().hasControl()) return showError(showQueryStatement());
    commitEdits(false, true);
    // A report that is still current is only shown; the command to run again forces a new run.
    const bool run = command == editor_view::kRunAgainToOutput || !m_outputPart->reportIsCurrent();
    // Only a run needs the data file, so a finished report can be shown without one.
    if (run && deferUntilDataFileOpens(command, first, second)) return;
    OutputRuntime* output = OutputRuntime::installed();
    if (run && output) {
        m_outputPart->closeOtherReports();
        workingMessage().open({.withCounter = true}, isDataFileDocument() ? kReadingRecords : kReadingRows, {});
    }
    showView(editor_view::kOutput);
    if (!run || !output) return;
    // The output's buttons are off while the report runs and come back on after the new report is
    // in place.
    m_outputPart->setButtonsDisabled(true);
    const bool wasChanged = isChanged();
    // Noted before the run, so that showReportAfter can tell the window the run opens from those
    // that were there already.
    const uint32_t before = lastWindowSerial();
    refreshDataContext(*m_document);
    const int16_t result = m_document->runReport(*output, {.destination = DestinationCode::Screen});
    // The working message goes before an error is shown.
    workingMessage().close();
    showError(result);
    // Running may mark the classes as changed; a document that was unchanged before stays so.
    if (!wasChanged) setChanged(false);
    m_outputPart->showReportAfter(before);
    m_outputPart->setButtonsDisabled(false);
    // The report's window came to the front before the part knew it as its own.
    followActivation();
}

void ClassEditorFrame::print(int32_t command, int32_t first, int32_t second) {
    if (deferUntilDataFileOpens(command, first, second)) return;
    // Read before commitEdits, so that nothing stored for the print makes an unchanged document
    // ask to be saved.
    const bool wasChanged = isChanged();
    commitEdits(false, true);
    if (command == editor_view::kPrintAsking)
        askDocumentDestination(*this);
    else
        (void)printDocument(*m_document, currentReportDestination());
    if (!wasChanged) setChanged(false);
}

int16_t ClassEditorFrame::save(bool asNew) {
    // Pending edits go into the document before it is written, or the file would lack what the
    // user is still typing. The selection stays.
    commitEdits(true, false);
    if (!asNew) {
        setCursorShape(CursorShape::Busy);
        const DataFileError error = m_document->save();
        // After a failed save the document still counts as changed, so closing asks again.
        if (error == DataFileError::None) setChanged(false);
        return errorNumber(error);
    }
    FileDialogSetup setup{.save = true, .title = kSaveDocumentTitle, .filter = kDocumentFilter};
    // An untitled document offers no name; any other offers its present path.
    std::string name = m_document->isUntitled() ? std::string() : m_document->sourcePath().string();
    if (!runFileDialog(setup, name)) return kSaveDeclined;
    const DataFileError error = m_document->saveTo(std::filesystem::path(name));
    if (error != DataFileError::None) return errorNumber(error);
    // The document may have a new name now, which the title shows.
    updateTitle();
    setChanged(false);
    return 0;
}

void ClassEditorFrame::revert() {
    // A document that was never saved has no file to go back to.
    if (m_document->isUntitled()) return;
    if (!askYesNo(0, editor_view::withDollar(kRevertQuestion, m_document->displayName()))) return;
    setCursorShape(CursorShape::Busy);
    // The layout part is told before the document's contents are replaced, and again once the new
    // ones are there.
    m_layoutPart->prepareRevert(true);
    if (const DataFileError error = m_document->revert(); error != DataFileError::None) {
        // The document could not be read again, so the window closes without asking to save it.
        // The error is shown from the local value, which does not need the frame.
        m_quiet = true;
        nativeWindow()->closeWindow(false);
        showError(errorNumber(error));
        return;
    }
    m_layoutPart->prepareRevert(false);
    m_queryPart->refresh();
    setChanged(false);
    updateTitle();
}

// Events.

void ClassEditorFrame::defaultEventAction(Event& event, EventSlot& slot) {
    const WindowAction action = WindowAction::of(event);
    // Only a close request that nothing has answered yet asks about saving. If the window must
    // stay, filling the slot ends the request here; otherwise it goes on to the usual handling
    // below.
    if (auto* ui = dynamic_cast<UiEvent*>(&event); ui && ui->code() == kUiCloseRequest && slot.isEmpty()) {
        if (!confirmSave(false)) {
            slot.setNull();
            return;
        }
    }
    // Events of the query's own controls come before the frame's buttons and go to the query part
    // alone.
    if (isQueryControlEvent(event)) return m_queryPart->defaultEventAction(event, slot);
    if (const int32_t command = editor_view::buttonCommand(action); command != 0) {
        doCommand(command, 0, 0);
        slot.setNull();
        return;
    }
    // The layout's view, menus and tools get their turn only while the layout shows; what none of
    // them takes goes to the base class.
    if (m_currentView == editor_view::kLayout && m_layoutPart && m_layoutPart->passesToView(event, slot)) return;
    if (m_currentView == editor_view::kLayout && m_layoutPart &&
        (m_layoutPart->dropsMenu(action) || m_layoutPart->pressesTool(action))) {
        slot.setNull();
        return;
    }
    EditorPartWindow::defaultEventAction(event, slot);
}

bool ClassEditorFrame::isQueryControlEvent(const Event& event) const {
    const auto* ui = dynamic_cast<const UiEvent*>(&event);
    ScreenObject* target = ui && !ui->targetGone() ? ui->target() : nullptr;
    // Only controls inside the query part count: an event aimed at the part itself, or at a target
    // that is gone, takes the normal way.
    if (!target || !m_queryPart || target == m_queryPart || target->window() != m_queryPart) return false;
    // A press on the rows asks leave first; the rows then take it and choose their line themselves.
    return !WindowAction::of(event).asksLeaveToClick() || !dynamic_cast<const ListViewField*>(target);
}

void ClassEditorFrame::notify(int32_t code, int32_t a, int32_t b) {
    if (code == kKeepEdits) commitEdits(false, false);
    // Compared with the state last acted on, so a notice that changes nothing about being in front
    // causes no second switch.
    const bool activation = code == kActivationChanged && nativeWindow() && isInFront() != m_active;
    if (!activation) return EditorPartWindow::notify(code, a, b);
    // The parts hear of it too; what they store of their views as they do is no change of the document.
    const bool wasChanged = isChanged();
    EditorPartWindow::notify(code, a, b);
    activeChanged(!m_active);
    if (!wasChanged) setChanged(false);
}

// Does the same as an activation notice, for a window change that came before the frame could
// recognise it. m_active keeps the two from acting twice on one change.
void ClassEditorFrame::followActivation() {
    if (!nativeWindow() || isInFront() == m_active) return;
    const bool wasChanged = isChanged();
    activeChanged(!m_active);
    if (!wasChanged) setChanged(false);
}

bool ClassEditorFrame::isInFront() const {
    const NativeWindow* front = frontWindow();
    if (front == nullptr) return false;
    if (front == nativeWindow()) return true;
    // The report of the output view shows in a window of its own, over the frame.
    const ReportWindow* report = m_outputPart ? m_outputPart->report() : nullptr;
    return report != nullptr && front == report->nativeWindow();
}

// Leaving the front commits pending edits but keeps the selection; coming to the front puts the
// report window back in its place. The menus follow in both cases.
void ClassEditorFrame::activeChanged(bool active) {
    m_active = active;
    if (m_queryPart) m_queryPart->editor().activationChanged(active);
    if (!active) commitEdits(false, false);
    if (active) m_outputPart->placeReport();
    installMenus(active);
    refreshEditorMenu();
}

void ClassEditorFrame::resize(int width, int height) {
    EditorPartWindow::resize(width, height);
    fitParts();
}

void ClassEditorFrame::fitParts() {
    const ScreenRect area{0, 0, getContentRect().width(), getContentRect().height()};
    // A window without room, such as a minimised one, leaves the parts at the size they had.
    if (area.width() <= 0 || area.height() <= 0) return;
    if (m_queryPart) m_queryPart->setRect(area);
    if (m_layoutPart) m_layoutPart->fitTo(area);
    if (m_outputPart) m_outputPart->fitTo(area);
    invalidate(true, true);
}

void ClassEditorFrame::windowClosing() {
    // The closing can no longer be stopped, so the question has no Cancel and its answer is not
    // looked at.
    if (!m_quiet) (void)confirmSave(true);
    // Set afterwards, because confirmSave turns it off again when a save did not work.
    m_quiet = true;
    m_outputPart->closeOtherReports();
    installMenus(false);
}

}  // namespace pardo
