#include "runtime/builtin/formats/FormatEditors.h"

#include <optional>

#include "runtime/builtin/BuiltInWindows.h"
#include "runtime/fieldkinds/ListFields.h"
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
constexpr int kEntries = 30;
constexpr int kDateFormatLength = 31;

const BuiltInWindowRow kRows[] = {
    {.windowId = 660, .templateId = 660, .opener = OpenerRule::Fresh},
    {.windowId = 661, .templateId = 661, .opener = OpenerRule::Fresh},
    {.windowId = 662, .templateId = 662, .opener = OpenerRule::Fresh},
    {.windowId = 663, .templateId = 663, .opener = OpenerRule::Fresh},
    {.windowId = 664, .templateId = 664, .opener = OpenerRule::Fresh},
};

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

int16_t openEditor(int type, Library* library) {
    if (!library) library = currentLibrary();
    if (!library) return kNotDone;
    const BuiltInWindowRow& row = kRows[type];
    const std::string name = type == 0 ? std::string(DateFormatTable::kClassName)
                                       : std::string(FormatTable::className(static_cast<FormatTableType>(type)));
    if (const DataFileError refused = library->checkSystemTable(name); refused != DataFileError::None)
        return static_cast<int16_t>(refused);
    if (reuseOpen(row.windowId, *library)) return kDone;
    if (type == 0 && !askYesNo(kDateQuestion)) return kNotDone;
    return BuiltInWindow::openWindow<FormatEditorWindow>(row, library, type) ? kDone : kNotDone;
}

}  // namespace

FormatEditorWindow::FormatEditorWindow(const BuiltInWindowRow& row, Library* library, int type)
    : BuiltInWindow(row, library), m_type(type) {}

ListField* FormatEditorWindow::list() const {
    return dynamic_cast<ListField*>(findChild(kList, true));
}

std::string FormatEditorWindow::tableName() const {
    return m_type == 0 ? std::string(DateFormatTable::kClassName)
                       : std::string(FormatTable::className(static_cast<FormatTableType>(m_type)));
}

std::string FormatEditorWindow::entryText(int n) const {
    return m_type == 0 ? system_tables::dateFormatEntry(library(), n, true)
                       : system_tables::getFormatTableEntry(library(), m_type, n);
}

std::string FormatEditorWindow::lineOf(int n) const {
    return std::to_string(n) + "\t" + entryText(n);
}

void FormatEditorWindow::reload() {
    system_tables::reloadSystemTable(*library(), tableName());
}

void FormatEditorWindow::build() {
    reload();
    fill();
    placeAfterLabel(kEntry);
    showEntry(1);
}

void FormatEditorWindow::fill() {
    ListField* lines = list();
    if (!lines) return;
    lines->setUpdateMode(false);
    lines->clear();
    for (int n = 1; n <= kEntries; ++n) (void)lines->insertLine(n, lineOf(n));
    lines->setUpdateMode(true);
}

void FormatEditorWindow::showEntry(int n) {
    m_current = n;
    setControlText(kEntry, entryText(n));
    if (ListField* lines = list()) lines->setCurrentLine(n);
    m_refusedText.clear();
}

void FormatEditorWindow::storeEntry(int n) {
    if (n < 1 || n > kEntries) return;
    std::string text = controlText(kEntry);
    if (m_type == 0) {
        if (text.size() > kDateFormatLength) text.resize(kDateFormatLength);
        system_tables::setDateFormatText(*library(), n, text);
    } else {
        if (text.size() > FormatTable::kMaxTextLength) text.resize(FormatTable::kMaxTextLength);
        (void)system_tables::setFormatTableEntry(*library(), m_type, n, text);
    }
    if (ListField* lines = list()) (void)lines->setLine(n, lineOf(n), 0);
}

bool FormatEditorWindow::validateEntry(bool tell) {
    // Date formats take any text; masks must read as masks, the other tables' entries as formats of their kind.
    constexpr int kMasks = static_cast<int>(FormatTableType::Masks);
    if (m_type == 0) return true;
    const std::string text = controlText(kEntry);
    const std::optional<std::string> problem =
        m_type == kMasks ? validateMaskText(text) : system_tables::validateFormatText(text, m_type);
    if (!problem) return true;
    if (tell && text != m_refusedText) {
        m_refusedText = text;
        alertMessage(kFormatProblem, *problem);
    }
    return false;
}

void FormatEditorWindow::updateControls() {
    ListField* lines = list();
    if (!lines) return;
    const int chosen = lines->currentLine();
    if (chosen < 1 || chosen == m_current) return;
    if (!validateEntry(true)) {
        lines->setCurrentLine(m_current);
        return;
    }
    storeEntry(m_current);
    showEntry(chosen);
}

bool FormatEditorWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        m_saveOnClose = false;
        closeWindow();
        return true;
    }
    if (action.accepts() && validateEntry(true)) {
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
        reload();
        return;
    }
    // A text that is no valid entry leaves the entry as it was stored.
    if (validateEntry(false)) storeEntry(m_current);
    const DataFileError error = m_type == 0
                                    ? system_tables::saveDateFormats(*library())
                                    : system_tables::saveFormatTable(*library(), static_cast<FormatTableType>(m_type));
    if (error != DataFileError::None) alertMessage(static_cast<int32_t>(error));
    if (m_type == 0) broadcastToWindows(kDateFormatsChanged, 0, 0);
}

int16_t openDateFormatEditor(Library* library) {
    return openEditor(0, library);
}

int16_t openFormatTableEditor(int type, Library* library) {
    return FormatTable::isType(type) ? openEditor(type, library) : kNotDone;
}

}  // namespace pardo
