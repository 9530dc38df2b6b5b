/*
 * Lets the user turn files and their fields into query rows. The datum of a list-1 line steers it
 * all: a positive one is the group code of a document file class, a negative one a class of the
 * current library or, in SQL mode, a table, which must be taken into the document first. fillFiles
 * builds list 1, and fillFields lists the fields of its current line and keeps m_currentFile in
 * step. addFile turns a negative datum into a positive one before the query part hears of the
 * file. Clicks arrive through handleAction.
 */
#include "runtime/design/adhoc/AddFieldsPane.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/design/adhoc/ClassEditorFrame.h"
#include "runtime/design/adhoc/EditorApplication.h"
#include "runtime/design/adhoc/EditorPartWindow.h"
#include "runtime/design/adhoc/PaneOpening.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/views/ClassTransfer.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/sql/CursorAccess.h"
#include "runtime/sql/SqlCursorList.h"

namespace pardo {
namespace {

using Pane = AddFieldsPane;

constexpr BuiltInWindowRow kAddFieldsRow{.windowId = Pane::kWindowId,
                                         .templateId = Pane::kTemplate,
                                         .opener = OpenerRule::Fresh,
                                         .owner = OwnerRule::ActiveWindow};

constexpr TextId kRowFormTitle{22022};
constexpr TextId kNewDocumentTitle{22037};
constexpr int32_t kFieldsLeftOut = 22060;
/// The query row of a field.
constexpr int32_t kFieldRow = 1;
/// The pane's right edge stays this far inside the query part's window, its left edge at least this far in.
constexpr int kRightInset = 4;
constexpr int kLeastLeft = 2;
// The controls that one form has and the other lacks: build hides the add form's buttons in the
// row form, and the row form's two step buttons in the add form.
constexpr int32_t kAddFormOnly[] = {Pane::kSelectAll, Pane::kAdd, Pane::kAddAndClose};
constexpr int32_t kRowFormOnly[] = {Pane::kNextRow, Pane::kPreviousRow};

/// The separator between a name and its description on a line.
constexpr std::string_view kDescriptionGap = "  ";

// A name "Name" with the description "Home address" gives "Name  Home address"; without a
// description the name stands alone. nameOfLine undoes this by cutting at the first gap, so both
// must use the same separator.
std::string lineText(std::string_view name, std::string_view description) {
    std::string text(name);
    if (!description.empty()) text.append(kDescriptionGap).append(description);
    return text;
}

/// The file classes of the document that the pane offers: kind 1, but for a working copy's template class.
std::vector<Library::ListedClass> documentFileClasses(Library& document, bool workingCopy) {
    // The walk starts from class number 0 and goes on from the last number found. The template
    // class is told by its name, which is looked up and compared for a working copy only; any
    // other library gives all its file classes.
    std::vector<Library::ListedClass> found;
    const std::string_view templateClass = workingCopy ? resourceText(document_class::kFile) : std::string_view();
    for (auto listed = document.findClassOfKind(0, LibraryClassKind::File, TempLibraryFile::kEveryClass); listed;
         listed = document.findClassOfKind(listed->number, LibraryClassKind::File, TempLibraryFile::kEveryClass))
        if (!workingCopy || document.className(listed->number).view() != templateClass) found.push_back(*listed);
    return found;
}

using sql::cursor_access::CursorId;

/// The list's line's name: its text before the description.
std::string_view nameOfLine(std::string_view text) {
    // A line without a description has no gap: find then gives npos, and substr takes the whole
    // text.
    return text.substr(0, text.find(kDescriptionGap));
}

/// The cursor of the document's SQL session, by its name; none when no cursor has that name.
std::optional<CursorId> sessionCursor(const TempLibraryFile& document) {
    for (sql::SqlCursor* cursor = sql::sqlCursors().head(); cursor; cursor = sql::sqlCursors().next(cursor))
        if (cursor->name() == document.sqlSession()) return cursor->id();
    return std::nullopt;
}

/// The cursor's own list after a catalogue listing; null, with the failure shown, when the listing failed.
ListValue* listing(CursorId cursor, int16_t status) {
    // Catalogue calls answer 0 on success; any other status is shown here, so a caller that gets
    // null has nothing left to report.
    if (status != 0) {
        alertMessage(status);
        return nullptr;
    }
    // This refers to the cursor's own list and is no copy, so the caller must take what it needs
    // before clearing that list.
    return sql::cursor_access::cursorListRef(cursor);
}

std::string cellText(ListValue& list, int32_t row, int column) {
    return std::string(list.copyOfCell(row, column).toText().view());
}

/// The columns of a catalogue listing: the name, the type's name, a character type's length, the description.
constexpr int kNameColumn = 1;
constexpr int kDescriptionColumn = 7;

}  // namespace

// The pane keeps a plain reference to the document, which must therefore outlive it, but only a
// handle to the query part, which may go first. m_workingCopy stays null when the document is some
// other kind of library.
AddFieldsPane::AddFieldsPane(const BuiltInWindowRow& row, Library* library, bool newDocument, Form form,
                             EditorPartWindow& queryPart, Library& document)
    : BuiltInWindow(row, library),
      m_newDocument(newDocument),
      m_form(form),
      m_queryPart(handleOf(&queryPart)),
      m_document(document),
      m_workingCopy(dynamic_cast<TempLibraryFile*>(&document)) {
    // Set in the body because m_sqlMode is declared before m_workingCopy: an initialiser would run
    // first and read a pointer not yet set.
    m_sqlMode = m_workingCopy && m_workingCopy->isSqlMode();
}

// Decodes a list-1 datum. Outside SQL mode -7 means class 7 of the current library; in SQL mode a
// negative datum is a table, which has no class yet, so the result is empty. Callers test the
// library of the result before using its number.
ClassRef AddFieldsPane::classOf(int32_t datum) const {
    if (datum < 0 && m_sqlMode) return {};
    if (datum < 0) return {applicationLayer().defaultLibrary(), static_cast<ClassNumber>(-datum)};
    // A positive datum is a group code and not a class number, so the document's file classes are
    // searched for the one whose record carries it.
    for (const Library::ListedClass& listed : documentFileClasses(m_document, m_workingCopy))
        if (static_cast<int32_t>(m_document.fileClassRecord(listed.number)) == datum)
            return {&m_document, listed.number};
    return {};
}

// A zero or negative datum is never in use, because the query knows files by the document's group
// codes alone. Without a query part nothing counts as used.
bool AddFieldsPane::isUsed(int32_t datum) const {
    EditorPartWindow* part = queryPart();
    if (!part || datum <= 0) return false;
    for (int32_t iterator = 0, group = 0; part->nextUsedFileClass(iterator, group);)
        if (group == datum) return true;
    return false;
}

EditorPartWindow* AddFieldsPane::queryPart() const {
    return dynamic_cast<EditorPartWindow*>(m_queryPart.get());
}

// The cast is to a reference, so a control of another type in the template would throw here and
// not give null. The same holds for fields().
ListField& AddFieldsPane::files() const {
    return dynamic_cast<ListField&>(control(kFiles));
}

ListField& AddFieldsPane::fields() const {
    return dynamic_cast<ListField&>(control(kFields));
}

void AddFieldsPane::build() {
    const std::span<const int32_t> hidden =
        m_form == Form::Row ? std::span<const int32_t>(kAddFormOnly) : std::span<const int32_t>(kRowFormOnly);
    for (const int32_t id : hidden) showControl(id, false);
    // The add form adds every field selected: presses with Control or Shift select several.
    fields().setSeveralSelectable(m_form == Form::Add);
    // The row form's title wins over the new document's; an add form on an existing document keeps
    // the title of the template.
    if (m_form == Form::Row)
        nativeWindow()->setTitle(resourceText(kRowFormTitle));
    else if (m_newDocument)
        nativeWindow()->setTitle(resourceText(kNewDocumentTitle));
    // The order matters: fillFiles makes the first file current, then showCurrentRow, in the row
    // form, moves to the file and field of the query's row. It does not touch the buttons itself,
    // so they are set last.
    fillFiles();
    showCurrentRow();
    placeBesideQuery();
    updateButtons();
}

void AddFieldsPane::placeBesideQuery() {
    EditorPartWindow* part = queryPart();
    NativeWindow* beside = part ? part->nativeWindow() : nullptr;
    if (!beside) return;
    ScreenRect frame = nativeWindow()->getFrameRect();
    // With the query window's right edge at 800 and a pane 300 wide the left edge comes to 800 - 4
    // - 300 = 496. With the edge at 200 the sum is -104, and the pane stops at 2.
    const int left = std::max(beside->getFrameRect().right - kRightInset - frame.width(), kLeastLeft);
    // The move is by the difference from the present left edge, so the pane keeps its height on
    // the screen and its size.
    nativeWindow()->move(frame.translated(left - frame.left, 0));
}

// Rebuilds list 1 from nothing: the files in use, marked, then what else can be added. Every
// negative datum handed out before is void after this, since the lines and, in SQL mode, the table
// places are made anew.
void AddFieldsPane::fillFiles() {
    ListField& list = files();
    list.clear();
    const auto addLine = [&](ClassNumber number, bool marked) {
        const auto datum = static_cast<int32_t>(m_document.fileClassRecord(number));
        // One line for each group code. The files in use come first, so when the document's
        // classes are all added below, those already listed are passed over and keep their mark.
        if (list.findLineByDatum(datum) != 0) return;
        const int32_t line = list.insertLine(
            0, lineText(m_document.className(number).view(), m_document.classDescription(number).view()), datum);
        if (marked) list.selectLine(line, true);
    };
    const std::vector<Library::ListedClass> classes = documentFileClasses(m_document, m_workingCopy);
    // The names of the files in use, for SQL mode: a table is listed by its place and not by a
    // group code, so addTables can recognise one in use by its name alone.
    std::vector<std::string> used;
    if (EditorPartWindow* part = queryPart())
        for (int32_t iterator = 0, group = 0; part->nextUsedFileClass(iterator, group);)
            for (const Library::ListedClass& listed : classes)
                if (static_cast<int32_t>(m_document.fileClassRecord(listed.number)) == group) {
                    addLine(listed.number, true);
                    used.emplace_back(m_document.className(listed.number).view());
                }
    if (m_sqlMode) {
        addTables(used);
    } else {
        for (const Library::ListedClass& listed : classes) addLine(listed.number, false);
    }
    // The current library's file classes that the working copy has not taken yet.
    if (Library* current = applicationLayer().defaultLibrary();
        m_workingCopy && !m_sqlMode && current && current != &m_document) {
        // These lines carry the class number negated, which classOf turns back into a class of the
        // current library. takeIntoDocument copies the class only when the file is first used.
        for (auto listed = current->findClassOfKind(0, LibraryClassKind::File, TempLibraryFile::kEveryClass); listed;
             listed = current->findClassOfKind(listed->number, LibraryClassKind::File, TempLibraryFile::kEveryClass)) {
            const CountedString name = current->className(listed->number);
            // A class of the same name in the document, of whatever kind, hides the library's
            // class.
            if (m_document.findClass(name.view(), TempLibraryFile::kEveryClass)) continue;
            (void)list.insertLine(0, lineText(name.view(), current->classDescription(listed->number).view()),
                                  -static_cast<int32_t>(listed->number));
        }
    }
    // The first file is current, its fields listed.
    if (list.lineCount() > 0) list.setCurrentLine(1);
    m_currentFile = 0;
    // fillFields reads the current line of list 1, so the line had to be chosen first. With an
    // empty list it leaves no current file and no fields.
    fillFields(0);
    updateButtons();
}

// Keeps all the session's tables in m_tables, those in use too, so that a table's place does not
// depend on what the query uses. Only the unused ones get a line. A failed listing has been shown
// already; a missing cursor leaves the list without tables.
void AddFieldsPane::addTables(const std::vector<std::string>& used) {
    m_tables.clear();
    const std::optional<CursorId> cursor = sessionCursor(*m_workingCopy);
    ListValue* tables =
        cursor ? listing(*cursor, sql::cursor_access::listCursorTables(*cursor, listsEveryTable(m_document))) : nullptr;
    if (!tables) return;
    // The names are copied out before the cursor's list is cleared, since the listing is the
    // cursor's own.
    for (int32_t row = 1; row <= tables->rowCount(); ++row) m_tables.push_back(cellText(*tables, row, kNameColumn));
    sql::cursor_access::clearCursorList(*cursor);
    // Places count from 0 but datums from -1, because 0 means no file: the table at place 2 gets
    // -3, and fileName computes 3 - 1 = 2 to find it again.
    for (size_t place = 0; place < m_tables.size(); ++place)
        if (std::ranges::find(used, m_tables[place]) == used.end())
            (void)files().insertLine(0, m_tables[place], -static_cast<int32_t>(place + 1));
}

// Lists the columns without touching the document, so looking at a table does not make a class of
// it. Each line has the datum 0, meaning that no definition number is known yet; takeColumns fills
// it in.
void AddFieldsPane::fillColumns(std::string_view table) {
    const std::optional<CursorId> cursor = sessionCursor(*m_workingCopy);
    if (!cursor) return;
    ListValue columns;
    if (const int16_t status =
            sql::cursor_access::listTableColumns(*cursor, table, columns, listsEveryTable(m_document));
        status != 0)
        return alertMessage(status);
    // A listing with fewer than seven columns carries no descriptions, and its lines show the
    // names alone.
    const bool described = columns.columnCount() >= kDescriptionColumn;
    for (int32_t row = 1; row <= columns.rowCount(); ++row)
        (void)fields().insertLine(0,
                                  lineText(cellText(columns, row, kNameColumn),
                                           described ? cellText(columns, row, kDescriptionColumn) : std::string()),
                                  0);
}

// Adds what the class lacks and leaves the definitions it has alone, so it can run each time the
// table is used. When the listing fails the error is shown and the class stays as it was.
void AddFieldsPane::takeColumns(ClassNumber number, std::string_view table) {
    const std::optional<CursorId> cursor = sessionCursor(*m_workingCopy);
    if (!cursor) return;
    ListValue columns;
    if (const int16_t status =
            sql::cursor_access::listTableColumns(*cursor, table, columns, listsEveryTable(m_document));
        status != 0)
        return alertMessage(status);
    ClassDefinitions definitions(m_document, number);
    for (int32_t row = 1; row <= columns.rowCount(); ++row) {
        const std::string name = cellText(columns, row, kNameColumn);
        if (!definitions.selectByName(name, false)) {
            // A class that has reached the highest definition number takes no more columns; the
            // walk still goes on, because later columns may have definitions already.
            if (definitions.count() >= ClassDefinitions::kMaxNumber) continue;
            (void)definitions.select(definitions.count() + 1);
            // The number after the last definition is selected above, so the name and type make a
            // new one: in a class with 4 definitions the column becomes number 5.
            definitions.setName(name, false);
            definitions.setType({sql::cursor_access::typeFromListRow(columns, row)});
        }
        // Lines still at 0 whose name matches take the definition number just selected.
        // addChosenFields reads these datums as field numbers, so they must be in place before it
        // inserts rows.
        for (int32_t line = 1; line <= fields().lineCount(); ++line)
            if (fields().getLineDatum(line) == 0 && nameOfLine(fields().lineText(line)) == name)
                (void)fields().setLine(line, fields().lineText(line), definitions.current());
    }
    // Saved once, after all the columns, and not for each of them.
    definitions.save(true);
}

std::string AddFieldsPane::fileName(int32_t datum) const {
    if (m_sqlMode && datum < 0) {
        // A datum beyond the tables now listed gives an empty name, which takeTable refuses.
        const auto place = static_cast<size_t>(-datum - 1);
        return place < m_tables.size() ? m_tables[place] : std::string();
    }
    const ClassRef fileClass = classOf(datum);
    return fileClass.library ? std::string(fileClass.library->className(fileClass.number).view()) : std::string();
}

// Shows the fields of list 1's current line and sets m_currentFile to its datum, or 0 without a
// line. With a selected number above 0 the line of that definition becomes current. A table not
// yet taken shows its raw columns, and the selection is ignored.
void AddFieldsPane::fillFields(int16_t selected) {
    ListField& list = fields();
    list.clear();
    const int32_t line = files().currentLine();
    m_currentFile = line > 0 ? files().getLineDatum(line) : 0;
    if (m_sqlMode && m_currentFile < 0) {
        fillColumns(fileName(m_currentFile));
        return;
    }
    const ClassRef fileClass = classOf(m_currentFile);
    if (!fileClass.library) return;
    ClassDefinitions definitions(*fileClass.library, fileClass.number);
    // Each line's datum is the definition number, so it still names the right field should the
    // line's position differ.
    for (int n = 1; n <= definitions.count(); ++n)
        if (definitions.select(n))
            (void)list.insertLine(0, lineText(definitions.getName(true), definitions.getDescription(true)), n);
    if (selected > 0)
        if (const int32_t at = list.findLineByDatum(selected); at != 0) list.setCurrentLine(at);
}

// With a current file just one of the two buttons works, Add when the query does not use it and
// Remove when it does; without one neither does.
void AddFieldsPane::updateButtons() {
    const int32_t line = files().currentLine();
    const bool marked = line > 0 && isUsed(files().getLineDatum(line));
    enableControl(kAddFile, line > 0 && !marked);
    enableControl(kRemoveFile, line > 0 && marked);
}

// Afterwards the query uses the file. Callers must go on with the group code returned, since a
// negative datum has been replaced on the way, and must treat 0 as failure.
int32_t AddFieldsPane::addFile(int32_t file) {
    // Read first: for a table the name hangs on the negative datum, which the next line replaces.
    const std::string name = fileName(file);
    if (file < 0) file = takeIntoDocument(file);
    if (file == 0) return 0;
    // A table's columns that came since it was first used become fields as well.
    if (m_sqlMode)
        if (const ClassRef taken = classOf(file); taken.library) takeColumns(taken.number, name);
    // The class has its fields by now, and a file already in use is not added twice.
    if (EditorPartWindow* part = queryPart(); part && !isUsed(file)) part->addFileClass(file);
    return file;
}

// Copies a class of the current library into the document: an empty class of the same name is made
// first, then filled. Each failure gives 0 without an alert.
int32_t AddFieldsPane::takeIntoDocument(int32_t file) {
    if (m_sqlMode) return takeTable(file);
    const ClassRef source = classOf(file);
    if (!source.library) return 0;
    ClassNumber made = 0;
    if (m_document.createClass(source.library->className(source.number).view(), LibraryClassKind::File, made) !=
        DataFileError::None)
        return 0;
    // A copy that fails takes the new class away again, so no half-filled class stays in the
    // document.
    if (copyClassAcross(source, {&m_document, made}) != DataFileError::None) {
        (void)m_document.deleteClass(made);
        return 0;
    }
    return becomesDocumentClass(file, made);
}

int32_t AddFieldsPane::takeTable(int32_t file) {
    const std::string table = fileName(file);
    if (table.empty()) return 0;
    // A table used before keeps its class; its new columns come in as it is used again.
    if (const auto kept = m_document.findClass(table, TempLibraryFile::kEveryClass))
        return becomesDocumentClass(file, kept->number);
    ClassNumber made = 0;
    // The class starts without fields; addFile calls takeColumns next, which fills it.
    if (m_document.createClass(table, LibraryClassKind::File, made) != DataFileError::None) return 0;
    return becomesDocumentClass(file, made);
}

// Moves everything that knew the file by its old datum to the new group code. The class is
// registered before the code is read.
int32_t AddFieldsPane::becomesDocumentClass(int32_t file, ClassNumber number) {
    registerFileClass(m_document, number);
    const auto taken = static_cast<int32_t>(m_document.fileClassRecord(number));
    if (const int32_t line = files().findLineByDatum(file); line != 0)
        (void)files().setLine(line, files().lineText(line), taken);
    // addChosenFields builds its rows from m_currentFile after calling addFile. Left at the old
    // datum, the rows would name a negative group.
    if (m_currentFile == file) m_currentFile = taken;
    return taken;
}

// Double clicks and both file buttons come here; whether the file is in use decides between
// removing and adding. The mark changes only once an addition has worked.
void AddFieldsPane::toggleFile() {
    ListField& list = files();
    const int32_t line = list.currentLine();
    if (line == 0) return;
    const int32_t datum = list.getLineDatum(line);
    if (isUsed(datum)) {
        if (EditorPartWindow* part = queryPart()) part->removeFileClass(datum);
        list.selectLine(line, false);
    } else if (addFile(datum) != 0) {
        list.selectLine(line, true);
    }
    updateButtons();
}

bool AddFieldsPane::addChosenFields() {
    setCursorShape(CursorShape::Busy);
    ListField& list = files();
    const int32_t line = list.currentLine();
    EditorPartWindow* part = queryPart();
    if (line == 0 || part == nullptr) return false;
    // In SQL mode the file goes through addFile even when it is in use: the lines of list 2 may
    // still carry 0, and takeColumns gives them their definition numbers.
    if (m_sqlMode || !isUsed(m_currentFile)) {
        if (addFile(m_currentFile) == 0) return false;
        list.selectLine(line, true);
        updateButtons();
    }
    // The flag is shared by all editor frames, so it is cleared before the insertions and read
    // after them; otherwise an earlier overflow would be reported again.
    ClassEditorFrame::setFieldsLeftOut(false);
    bool first = true;
    for (int32_t n = 1; n <= fields().lineCount(); ++n) {
        if (!fields().isLineSelected(n)) continue;
        const ItemRef field{part->scope(), m_currentFile, static_cast<int16_t>(fields().getLineDatum(n))};
        // Only the first row inserted is announced as the first, and the same variable gives the
        // answer: if it is still true at the end, nothing was selected.
        part->insertRow(kFieldRow, field, first);
        first = false;
    }
    if (ClassEditorFrame::fieldsLeftOut()) showAlert({}, kFieldsLeftOut);
    return !first;
}

// Does nothing in the add form. When the query has no current row, list 1 loses its current line
// and list 2 is emptied.
void AddFieldsPane::showCurrentRow() {
    if (m_form != Form::Row) return;
    ItemRef name;
    EditorPartWindow* part = queryPart();
    if (!part || !part->currentRowName(name)) {
        files().setCurrentLine(0);
        fields().clear();
        return;
    }
    // A file without a line gives 0, and fillFields then leaves no current file.
    const int32_t line = files().findLineByDatum(name.groupCode());
    files().setCurrentLine(line);
    fillFields(name.itemNumber());
}

void AddFieldsPane::setRowField() {
    const int32_t field = fields().currentLine();
    EditorPartWindow* part = queryPart();
    // The row takes a group code, so a file not yet taken into the document, with its negative
    // datum, cannot be set here.
    if (m_form != Form::Row || m_currentFile <= 0 || field == 0 || !part) return;
    part->setCurrentRowName({part->scope(), m_currentFile, static_cast<int16_t>(fields().getLineDatum(field))});
}

bool AddFieldsPane::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel) || action.is(WindowAction::Kind::Accept) || action.isClickOn(kClose)) {
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::DoubleClick) && action.control == kFiles) {
        toggleFile();
        return true;
    }
    if (action.is(WindowAction::Kind::DoubleClick) && action.control == kFields) {
        (void)addChosenFields();
        return true;
    }
    if (action.kind != WindowAction::Kind::Click) return false;
    switch (action.control) {
        case kFiles:
            fillFields(0);
            updateButtons();
            return true;
        case kFields: setRowField(); return true;
        case kAddFile:
        case kRemoveFile: toggleFile(); return true;
        case kSelectAll:
            // Selecting all is for the add form, whose list allows several selected lines.
            for (int32_t n = 1; n <= fields().lineCount(); ++n) fields().selectLine(n, true);
            return true;
        case kAdd:
            // The selection is cleared whether or not rows were added, so a second press does not
            // add the same fields again.
            if (!addChosenFields()) beep();
            for (int32_t n = 1; n <= fields().lineCount(); ++n) fields().selectLine(n, false);
            return true;
        case kAddAndClose:
            // The pane closes only when a row went in; otherwise it stays open for another choice.
            if (addChosenFields())
                closeWindow();
            else
                beep();
            return true;
        case kRevert:
            // Going back to the snapshot can change which files the query uses, so the marks and
            // lists are built again.
            if (EditorPartWindow* part = queryPart()) part->restoreSnapshot();
            fillFiles();
            showCurrentRow();
            return true;
        case kNextRow:
        case kPreviousRow: {
            EditorPartWindow* part = queryPart();
            // Past the last or first field row the pane beeps and keeps what it shows.
            if (part && part->moveToFieldRow(action.control == kNextRow))
                showCurrentRow();
            else
                beep();
            return true;
        }
        default: return false;
    }
}

void openAddFieldsPane(bool newDocument, AddFieldsPane::Form form, EditorPartWindow& queryPart, Library& document) {
    closeMarkedWindows();
    // A pane already open on the same query part in the same form comes forward instead of a
    // second one opening. One in the other form does not match.
    if (bringServingPaneForward<AddFieldsPane>(AddFieldsPane::kWindowId, [&](const AddFieldsPane& open) {
            return open.queryPart() == &queryPart && open.form() == form;
        }))
        return;
    (void)BuiltInWindow::openWindow<AddFieldsPane>(kAddFieldsRow, &document, newDocument, form, queryPart, document);
}

}  // namespace pardo
