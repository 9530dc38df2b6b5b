/*
 * Draws the method editor's lists and offers their events to the editor before the lists handle
 * them. The editor takes part through stored callbacks for edit events, typed keys, presses and
 * method texts; a callback that returns true ends the handling, and what is left goes on to
 * ListField or TextField. Command and method lines carry their indentation as leading codes within
 * the text, which paintRow turns into pixels by the width of a digit. The name typing functions
 * keep a typed name to beginnings that the picker accepts.
 */
#include "runtime/devtools/editor/EditorLists.h"

#include <algorithm>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/system/KeyDesc.h"
#include "runtime/shell/events/Event.h"
#include "runtime/shell/events/UiEvent.h"

namespace pardo {
namespace {

/// The method list's names start at this column; the number stands before it.
constexpr char kNumberColumnDigit = '0';
constexpr int kListNameColumn = 4;

/// Offers an edit event to the editor; true, with the reply made null, when it took it.
bool editorTookEvent(const EditEventHandler& edits, Event& event, EventSlot& slot) {
    const auto* ui = dynamic_cast<const UiEvent*>(&event);
    // The range test relies on the edit codes from cut to undo being numbered in one run. The
    // opening of a menu is offered as well.
    const bool edit = ui && ((ui->code() >= kUiCut && ui->code() <= kUiUndo) || ui->code() == kUiMenuOpening);
    if (!edit || !edits || !edits(ui->code())) return false;
    // The null reply marks the event as answered; callers must not pass it on after true.
    slot.setNull();
    return true;
}

/// Offers a typed key to the command list's type-ahead; true, with the reply made null, when it took it.
bool commandTookKey(const CommandKeyHandler& keys, Event& event, EventSlot& slot) {
    const std::optional<KeyCode> key = nameKeyOf(event);
    if (!key || !keys || !keys(*key)) return false;
    slot.setNull();
    return true;
}

/// The release of a press that the list tracked goes to the editor as the click on the list that it was.
void tellReleased(const EditEventHandler& edits, int code, bool twice) {
    if (code == ScreenObject::kReleasedInside && edits) (void)edits(twice ? kUiDoubleClick : kUiClick);
}

}  // namespace

// Gives the key when it can edit a typed name: Backspace or a printable character, without Control
// or Alt. Anything else gives nothing, so that arrows and shortcuts reach the list.
std::optional<KeyCode> nameKeyOf(Event& event) {
    constexpr char kFirstPrintable = ' ';
    const std::optional<KeyCode> key = keyOfEvent(event);
    if (!key || key->hasControl() || key->hasAlt()) return std::nullopt;
    if (key->virtualKey() == KeyNumber::Backspace) return key;
    // The cast keeps characters from 128 up from counting as negative, and so as control
    // characters, where char is signed.
    if (static_cast<unsigned char>(key->character()) < kFirstPrintable) return std::nullopt;
    return key;
}

// Returns whether the key was used, not whether it matched. With "ca" typed and no line beginning
// with "cax", an x beeps and leaves "ca", yet counts as used. Only Backspace on an empty name
// returns false and goes on to the list.
bool typeIntoName(std::string& name, KeyCode key, const NamePicker& pick) {
    if (key.virtualKey() == KeyNumber::Backspace) {
        if (name.empty()) return false;
        name.pop_back();
        (void)pick(name);  // what began with the longer name begins with the shorter one
        return true;
    }
    name += key.character();
    // A name of blanks names nothing, though every line begins with it.
    if (name.find_first_not_of(' ') == std::string::npos || !pick(name)) {
        beep();
        name.pop_back();
    }
    return true;
}

void CommandListField::processEvent(Event& event, EventSlot& slot) {
    if (!commandTookKey(m_keys, event, slot)) ListField::processEvent(event, slot);
}

void CommandListField::paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                                ColourValue ink) {
    const CountedString stored = list.getRowText(row);
    const std::string_view text = stored.view();
    // Each leading code is one level. A text made up only of codes gives npos, which min turns
    // into the text's size, so that substr yields an empty text rather than throwing.
    const size_t level = std::min(text.find_first_not_of(kLevelCode), text.size());
    const int indent =
        record.charWidth(kNumberColumnDigit, attributes().font, 0) * kColumnsPerLevel * static_cast<int>(level);
    record.drawText(line.left + kTextInset + indent, line.top + kLineGap / 2, text.substr(level), attributes().font, 0,
                    ink);
}

MethodNameList::MethodNameList(const ControlFieldRequest& request, LineText text, EditEventHandler edits)
    : ListField(request), m_text(std::move(text)), m_edits(std::move(edits)) {}

void MethodNameList::processEvent(Event& event, EventSlot& slot) {
    if (!editorTookEvent(m_edits, event, slot)) ListField::processEvent(event, slot);
}

void MethodNameList::mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key,
                                 bool secondButton, EventSlot& reply) {
    // The list handles the release first, so the editor hears of the click after the list has
    // dealt with it.
    ListField::mouseAction(code, point, column, row, key, secondButton, reply);
    tellReleased(m_edits, code, isTrackingDoubleClick());
}

void MethodLineList::processEvent(Event& event, EventSlot& slot) {
    // Edit events are offered first, then keys for the command type-ahead; the list gets what
    // neither took.
    if (!editorTookEvent(m_edits, event, slot) && !commandTookKey(m_keys, event, slot))
        ListField::processEvent(event, slot);
}

std::string MethodNameList::methodLineText(int32_t line) const {
    return m_text ? m_text(line - 1) : std::string();
}

// Adds rows until there are count of them, but leaves them empty, since paintRow asks the callback
// for each text. The range decides only whether a repaint is requested; an empty one, first beyond
// last, requests none.
void MethodNameList::redrawRange(int32_t first, int32_t last, int32_t count) {
    setUpdateMode(false);
    while (lineCount() < count) (void)insertLine(0, {});
    setUpdateMode(true);
    if (first <= last) invalidate(true, false);
}

void MethodNameList::paintRow(NativeDrawing& record, ListValue& /*list*/, int32_t row, const ScreenRect& line,
                              ColourValue ink) {
    const std::string text = methodLineText(row);
    // Despite its name, tab is the position of the first blank. For "12 Start" the number 12 is
    // drawn at the left and Start at the fixed name column, so names line up whatever the number's
    // length.
    const size_t tab = text.find(' ');
    const std::string_view number = std::string_view(text).substr(0, tab);
    const int top = line.top + kLineGap / 2;
    record.drawText(line.left + kTextInset, top, number, attributes().font, 0, ink);
    if (tab == std::string::npos) return;
    const int column = record.charWidth(kNumberColumnDigit, attributes().font, 0) * kListNameColumn;
    const size_t name = text.find_first_not_of(' ', tab);
    if (name != std::string::npos)
        record.drawText(line.left + kTextInset + column, top, std::string_view(text).substr(name), attributes().font, 0,
                        ink);
}

// Puts the column in front of the text as two bytes, kColumnCode and the column itself. Column 7
// thus adds the code and a byte of 7; column 0 adds nothing. One byte holds at most 255.
std::string MethodLineList::withColumn(int column, std::string_view text) {
    if (column <= 0) return std::string(text);
    std::string line;
    line += kColumnCode;
    line += static_cast<char>(column);
    return line.append(text);
}

int MethodLineList::columnOf(std::string_view line) {
    // Reading the byte as unsigned gives back columns above 127 unchanged. A line without the
    // code, or too short to hold a column, has column 0.
    return line.size() >= 2 && line[0] == kColumnCode ? static_cast<unsigned char>(line[1]) : 0;
}

std::string_view MethodLineList::textOf(std::string_view line) {
    return columnOf(line) > 0 ? line.substr(2) : line;
}

void MethodLineList::mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key,
                                 bool secondButton, EventSlot& reply) {
    const bool pressed = code == kPressed || code == kPressedWithShift;
    // A press is offered first to the press callback, then to the margin, and last to the list.
    // One that is taken doesn't reach ListField, so the list neither selects nor tracks it.
    if (pressed && m_press && m_press(point)) return;
    const int32_t line = row + 1;
    // Rows count from 0 and lines from 1. The bounds keep a press below the last line from
    // reaching the margin callback.
    if (pressed && m_margin && line >= 1 && line <= lineCount() && inMargin(point) &&
        m_margin(line, point, code == kPressedWithShift))
        return;
    ListField::mouseAction(code, point, column, row, key, secondButton, reply);
    tellReleased(m_edits, code, isTrackingDoubleClick());
}

bool MethodLineList::inMargin(ScreenPoint point) {
    NativeDrawing* record = drawing();
    // The margin is measured in digit widths of the list's font, which needs a drawing surface;
    // without one no press counts as in the margin.
    if (!record) return false;
    const int width = kMarginDigits * record->charWidth(kNumberColumnDigit, attributes().font, 0);
    return point.x - visibleRect().left < width;
}

void MethodLineList::paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                              ColourValue ink) {
    const CountedString stored = list.getRowText(row);
    const std::string_view text = stored.view();
    // The indent comes from the column bytes, and textOf leaves them out of the drawn text.
    const int indent = record.charWidth(kNumberColumnDigit, attributes().font, 0) * columnOf(text);
    record.drawText(line.left + kTextInset + indent, line.top + kLineGap / 2, textOf(text), attributes().font, 0, ink);
}

void ParameterCalcField::processEvent(Event& event, EventSlot& slot) {
    const std::optional<KeyCode> key = keyOfEvent(event);
    // In capture mode a key is written out by name and not carried out. Tab is excepted and keeps
    // its usual handling, and an event that already has a reply isn't captured.
    const bool named = key && slot.isEmpty() && m_captureMode && key->virtualKey() != KeyNumber::Tab;
    if (!named) return TextField::processEvent(event, slot);
    std::string shown(text());
    if (!shown.empty()) shown += ' ';
    shown += formatKeyCode(*key).view();
    // The length is tested with the new name and its blank included. A key that no longer fits
    // beeps and leaves the text alone, but is still answered, so it doesn't act as an ordinary
    // key.
    if (shown.size() > kMaxLength)
        beep();
    else
        (void)setText(shown, false);
    slot.setNull();
}

}  // namespace pardo
