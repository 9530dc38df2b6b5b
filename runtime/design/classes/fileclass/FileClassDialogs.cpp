/*
 * Implements the small dialogs that the file-class editor opens on its class. Each fills its
 * controls in build() through a view of the class's definitions, and the base class turns the way
 * the window closes into one call of apply() or cancelled(). The masks, the links and the mode are
 * written in apply(), so a cancel has nothing to undo. The record count works the other way round:
 * it is stored during typing, and cancelled() puts the old one back.
 */
#include "runtime/design/classes/fileclass/FileClassDialogs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/design/classes/FocusedField.h"
#include "runtime/design/classes/fileclass/EditorText.h"
#include "runtime/design/classes/fileclass/FileClassEditor.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

constexpr TextId kClassMaskTitle{2990};
constexpr TextId kFieldMaskTitle{2991};
constexpr TextId kEstimateText{3003};
constexpr int16_t kTooManyLinked = 3006;
constexpr char kLinkedMarker = '*';
/// Sorts before the blank, so that the linked classes come first; it becomes the marker once sorted.
constexpr char kSortFirstMarker = '\x01';
/// Where a class line's name starts.
constexpr size_t kNameColumn = 2;

constexpr BuiltInWindowRow kMaskRow{.windowId = MaskDialog::kWindowId, .templateId = MaskDialog::kWindowId};
constexpr BuiltInWindowRow kLinkedRow{.windowId = LinkedClassesDialog::kWindowId,
                                      .templateId = LinkedClassesDialog::kWindowId};
constexpr BuiltInWindowRow kModeRow{.windowId = FileClassModeDialog::kWindowId,
                                    .templateId = FileClassModeDialog::kWindowId};
constexpr BuiltInWindowRow kCountRow{.windowId = RecordCountDialog::kWindowId,
                                     .templateId = RecordCountDialog::kWindowId};

constexpr int32_t kModeButtons[] = {1, 2, 3, 4};
/// A mode stored as 15 shows, and is stored again, as the last one.
constexpr int32_t kUnsettledMode = 15;

// The library and the class number come from the editor; further arguments follow them into the
// dialog's constructor, as the field number does for the masks.
template <class Dialog, class... Args>
void openDialog(const BuiltInWindowRow& row, FileClassEditor& editor, Args&&... args) {
    closeMarkedWindows();
    (void)BuiltInWindow::openWindow<Dialog>(row, editor.library(), editor.classNumber(), std::forward<Args>(args)...);
}

}  // namespace

// --- the pattern ---

FileClassDialog::FileClassDialog(const BuiltInWindowRow& row, Library* library, ClassNumber number)
    : BuiltInWindow(row, library), m_class(number) {}

// The editor is looked up on each call rather than kept, so the result is null once it has closed
// and callers must test it.
FileClassEditor* FileClassDialog::editor() const {
    return FileClassEditor::findFor(*library(), m_class);
}

// The dialog sees the action before the base class does, so one that returns true for an accept or
// a cancel would keep the window open.
bool FileClassDialog::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (handleDialogAction(action)) return true;
    if (action.is(WindowAction::Kind::Cancel)) {
        m_accepted = false;
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Accept)) {
        // The field being typed in has not been left yet, so its leaving is passed on here, before
        // closing runs apply(). The result is ignored: text that the dialog refuses does not stop
        // the close.
        if (const auto left = focusedFieldLeft(*this)) (void)handleDialogAction(*left);
        closeWindow();
        return true;
    }
    return false;
}

void FileClassDialog::windowClosing() {
    // Only the first call gets past this line, so apply() and cancelled() cannot run a second
    // time, nor one after the other.
    if (std::exchange(m_closed, true)) return;
    // The flag starts out true and Cancel alone clears it, so a window closed in any other way is
    // applied.
    if (m_accepted)
        apply();
    else
        cancelled();
}

// --- masks ---

MaskDialog::MaskDialog(const BuiltInWindowRow& row, Library* library, ClassNumber number, int field)
    : FileClassDialog(row, library, number), m_field(field) {}

void MaskDialog::build() {
    if (NativeWindow* native = nativeWindow())
        native->setTitle(std::string(resourceText(m_field >= 1 ? kFieldMaskTitle : kClassMaskTitle)));
    ClassDefinitions view(*library(), classNumber());
    uint32_t mask = view.classWord();
    if (m_field >= 1 && view.select(m_field)) mask = view.getFlags();
    // Box n shows bit n - 1: a mask of 5, binary 101, checks boxes 1 and 3.
    for (int box = 1; box <= kBoxes; ++box) setChecked(box, (mask >> (box - 1) & 1U) != 0);
}

bool MaskDialog::handleDialogAction(const WindowAction& action) {
    if (action.isClickOn(kAll) || action.isClickOn(kNone)) {
        for (int box = 1; box <= kBoxes; ++box) setChecked(box, action.control == kAll);
        return true;
    }
    if (action.is(WindowAction::Kind::Click) && action.control >= 1 && action.control <= kBoxes) {
        checkBoxClicked(action.control);
        return true;
    }
    return false;
}

void MaskDialog::apply() {
    uint32_t mask = 0;
    for (int box = 1; box <= kBoxes; ++box)
        if (isChecked(box)) mask |= 1U << (box - 1);
    ClassDefinitions view(*library(), classNumber());
    // Field numbers below 1 stand for the class's own mask, which has no line in the editor to
    // redraw.
    if (m_field < 1) return view.setClassWord(mask);
    if (!view.select(m_field)) return;
    view.setFlags(mask);
    if (FileClassEditor* shown = editor()) shown->redrawFieldLine(m_field);
}

void openMaskDialog(FileClassEditor& editor, bool forField) {
    openDialog<MaskDialog>(kMaskRow, editor, forField ? editor.currentDefinition() : 0);
}

// --- linked classes ---

ListField* LinkedClassesDialog::classList() const {
    return dynamic_cast<ListField*>(&control(kClasses));
}

bool LinkedClassesDialog::isMarked(int32_t line) const {
    const std::string text = classList()->lineText(line);
    return !text.empty() && text.front() == kLinkedMarker;
}

void LinkedClassesDialog::build() {
    ListField* list = classList();
    if (!list) return;
    ClassDefinitions view(*library(), classNumber());
    list->setSorted(true);
    list->setUpdateMode(false);
    // The search starts at 0 and goes on from the number of the class just found until nothing
    // comes back.
    for (auto listed = library()->findClassOfKind(0, LibraryClassKind::File, {}); listed;
         listed = library()->findClassOfKind(listed->number, LibraryClassKind::File, {})) {
        if (listed->number == classNumber()) continue;
        // Two blanks precede the name, the first of them kept for the marker: a linked class
        // ORDERS ends up as "* ORDERS", an unlinked one with both blanks.
        std::string line(kNameColumn, ' ');
        if (view.isConnected(listed->number)) line.front() = kSortFirstMarker;
        line += listed->name.view();
        (void)list->insertLine(0, line, static_cast<int32_t>(listed->number));
    }
    // Second pass, once the order is settled: the sorting character gives way to the visible
    // marker. The class number is handed back with the new text, because apply() reads it from the
    // line.
    for (int32_t line = 1; line <= list->lineCount(); ++line) {
        std::string text = list->lineText(line);
        if (text.front() != kSortFirstMarker) continue;
        text.front() = kLinkedMarker;
        (void)list->setLine(line, text, list->getLineDatum(line));
    }
    list->setSorted(false);
    list->setUpdateMode(true);
}

bool LinkedClassesDialog::handleDialogAction(const WindowAction& action) {
    if (!action.is(WindowAction::Kind::DoubleClick) || action.control != kClasses) return false;
    toggle(classList()->currentLine());
    return true;
}

// Changes the marker on the screen alone; the links themselves wait for apply().
void LinkedClassesDialog::toggle(int32_t line) {
    ListField* list = classList();
    if (line < 1 || line > list->lineCount()) return;
    std::string text = list->lineText(line);
    if (!isMarked(line)) {
        // The marks are counted only when one is to be added, so a mark can be taken off at the
        // limit. With 12 lines marked, a thirteenth brings the alert and stays as it was.
        int marked = 0;
        for (int32_t n = 1; n <= list->lineCount(); ++n) marked += isMarked(n) ? 1 : 0;
        if (marked >= kMostLinked) return alertMessage(kTooManyLinked);
    }
    text.front() = isMarked(line) ? ' ' : kLinkedMarker;
    (void)list->setLine(line, text, list->getLineDatum(line));
}

// Goes through all lines, not just the marked ones, so that links whose mark was taken off are
// removed too.
void LinkedClassesDialog::apply() {
    ListField* list = classList();
    ClassDefinitions view(*library(), classNumber());
    for (int32_t line = 1; line <= list->lineCount(); ++line)
        (void)view.setConnected(static_cast<ClassNumber>(list->getLineDatum(line)), isMarked(line));
}

void openLinkedClassesDialog(FileClassEditor& editor) {
    openDialog<LinkedClassesDialog>(kLinkedRow, editor);
}

// --- the mode ---

void FileClassModeDialog::build() {
    const int32_t mode = ClassDefinitions(*library(), classNumber()).mode();
    const int32_t last = static_cast<int32_t>(std::size(kModeButtons)) - 1;
    // Modes 0 to 3 check buttons 1 to 4. Any mode outside these and 15 leaves the buttons as they
    // are.
    if (mode >= 0 && mode <= last)
        checkButton(kModeButtons, kModeButtons[mode]);
    else if (mode == kUnsettledMode)
        checkButton(kModeButtons, kModeButtons[last]);
}

bool FileClassModeDialog::handleDialogAction(const WindowAction& action) {
    // A double click closes the window with the accept flag untouched, so it counts as accepting.
    if (action.is(WindowAction::Kind::DoubleClick)) {
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Click) && std::ranges::count(kModeButtons, action.control) != 0) {
        checkButton(kModeButtons, action.control);
        return true;
    }
    return false;
}

void FileClassModeDialog::apply() {
    const int32_t chosen = checkedButton(kModeButtons);
    // Button 3 gives mode 3 - 1 = 2; with no button checked the mode becomes 0.
    const int32_t mode = chosen == 0 ? 0 : chosen - kModeButtons[0];
    (void)setFileClassMode(*library(), classNumber(), static_cast<ClassKind>(mode));
}

void openFileClassModeDialog(FileClassEditor& editor) {
    openDialog<FileClassModeDialog>(kModeRow, editor);
}

// --- the expected records ---

void RecordCountDialog::build() {
    placeAfterLabel(kCount);
    // Kept for cancelled(), since the stored number changes while the dialog is open.
    m_openingCount = ClassDefinitions(*library(), classNumber()).expectedRecords();
    setControlText(kCount, std::to_string(m_openingCount));
    showEstimate();
}

// Works from the stored number, not from the text in the field, so a new count has to be stored
// before this is called.
void RecordCountDialog::showEstimate() {
    const FileSizeEstimate estimate =
        ClassDefinitions(*library(), classNumber())
            .estimateFileSize(ClassDefinitions(*library(), classNumber()).expectedRecords());
    CountedString text(resourceText(kEstimateText));
    text.substituteDollar(std::to_string(estimate.lower));
    text.substituteDollar(std::to_string(estimate.upper));
    setControlText(kEstimate, text.view());
}

bool RecordCountDialog::handleDialogAction(const WindowAction& action) {
    const bool left = action.is(WindowAction::Kind::Edited) || action.is(WindowAction::Kind::LeftForwards);
    if (!left || action.control != kCount) return false;
    // The reader takes nine digits at most, so the largest count is 999999999. Other text is
    // passed over: the last good count and its estimate stay.
    const std::optional<int32_t> count = editor_text::wholeNumber(controlText(kCount), 0, INT32_MAX);
    if (!count) return false;
    ClassDefinitions(*library(), classNumber()).setExpectedRecords(*count);
    showEstimate();
    // Left unhandled although the count was stored, so that the leaving of the field takes its
    // usual course.
    return false;
}

void RecordCountDialog::cancelled() {
    ClassDefinitions(*library(), classNumber()).setExpectedRecords(m_openingCount);
}

void openRecordCountDialog(FileClassEditor& editor) {
    openDialog<RecordCountDialog>(kCountRow, editor);
}

}  // namespace pardo
