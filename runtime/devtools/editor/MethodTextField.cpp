/*
 * Adds to a multi-line text field the editor's context menu, its shortcut keys, line-wise caret
 * movement and reports of changes. Every event passes through processEvent, which tries undo, menu
 * shortcuts and vertical movement before the base class, then compares text and caret line with
 * their earlier state to decide whether the listener hears of it. The shortcuts and the popup
 * build the same menu anew each time, so both follow the current selection. Lines are counted from
 * 0 and found by searching the text for line breaks.
 */
#include "runtime/devtools/editor/MethodTextField.h"

#include <algorithm>

#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/events/Event.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/menus/MenuRecord.h"
#include "runtime/widgets/menus/MenuTracking.h"

namespace pardo {
namespace {

/// The menu's items follow its title text, up to an empty one.
constexpr int32_t kFirstItemText = MethodTextField::kMenuNumber + 1;
/// "Find" and the selected text make the title of the find-the-selection item.
constexpr TextId kFindSelectionText{20720};
// Limits only the selection quoted in the menu title, not the selection itself.
constexpr size_t kLongestNamedSelection = 255;
constexpr int32_t kUndoEvent = 14;

}  // namespace

MethodTextField::MethodTextField(const ControlFieldRequest& request, EditListener listener, PressHandler press,
                                 CommandRunner commands, UndoRequest undo)
    : TextField(request),
      m_listener(std::move(listener)),
      m_press(std::move(press)),
      m_commands(std::move(commands)),
      m_undo(std::move(undo)) {
    setMultiLine(true);
}

// The caller owns the menu built here and must release it. The find item is enabled only while
// something is selected, which also decides whether its shortcut works.
void MethodTextField::buildMenu(MenuRef& menu) const {
    menu.create(kMenuNumber, resourceText(TextId{kMenuNumber}));
    menu.buildFromTexts(kFirstItemText, false);
    const TextEngine& text = editor();
    const bool selected = text.hasSelection();
    const std::string chosen =
        selected ? text.text().substr(text.selectionStart(),
                                      std::min(text.selectionEnd() - text.selectionStart(), kLongestNamedSelection))
                 : std::string();
    menu.setItemText(kFindSelection, std::string(resourceText(kFindSelectionText)) + "\"" + chosen + "\"");
    menu.enableItem(kFindSelection, selected);
}

int32_t MethodTextField::shortcutCommand(KeyCode key) const {
    // Leaving early spares building a whole menu for each ordinary key typed.
    if (!key.hasControl()) return 0;
    key.normalise();
    MenuRef menu;
    buildMenu(menu);
    int32_t command = 0;
    // A disabled item gives no command, so its key goes on to the text field. If two enabled items
    // share a key, the later one wins.
    for (const MenuItem& item : menu.record()->items)
        if (!item.separator && item.isEnabledAlone() && item.key.bits() != 0 && item.key == key) command = item.command;
    menu.release();
    return command;
}

void MethodTextField::showMenu(ScreenPoint point) {
    NativeWindow* native = nativeWindow();
    if (!native) return;
    MenuRef menu;
    buildMenu(menu);
    const MenuChoice choice = MenuTracker::trackPopup(menu.index(), native->toMainClient(point));
    const MenuItem* item = choice.identifier != 0 ? itemOfIdentifier(choice.identifier) : nullptr;
    // The command is copied out before the menu is released and runs only afterwards, so the
    // handler never works while this menu is still held.
    const int32_t command = item ? item->command : 0;
    menu.release();
    if (command != 0 && m_commands) m_commands(command);
}

// The views point into the given text and are valid only while it is unchanged. The result has at
// least one line: an empty text gives one empty line, and a text ending in a break gives an empty
// last line.
std::vector<std::string_view> MethodTextField::linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t end = text.find(kLineBreak); end != std::string_view::npos; end = text.find(kLineBreak, start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

size_t MethodTextField::lineAt(std::string_view text, size_t position) {
    // A position on a break still belongs to the line that the break ends. Positions past the end
    // count as the end.
    const std::string_view before = text.substr(0, std::min(position, text.size()));
    return static_cast<size_t>(std::ranges::count(before, kLineBreak));
}

size_t MethodTextField::lineStart(std::string_view text, size_t line) {
    size_t start = 0;
    for (size_t n = 0; n < line; ++n) {
        const size_t end = text.find(kLineBreak, start);
        if (end == std::string_view::npos) return text.size();
        start = end + 1;
    }
    return start;
}

void MethodTextField::moveToLine(size_t line) {
    const size_t start = lineStart(editor().text(), line);
    setSelection(start, start);
}

bool MethodTextField::moveVertically(KeyCode key) {
    const KeyNumber number = key.virtualKey();
    if (number != KeyNumber::Up && number != KeyNumber::Down) return false;
    const std::string& text = editor().text();
    const size_t line = caretLine();
    const size_t column = editor().caret() - lineStart(text, line);
    // On the first line Up counts as handled although nothing moves, and so does Down on the last,
    // so the base class does not see the key.
    if (number == KeyNumber::Up && line == 0) return true;
    const size_t target = number == KeyNumber::Up ? line - 1 : line + 1;
    if (target >= linesOf(text).size()) return true;
    const size_t start = lineStart(text, target);
    const size_t length = linesOf(text)[target].size();
    // The column is cut to the length of the target line and not remembered: from column 8 onto a
    // line of 3 characters the caret lands at column 3, and the next move starts from there.
    const size_t position = start + std::min(column, length);
    setSelection(key.hasShift() ? editor().selectionStart() : position, position);
    return true;
}

void MethodTextField::mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key,
                                  bool secondButton, EventSlot& reply) {
    // The press handler comes first for either button. When it takes the press, neither the menu
    // nor the base class sees it.
    if (code == kPressed && m_press && m_press(point)) return;
    if (code == kPressed && secondButton) {
        showMenu(point);
        reply.setNull();
        return;
    }
    TextField::mouseAction(code, point, column, row, key, secondButton, reply);
}

void MethodTextField::processEvent(Event& event, EventSlot& slot) {
    // Undo is handed over before any state is taken, so the listener is not called from here for
    // it.
    if (const auto* ui = dynamic_cast<const UiEvent*>(&event); ui && ui->code() == kUndoEvent && m_undo) {
        slot.setNull();
        return m_undo();
    }
    // This must be a copy, since handling the event can change the editor's text and the listener
    // is given the old one.
    const std::string before = editor().text();
    const size_t caretBefore = caretLine();
    const std::optional<KeyCode> key = keyOfEvent(event);
    // A menu command returns without the comparison below, so this call does not report changes
    // the command makes.
    if (const int32_t command = key && slot.isEmpty() ? shortcutCommand(*key) : 0; command != 0) {
        slot.setNull();
        if (m_commands) m_commands(command);
        return;
    }
    if (key && slot.isEmpty() && moveVertically(*key))
        slot.setNull();
    else
        TextField::processEvent(event, slot);
    // Caret movement within a line is not reported; only a changed text or another caret line is.
    // The listener receives the state before the event and can read the new one from the field.
    if (m_listener && (editor().text() != before || caretLine() != caretBefore)) m_listener(before, caretBefore);
}

}  // namespace pardo
