#include "runtime/design/adhoc/AddFieldsPane.h"

#include <algorithm>
#include <span>
#include <vector>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/design/adhoc/ClassEditorFrame.h"
#include "runtime/design/adhoc/EditorPartWindow.h"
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

namespace pardo {
namespace {

using Pane = AddFieldsPane;

constexpr BuiltInWindowRow kAddFieldsRow{.windowId = Pane::kWindowId,
                                         .templateId = Pane::kTemplate,
                                         .opener = OpenerRule::OnePerProcess,
                                         .owner = OwnerRule::ActiveWindow};

constexpr TextId kRowFormTitle{22022};
constexpr TextId kNewDocumentTitle{22037};
constexpr int32_t kFieldsLeftOut = 22060;
/// The query row of a field.
constexpr int32_t kFieldRow = 1;
/// The pane's right edge stays this far inside the query part's window, its left edge at least this far in.
constexpr int kRightInset = 4;
constexpr int kLeastLeft = 2;
constexpr int32_t kAddFormOnly[] = {Pane::kSelectAll, Pane::kAdd, Pane::kAddAndClose};
constexpr int32_t kRowFormOnly[] = {Pane::kNextRow, Pane::kPreviousRow};

/// The separator between a name and its description on a line.
constexpr std::string_view kDescriptionGap = "  ";

std::string lineText(std::string_view name, std::string_view description) {
    std::string text(name);
    if (!description.empty()) text.append(kDescriptionGap).append(description);
    return text;
}

/// The file classes of the document that the pane offers: kind 1, but for the template's own.
std::vector<Library::ListedClass> documentFileClasses(TempLibraryFile& document) {
    std::vector<Library::ListedClass> found;
    const std::string_view templateClass = resourceText(document_class::kFile);
    for (auto listed = document.findClassOfKind(0, LibraryClassKind::File, TempLibraryFile::kEveryClass); listed;
         listed = document.findClassOfKind(listed->number, LibraryClassKind::File, TempLibraryFile::kEveryClass))
        if (document.className(listed->number).view() != templateClass) found.push_back(*listed);
    return found;
}

}  // namespace

AddFieldsPane::AddFieldsPane(const BuiltInWindowRow& row, Library* library, bool newDocument, Form form,
                             EditorPartWindow& queryPart, TempLibraryFile& document)
    : BuiltInWindow(row, library),
      m_newDocument(newDocument),
      m_form(form),
      m_queryPart(handleOf(&queryPart)),
      m_document(document) {}

ClassRef AddFieldsPane::classOf(int32_t datum) const {
    if (datum < 0) return {applicationLayer().defaultLibrary(), static_cast<ClassNumber>(-datum)};
    for (const Library::ListedClass& listed : documentFileClasses(m_document))
        if (static_cast<int32_t>(m_document.fileClassRecord(listed.number)) == datum)
            return {&m_document, listed.number};
    return {};
}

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
    if (m_form == Form::Row)
        nativeWindow()->setTitle(resourceText(kRowFormTitle));
    else if (m_newDocument)
        nativeWindow()->setTitle(resourceText(kNewDocumentTitle));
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
    const int left = std::max(beside->getFrameRect().right - kRightInset - frame.width(), kLeastLeft);
    nativeWindow()->move(frame.translated(left - frame.left, 0));
}

void AddFieldsPane::fillFiles() {
    ListField& list = files();
    list.clear();
    const auto addLine = [&](ClassNumber number, bool marked) {
        const auto datum = static_cast<int32_t>(m_document.fileClassRecord(number));
        if (list.findLineByDatum(datum) != 0) return;
        const int32_t line = list.insertLine(
            0, lineText(m_document.className(number).view(), m_document.classDescription(number).view()), datum);
        if (marked) list.selectLine(line, true);
    };
    const std::vector<Library::ListedClass> classes = documentFileClasses(m_document);
    if (EditorPartWindow* part = queryPart())
        for (int32_t iterator = 0, group = 0; part->nextUsedFileClass(iterator, group);)
            for (const Library::ListedClass& listed : classes)
                if (static_cast<int32_t>(m_document.fileClassRecord(listed.number)) == group)
                    addLine(listed.number, true);
    for (const Library::ListedClass& listed : classes) addLine(listed.number, false);
    // The current library's file classes that the document has not taken yet.
    if (Library* current = applicationLayer().defaultLibrary(); current && current != &m_document) {
        for (auto listed = current->findClassOfKind(0, LibraryClassKind::File, TempLibraryFile::kEveryClass); listed;
             listed = current->findClassOfKind(listed->number, LibraryClassKind::File, TempLibraryFile::kEveryClass)) {
            const CountedString name = current->className(listed->number);
            if (m_document.findClass(name.view(), TempLibraryFile::kEveryClass)) continue;
            (void)list.insertLine(0, lineText(name.view(), current->classDescription(listed->number).view()),
                                  -static_cast<int32_t>(listed->number));
        }
    }
    // The first file is current, its fields listed.
    if (list.lineCount() > 0) list.setCurrentLine(1);
    m_currentFile = 0;
    fillFields(0);
    updateButtons();
}

void AddFieldsPane::fillFields(int16_t selected) {
    ListField& list = fields();
    list.clear();
    const int32_t line = files().currentLine();
    m_currentFile = line > 0 ? files().getLineDatum(line) : 0;
    const ClassRef fileClass = classOf(m_currentFile);
    if (!fileClass.library) return;
    ClassDefinitions definitions(*fileClass.library, fileClass.number);
    for (int n = 1; n <= definitions.count(); ++n)
        if (definitions.select(n))
            (void)list.insertLine(0, lineText(definitions.getName(true), definitions.getDescription(true)), n);
    if (selected > 0)
        if (const int32_t at = list.findLineByDatum(selected); at != 0) list.setCurrentLine(at);
}

void AddFieldsPane::updateButtons() {
    const int32_t line = files().currentLine();
    const bool marked = line > 0 && isUsed(files().getLineDatum(line));
    enableControl(kAddFile, line > 0 && !marked);
    enableControl(kRemoveFile, line > 0 && marked);
}

int32_t AddFieldsPane::addFile(int32_t file) {
    if (file < 0) file = takeIntoDocument(file);
    if (file == 0) return 0;
    if (EditorPartWindow* part = queryPart()) part->addFileClass(file);
    return file;
}

int32_t AddFieldsPane::takeIntoDocument(int32_t file) {
    const ClassRef source = classOf(file);
    if (!source.library) return 0;
    ClassNumber made = 0;
    if (m_document.createClass(source.library->className(source.number).view(), LibraryClassKind::File, made) !=
        DataFileError::None)
        return 0;
    if (copyClassAcross(source, {&m_document, made}) != DataFileError::None) {
        (void)m_document.deleteClass(made);
        return 0;
    }
    registerFileClass(m_document, made);
    const auto taken = static_cast<int32_t>(m_document.fileClassRecord(made));
    if (const int32_t line = files().findLineByDatum(file); line != 0)
        (void)files().setLine(line, files().lineText(line), taken);
    if (m_currentFile == file) m_currentFile = taken;
    return taken;
}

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
    if (!isUsed(m_currentFile)) {
        if (addFile(m_currentFile) == 0) return false;
        list.selectLine(line, true);
        updateButtons();
    }
    ClassEditorFrame::setFieldsLeftOut(false);
    bool first = true;
    for (int32_t n = 1; n <= fields().lineCount(); ++n) {
        if (!fields().isLineSelected(n)) continue;
        const ItemRef field{part->scope(), m_currentFile, static_cast<int16_t>(fields().getLineDatum(n))};
        part->insertRow(kFieldRow, field, first);
        first = false;
    }
    if (ClassEditorFrame::fieldsLeftOut()) showAlert({}, kFieldsLeftOut);
    return !first;
}

void AddFieldsPane::showCurrentRow() {
    if (m_form != Form::Row) return;
    ItemRef name;
    EditorPartWindow* part = queryPart();
    if (!part || !part->currentRowName(name)) {
        files().setCurrentLine(0);
        fields().clear();
        return;
    }
    const int32_t line = files().findLineByDatum(name.groupCode());
    files().setCurrentLine(line);
    fillFields(name.itemNumber());
}

void AddFieldsPane::setRowField() {
    const int32_t field = fields().currentLine();
    EditorPartWindow* part = queryPart();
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
            for (int32_t n = 1; n <= fields().lineCount(); ++n) fields().selectLine(n, true);
            return true;
        case kAdd:
            if (!addChosenFields()) beep();
            for (int32_t n = 1; n <= fields().lineCount(); ++n) fields().selectLine(n, false);
            return true;
        case kAddAndClose:
            if (addChosenFields())
                closeWindow();
            else
                beep();
            return true;
        case kRevert:
            if (EditorPartWindow* part = queryPart()) part->restoreSnapshot();
            fillFiles();
            showCurrentRow();
            return true;
        case kNextRow:
        case kPreviousRow: {
            EditorPartWindow* part = queryPart();
            if (part && part->moveToFieldRow(action.control == kNextRow))
                showCurrentRow();
            else
                beep();
            return true;
        }
        default: return false;
    }
}

void openAddFieldsPane(bool newDocument, AddFieldsPane::Form form, EditorPartWindow& queryPart,
                       TempLibraryFile& document) {
    closeMarkedWindows();
    (void)BuiltInWindow::openWindow<AddFieldsPane>(kAddFieldsRow, &document, newDocument, form, queryPart, document);
}

}  // namespace pardo
