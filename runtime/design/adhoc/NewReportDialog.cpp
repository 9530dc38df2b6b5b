/*
 * Offers the report templates and applies the chosen one, either to the document of an open frame
 * or to a new untitled document. newReportFromTemplate() opens the dialog, build() fills it,
 * handleAction() follows the selection and the data source, and accept() carries out the choice.
 * The create-report command takes the template name from its text instead and joins the same path
 * at makeDocument(). Between actions the dialog keeps the mode and the described line; the frame
 * is held by handle and looked up and tested again at each use. Results are error codes, with 0
 * for success.
 */
#include "runtime/design/adhoc/NewReportDialog.h"

#include <algorithm>

#include "runtime/datafiles/commands/CommandFrame.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/design/adhoc/ClassEditorFrame.h"
#include "runtime/design/adhoc/EditorApplication.h"
#include "runtime/design/adhoc/PaneOpening.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/sql/CursorAccess.h"
#include "runtime/sql/SqlCursorList.h"

namespace pardo {
namespace {

constexpr BuiltInWindowRow kNewReportRow{.windowId = NewReportDialog::kWindowId,
                                         .templateId = NewReportDialog::kTemplate,
                                         .opener = OpenerRule::Fresh,
                                         .owner = OwnerRule::None};

constexpr TextId kSourceOfDocument{22031};
constexpr TextId kTitleForDocument{22032};
constexpr TextId kKeepLayoutLine{22033};
constexpr int32_t kCreateReportCommand = 356;
/// The item kind whose text describes a template.
constexpr int16_t kDescriptionItem = 24;
constexpr int32_t kDataSources[] = {NewReportDialog::kDataFiles, NewReportDialog::kSql};

/// The text of the first description item of a report class; empty without one.
std::string descriptionOf(Library& library, ClassNumber number) {
    ItemList items(library, number, true);
    while (items.nextItem(false))
        if (items.itemKind() == kDescriptionItem) return std::string(items.getItemText().view());
    return {};
}

std::optional<ClassNumber> layoutClassOf(TempLibraryFile& document) {
    // The name alone is not enough: a class found under it counts only when it is a report,
    // otherwise the document is taken to have no layout.
    const auto found = document.findClass(resourceText(document_class::kLayout), TempLibraryFile::kEveryClass);
    return found && found->kind == LibraryClassKind::Report ? std::optional(found->number) : std::nullopt;
}

/// A new untitled document; null with the error when it cannot be made.
std::unique_ptr<TempLibraryFile> untitledDocument(int16_t& error) {
    auto document = std::make_unique<TempLibraryFile>(dataClient());
    error = static_cast<int16_t>(document->createUntitled(nextUntitledNumber()));
    // The half-made document is destroyed on this return; the caller learns the reason from
    // `error`.
    if (error != 0) return nullptr;
    setListsEveryTable(*document, defaultSqlListOption());
    return document;
}

/// Offers the known SQL sessions and selects the named one, or the first when no name is given. False when a name
/// is given that no session has.
bool selectSqlSession(ComboField& sessions, std::string_view name) {
    std::string names;
    int32_t named = 0;
    int32_t count = 0;
    for (sql::SqlCursor* cursor = sql::sqlCursors().head(); cursor; cursor = sql::sqlCursors().next(cursor)) {
        names.append(names.empty() ? "" : std::string(1, ComboField::kChoiceSeparator)).append(cursor->name());
        // Choices count from 1, so the match is noted before the count goes up: with sessions A, B
        // and C, the name B gives 2. If two sessions share a name, the later one wins.
        if (cursor->name() == name) named = count + 1;
        ++count;
    }
    sessions.setChoices(names);
    // With no sessions at all `named` stays 0 and the answer is false, even for an empty name.
    if (named == 0 && name.empty() && count > 0) named = 1;
    return named != 0 && sessions.selectChoice(named);
}

/// Tells the user when the session that a new document names is not there or not connected; the document keeps it.
void checkSqlSession(std::string_view session) {
    // Stays 0 when no session has the name. The check is made all the same and its result dropped,
    // so a missing session does not stop the document from opening.
    sql::cursor_access::CursorId cursor = 0;
    for (sql::SqlCursor* found = sql::sqlCursors().head(); found; found = sql::sqlCursors().next(found))
        if (found->name() == session) cursor = found->id();
    (void)sql::cursor_access::checkObjectCursor({std::string(session), cursor});
}

/// Applies the template to a new document, which opens in a frame of its own; the document goes on failure.
int16_t makeDocument(TemplateLibrary& templates, ClassNumber templateClass, std::string_view session) {
    int16_t error = 0;
    std::unique_ptr<TempLibraryFile> document = untitledDocument(error);
    if (!document) return error;
    // The null stands for the frame, which does not exist yet. On failure the document is closed
    // before it is destroyed, and no frame opens.
    if (error = applyTemplate(templates, templateClass, *document, nullptr); error != 0) {
        (void)document->close();
        return error;
    }
    // An empty session, as chosenSession() gives for data files, leaves the document's mode as the
    // template application left it.
    if (!session.empty()) {
        document->setSqlMode(true, session);
        checkSqlSession(session);
    }
    // Ownership moves to the frame here, so the mode and session have to be set before this call.
    return ClassEditorFrame::openOn(std::move(document), false);
}

int16_t createReportCommand(CommandLine& line, const ItemScope& scope) {
    const CountedString text = line.getTextParameter(scope, true);
    const int16_t result = runCreateReportCommand(text.view());
    // A template that the library lacks is the method's to hear of through the flag; the method goes on.
    return result == template_error::kNoSuchTemplate ? 0 : result;
}

constexpr CommandRow kAdhocCommands[] = {
    {kCreateReportCommand, kCreateReportCommand, createReportCommand},
};

}  // namespace

// Takes over the template library, which newReportFromTemplate() has already opened. Without a
// frame, accept() makes a new document.
NewReportDialog::NewReportDialog(const BuiltInWindowRow& row, Library* library,
                                 std::unique_ptr<TemplateLibrary> templates, ClassEditorFrame* frame)
    : BuiltInWindow(row, library), m_templates(std::move(templates)), m_frame(handleOf(frame)) {}

const ClassEditorFrame* NewReportDialog::frame() const {
    return dynamic_cast<const ClassEditorFrame*>(m_frame.get());
}

NewReportDialog::~NewReportDialog() = default;

void NewReportDialog::build() {
    auto* frame = dynamic_cast<ClassEditorFrame*>(m_frame.get());
    // An existing document fixes the mode, which is why both source buttons are disabled below;
    // without a frame the dialog starts with data files.
    m_sqlMode = frame && !frame->isDataFileDocument();
    checkButton(kDataSources, m_sqlMode ? kSql : kDataFiles);
    if (frame) {
        enableControl(kDataFiles, false);
        enableControl(kSql, false);
        setControlText(kSourceLabel, resourceText(kSourceOfDocument));
        nativeWindow()->setTitle(editor_view::withDollar(kTitleForDocument, frame->document().displayName()));
    } else {
        // SQL can be chosen only if at least one session exists when the dialog is built.
        enableControl(kSql, !sql::sqlCursors().empty());
    }
    showSessions(m_sqlMode, frame ? std::string_view(frame->document().sqlSession()) : std::string_view());
    fillTemplates();
    m_currentLine = 0;
    selectLine(1);
}

void NewReportDialog::fillTemplates() {
    auto& list = dynamic_cast<ListField&>(control(kTemplates));
    list.clear();
    auto* frame = dynamic_cast<ClassEditorFrame*>(m_frame.get());
    // Each line carries a datum that tells accept() what to do: kKeepLayout here, the template's
    // class number for the lines below. The first is offered only when the document has a layout
    // to keep.
    if (frame && layoutClassOf(frame->document())) (void)list.insertLine(0, resourceText(kKeepLayoutLine), kKeepLayout);
    for (const ClassNumber number : m_templates->templates())
        (void)list.insertLine(0, m_templates->displayName(number), static_cast<int32_t>(number));
}

void NewReportDialog::selectLine(int32_t line) {
    auto& list = dynamic_cast<ListField&>(control(kTemplates));
    if (line == m_currentLine || line < 1 || line > list.lineCount()) return;
    m_currentLine = line;
    const int32_t datum = list.getLineDatum(line);
    std::string text;
    auto* frame = dynamic_cast<ClassEditorFrame*>(m_frame.get());
    if (datum == kKeepLayout && frame) {
        // The layout is looked up again because the document may have changed since the list was
        // filled.
        if (const auto layout = layoutClassOf(frame->document())) text = descriptionOf(frame->document(), *layout);
    } else if (datum > 0) {
        text = descriptionOf(m_templates->library(), static_cast<ClassNumber>(datum));
    }
    // Set even when the text is empty, so that the description of the line before does not remain.
    setControlText(kTemplateText, text);
    // build() gets here without a click, so the list has to be told which line is current.
    list.setCurrentLine(line);
}

void NewReportDialog::showSessions(bool shown, std::string_view session) {
    showControl(kSessions, shown);
    showControl(kSessionLabel, shown);
    auto* sessions = dynamic_cast<ComboField*>(&control(kSessions));
    // While hidden, the field keeps its choices and text, to be read when it is shown again.
    if (!shown || !sessions) return;
    // Shown again, the sessions keep the one chosen or typed before.
    std::string before;
    // Has to be read before selectSqlSession() replaces the choices.
    if (session.empty()) {
        (void)sessions->getChoice(before);
        // `session` now views `before`, which is declared outside this block so that it outlives
        // the last use below.
        session = before;
    }
    // A name that no session has is written into the field as text, so a document's missing
    // session still shows and chosenSession() can read it back.
    if (!selectSqlSession(*sessions, session)) setControlText(kSessions, session);
}

std::string NewReportDialog::chosenSession() const {
    // The empty answer is what keeps makeDocument() from turning on SQL mode, even if the hidden
    // field still holds a name.
    if (!m_sqlMode) return {};
    std::string session;
    if (auto* sessions = dynamic_cast<ComboField*>(&control(kSessions))) (void)sessions->getChoice(session);
    return session;
}

int16_t NewReportDialog::keepLayout() {
    auto* frame = dynamic_cast<ClassEditorFrame*>(m_frame.get());
    // With the frame gone there is nothing to regenerate; the 0 counts as success, so the dialog
    // closes.
    if (!frame) return 0;
    frame->regenerateReport();
    // The session can be changed in the dialog even though the mode cannot. It is written straight
    // into the document, so the frame is marked as changed here.
    if (m_sqlMode) {
        frame->document().setSqlMode(true, chosenSession());
        frame->setChanged(true);
        frame->updateTitle();
    }
    return 0;
}

bool NewReportDialog::accept() {
    const auto& list = dynamic_cast<ListField&>(control(kTemplates));
    if (list.currentLine() == 0) {
        beep();
        return false;
    }
    setCursorShape(CursorShape::Busy);
    const int32_t datum = list.getLineDatum(list.currentLine());
    int16_t result = 0;
    auto* frame = dynamic_cast<ClassEditorFrame*>(m_frame.get());
    // Tested before the others because this datum is no class number and must not be cast to one.
    if (datum == kKeepLayout) {
        result = keepLayout();
    } else if (frame) {
        // The open document is changed in place, and its frame goes along with it; the other
        // branch passes no frame.
        result = applyTemplate(*m_templates, static_cast<ClassNumber>(datum), frame->document(), frame);
        if (result != 0) alertMessage(result);
    } else {
        result = makeDocument(*m_templates, static_cast<ClassNumber>(datum), chosenSession());
        if (result != 0) alertMessage(result);
    }
    // Only true lets handleAction() close the window, so after an error the user can choose again.
    if (result == 0) return true;
    beep();
    return false;
}

bool NewReportDialog::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel) || action.isClickOn(kCancel)) {
        closeWindow();
        return true;
    }
    if (action.isClickOn(kTemplates)) {
        // A click that leaves the same line current, or none, is dropped by selectLine().
        selectLine(dynamic_cast<ListField&>(control(kTemplates)).currentLine());
        return true;
    }
    if (action.isClickOn(kDataFiles) || action.isClickOn(kSql)) {
        m_sqlMode = action.control == kSql;
        checkButton(kDataSources, action.control);
        // No session is named, so the one chosen or typed earlier is taken up again.
        showSessions(m_sqlMode);
        return true;
    }
    if (action.accepts() || action.isClickOn(kOk)) {
        // The action counts as handled even when accept() refuses; only the closing depends on it.
        if (accept()) closeWindow();
        return true;
    }
    return false;
}

void NewReportDialog::activationChanged(bool active) {
    if (!active) closeWindow();
}

int16_t newReportFromTemplate(ClassEditorFrame* frame) {
    // A dialog already open for the same frame is reused. Two nulls match as well, so a call
    // without a frame finds the dialog that has none.
    if (bringServingPaneForward<NewReportDialog>(NewReportDialog::kWindowId,
                                                 [&](const NewReportDialog& open) { return open.frame() == frame; }))
        return 0;
    auto templates = std::make_unique<TemplateLibrary>(dataClient());
    // Opened ahead of the window, so that a failure goes back to the caller and no empty dialog
    // appears.
    if (const int16_t error = templates->open(); error != 0) return error;
    if (!BuiltInWindow::openWindow<NewReportDialog>(kNewReportRow, nullptr, std::move(templates), frame))
        return template_error::kNoMemory;
    return 0;
}

int16_t runCreateReportCommand(std::string_view text) {
    // Cleared first, so that each early return below leaves the flag false; it becomes true only
    // once the document has opened.
    record_command::setFlag(false);
    const CreateReportRequest request = parseCreateReportRequest(text);
    TemplateLibrary templates(dataClient());
    if (const int16_t error = templates.open(); error != 0) return error;
    // The name is compared with the display names, the same ones that the dialog lists.
    const auto chosen = templates.findByDisplayName(request.templateName);
    if (!chosen) return template_error::kNoSuchTemplate;
    const int16_t result = makeDocument(templates, *chosen, request.session);
    record_command::setFlag(result == 0);
    return result;
}

int16_t nextUntitledNumber() {
    int16_t highest = 0;
    for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);)
        highest = std::max(highest, frame->document().untitledNumber());
    // One above the highest number in use, without filling gaps: open documents 1 and 3 give 4,
    // and no open frame gives 1.
    return static_cast<int16_t>(highest + 1);
}

void registerAdhocCommands() {
    command_table::registerFamily(kAdhocCommands);
}

}  // namespace pardo
