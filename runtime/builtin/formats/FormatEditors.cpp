#include "runtime/builtin/formats/FormatEditors.h"

#include <optional>

#include "runtime/builtin/BuiltInWindows.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/fields/EntryMask.h"
#include "runtime/library/Library.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/systemtables/DateFormats.h"
#include "runtime/systemtables/FormatTables.h"
#include "runtime/systemtables/SystemTables.h"

namespace pardo {
namespace {

constexpr int16_t kDone = 0;
constexpr int16_t kNotDone = 1;

constexpr int32_t kDateQuestion = 16000;
/// The message that shows why a format is not valid.
constexpr int32_t kFormatProblem = 16420;
/// Windows hear that a library's date formats changed.
constexpr int32_t kDateFormatsChanged = 1;
/// The list column in which the entries' texts stand, after their numbers.
constexpr int kEntryColumn = 4;

const BuiltInWindowRow kRows[] = {
    {.windowId = 660, .templateId = 660, .opener = OpenerRule::Fresh},
    {.windowId = 661, .templateId = 661, .opener = OpenerRule::Fresh},
    {.windowId = 662, .templateId = 662, .opener = OpenerRule::Fresh},
    {.windowId = 663, .templateId = 663, .opener = OpenerRule::Fresh},
    {.windowId = 664, .templateId = 664, .opener = OpenerRule::Fresh},
};

bool g_lastEntryValid = true;

std::string tableNameOf(int type) {
    return type == 0 ? std::string(DateFormatTable::kClassName)
                     : std::string(FormatTable::className(static_cast<FormatTableType>(type)));
}

/// Brings the editor of the same library to the front (true), or closes one of another library.
bool reuseOpen(int32_t windowId, const Library& library) {
    auto* shown = BuiltInWindow::find<FormatEditorWindow>(windowId);
    if (!shown) return false;
    if (shown->library() == &library) {
        shown->nativeWindow()->bringToFront(true);
        return true;
    }
    shown->closeWindow();
    return false;
}

/// `type` 0 for the date formats, else the format table's.
int16_t openEditor(int type, Library* library) {
    if (!library) library = currentLibrary();
    if (!library) return kNotDone;
    const BuiltInWindowRow& row = kRows[type];
    if (const DataFileError refused = library->checkSystemTable(tableNameOf(type)); refused != DataFileError::None)
        return static_cast<int16_t>(refused);
    if (reuseOpen(row.windowId, *library)) return kDone;
    if (type == 0) {
        if (!askYesNo(kDateQuestion)) return kNotDone;
        return BuiltInWindow::openWindow<DateFormatEditorWindow>(row, library) ? kDone : kNotDone;
    }
    return BuiltInWindow::openWindow<FormatTableEditorWindow>(row, library, type) ? kDone : kNotDone;
}

}  // namespace

FormatEditorWindow::FormatEditorWindow(const BuiltInWindowRow& row, Library* library) : BuiltInWindow(row, library) {}

bool FormatEditorWindow::lastEntryValid() {
    return g_lastEntryValid;
}

ListField* FormatEditorWindow::list() const {
    return dynamic_cast<ListField*>(findChild(kList, true));
}

std::string FormatEditorWindow::lineOf(int n) const {
    return std::to_string(n) + HeadedListField::kColumnSeparator + entryText(n);
}

void FormatEditorWindow::build() {
    reloadTable();
    fill();
    placeAfterLabel(kEntry);
    if (auto* entry = dynamic_cast<TextField*>(&control(kEntry)))
        entry->setMaxLength(static_cast<size_t>(maxEntryLength()));
    showEntry(1);
    g_lastEntryValid = true;
}

void FormatEditorWindow::fill() {
    ListField* lines = list();
    if (!lines) return;
    lines->setUpdateMode(false);
    lines->clear();
    for (int n = 1; n <= kEntryCount; ++n) (void)lines->insertLine(n, lineOf(n));
    lines->setUpdateMode(true);
}

void FormatEditorWindow::storeEntry(const std::string& /*text*/, int /*n*/) {}

void FormatEditorWindow::showEntry(int n) {
    m_currentEntry = n;
    setControlText(kEntry, entryText(n));
    if (ListField* lines = list()) lines->setCurrentLine(n);
}

bool FormatEditorWindow::validateEntry(bool /*tell*/) {
    return true;
}

bool FormatEditorWindow::checkEntry(bool tell) {
    g_lastEntryValid = validateEntry(tell);
    return g_lastEntryValid;
}

void FormatEditorWindow::updateControls() {
    // A click on another line stores the current entry first; a refused entry keeps its line current.
    ListField* lines = list();
    if (!lines) return;
    const int chosen = lines->currentLine();
    if (chosen < 1 || chosen == m_currentEntry) return;
    if (!checkEntry(true)) {
        lines->setCurrentLine(m_currentEntry);
        return;
    }
    storeEntry(controlText(kEntry), m_currentEntry);
    showEntry(chosen);
}

bool FormatEditorWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        m_saveOnClose = false;
        closeWindow();
        return true;
    }
    if (action.editedOrLeft() && action.control == kEntry) {
        if (checkEntry(true)) storeEntry(controlText(kEntry), m_currentEntry);
        return false;
    }
    if (action.accepts() && checkEntry(true)) {
        closeWindow();
        return true;
    }
    return action.accepts();
}

void FormatEditorWindow::activationChanged(bool active) {
    if (!active) closeWindow();
}

void FormatEditorWindow::windowClosing() {
    if (!m_saveOnClose) {
        reloadTable();
        return;
    }
    // A text that is no valid entry leaves the entry as it was stored.
    if (validateEntry(false)) storeEntry(controlText(kEntry), m_currentEntry);
    if (const DataFileError error = saveTable(); error != DataFileError::None)
        alertMessage(static_cast<int32_t>(error));
}

DateFormatEditorWindow::DateFormatEditorWindow(const BuiltInWindowRow& row, Library* library)
    : FormatEditorWindow(row, library) {}

std::string DateFormatEditorWindow::entryText(int n) const {
    return system_tables::dateFormatEntry(library(), n, true);
}

void DateFormatEditorWindow::storeEntry(const std::string& text, int n) {
    if (n < 1 || n > kEntryCount) return;
    system_tables::setDateFormatText(*library(), n, text.substr(0, kMaxTextLength));
    if (ListField* lines = list()) (void)lines->setLine(n, lineOf(n), 0);
}

void DateFormatEditorWindow::reloadTable() {
    system_tables::reloadSystemTable(*library(), std::string(DateFormatTable::kClassName));
}

DataFileError DateFormatEditorWindow::saveTable() {
    return system_tables::saveDateFormats(*library());
}

void DateFormatEditorWindow::windowClosing() {
    const bool saving = saveOnClose();
    FormatEditorWindow::windowClosing();
    if (saving) broadcastToWindows(kDateFormatsChanged, 0, 0);
}

FormatTableEditorWindow::FormatTableEditorWindow(const BuiltInWindowRow& row, Library* library, int type)
    : FormatEditorWindow(row, library),
      m_tableType(type),
      m_maxTextLength(FormatTable::kMaxTextLength),
      m_textColumn(kEntryColumn),
      m_entryCount(kEntryCount) {}

std::string FormatTableEditorWindow::tableName() const {
    return tableNameOf(m_tableType);
}

std::string FormatTableEditorWindow::entryText(int n) const {
    return system_tables::getFormatTableEntry(library(), m_tableType, n);
}

void FormatTableEditorWindow::storeEntry(const std::string& text, int n) {
    if (n < 1 || n > m_entryCount) return;
    (void)system_tables::setFormatTableEntry(*library(), m_tableType, n,
                                             text.substr(0, static_cast<size_t>(m_maxTextLength)));
    if (ListField* lines = list()) (void)lines->setLine(n, lineOf(n), 0);
}

bool FormatTableEditorWindow::validateEntry(bool tell) {
    // Masks must read as masks, the other tables' entries as formats of their kind.
    constexpr int kMasks = static_cast<int>(FormatTableType::Masks);
    const std::string text = controlText(kEntry);
    const std::optional<std::string> problem =
        m_tableType == kMasks ? validateMaskText(text) : system_tables::validateFormatText(text, m_tableType);
    if (!problem) {
        m_refusedText.clear();
        return true;
    }
    if (tell && text != m_refusedText) {
        m_refusedText = text;
        alertMessage(kFormatProblem, *problem);
    }
    return false;
}

void FormatTableEditorWindow::reloadTable() {
    system_tables::reloadSystemTable(*library(), tableName());
}

DataFileError FormatTableEditorWindow::saveTable() {
    return system_tables::saveFormatTable(*library(), static_cast<FormatTableType>(m_tableType));
}

int16_t openDateFormatEditor(Library* library) {
    return openEditor(0, library);
}

int16_t openFormatTableEditor(int type, Library* library) {
    return FormatTable::isType(type) ? openEditor(type, library) : kNotDone;
}

}  // namespace pardo
