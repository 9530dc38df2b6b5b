/*
 * Shows list values as rows that the user can choose, search by typing and, in a grid, edit cell
 * by cell. The shared base turns keys and presses into a chosen row, fits the scroll bar to the
 * row count and paints the visible rows through the paintRow of each kind. The list adds lines of
 * its own and multiple selection, the headed list splits lines into columns, and the grid adds a
 * header and a cell editor. Rows count from 1, scroll positions from 0. Choosing a row or storing
 * a cell also refreshes other fields that show the same list.
 */
#include "runtime/fieldkinds/ListFields.h"

#include <algorithm>
#include <utility>

#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/EntryField.h"
#include "runtime/fields/FieldColours.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/ItemWindow.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/scrolling/ObjectScrollBars.h"

namespace pardo {
namespace {

/// The ink of a grid cell that its line's settings disable.
constexpr ColourValue kDisabledInk = 0x808080;

// The height of a row in pixels until setLineHeight gives another.
constexpr int kLineHeight = 16;
constexpr int32_t kListKind = 1027;
constexpr int32_t kGridKind = 1035;
// Refuses a grid cell whose text does not convert to its column's type.
constexpr TextId kNotOfType{16124};
constexpr TextId kUnreadableLineText{17400};

/// Characters below this are control characters, which type nothing.
constexpr unsigned char kFirstPrintable = 0x20;

/// The line that closes a grid's header, and the grid's split lines.
constexpr ColourValue kHeaderLineColour = 0x808080;
constexpr ColourValue kSplitLineColour = 0xC0C0C0;

/// The frame that marks the list's current line, and how far inside it the focus mark stands.
constexpr ColourValue kCurrentLineFrame = 0x000000;
constexpr int kFocusMarkInset = 1;

/// A list's rows scroll by the one bar along the field's right edge.
constexpr ObjectScrollBars::Directions kListBars{.horizontal = false, .vertical = true, .splittable = false};

Rect16 lineRect(const ScreenRect& r) {
    return rect16(r);
}

}  // namespace

// --- the shared base ---

ListViewField::ListViewField(int32_t objectKind, FieldDefinition definition)
    : FieldObject(objectKind, std::move(definition)), m_lineHeight(kLineHeight) {
    setFrame(true);
    setScrollSteps(1, m_lineHeight, 1, 1);
    takeItemLook();
}

// The scroll steps follow the height so that one step stays one row. The height must be above
// zero, because rowsInView and paintPane divide by it.
void ListViewField::setLineHeight(int height) {
    m_lineHeight = height;
    setScrollSteps(1, m_lineHeight, 1, 1);
}

// The list is looked up through the item at each call and is not owned here. Null means that the
// field has no item or that the item holds no list, so callers test for it.
ListValue* ListViewField::list() const {
    if (valueItem().isEmpty()) return nullptr;
    Value* held = itemValuePointer(valueItem(), false);
    return held ? held->heldList() : nullptr;
}

int32_t ListViewField::firstVisibleRow() const {
    return getScrollPosition().row + 1;
}

// The row count is stored first because showScrollBarWhenNeeded compares it with the rows that
// fit. The scroll range ends at the count less one, so 20 rows scroll from 0 to 19. A field that
// is not open yet stops after this; open() brings the current line into view later.
void ListViewField::redisplayValue() {
    const ListValue* shown = list();
    m_shownRows = shown ? shown->rowCount() : 0;
    showScrollBarWhenNeeded();
    setScrollRange(0, 0, 0, std::max(m_shownRows - 1, 0));
    setModified(false);
    if (!isOpen()) return;
    // A method that moved the list's current line shows it when it draws the list again.
    if (shown && shown->hasRow(shown->currentLine())) scrollRowIntoView(shown->currentLine());
    invalidate(true, false);
}

void ListViewField::open() {
    FieldObject::open();
    if (const ListValue* shown = list(); shown && shown->hasRow(shown->currentLine()))
        scrollRowIntoView(shown->currentLine());
}

// Runs again whenever the field is laid out, so the rows give up width to the bar exactly while
// there is one. The headed list and the grid start from this result and take their heading off the
// top.
ScreenRect ListViewField::contentRectOf(const ScreenRect& rect) const {
    const ScreenRect inside = FieldObject::contentRectOf(rect);
    return scrollBars() ? ObjectScrollBars::contentBeside(inside, kListBars) : inside;
}

// Another height changes how many rows fit, so the bar may have to come or go.
void ListViewField::rectChanged(const ScreenRect& rect, const ScreenRect& content) {
    FieldObject::rectChanged(rect, content);
    showScrollBarWhenNeeded();
}

// A content height of 100 with lines of 16 shows 6 full rows: a seventh row brings the bar, and
// going back to 6 removes it. Nothing is laid out again while the bar already matches the need.
void ListViewField::showScrollBarWhenNeeded() {
    const bool needed = m_shownRows > rowsInView();
    if (needed == (scrollBars() != nullptr)) return;
    setScrollBars(needed ? std::make_unique<ObjectScrollBars>(*this, kListBars) : nullptr);
    setRectQuiet(getRequestedRect());  // the lines' width follows the bar
    if (isOpen()) invalidate(true, true);
}

// Row keys, plain presses and setCurrentLine all choose a row here. A row that the list does not
// have, such as one pressed below the last line, changes nothing. valueChanged comes last, so what
// it sets off finds the row selected, in view and known to the other fields.
void ListViewField::chooseRow(int32_t row) {
    ListValue* shown = list();
    if (!shown || !shown->hasRow(row)) return;
    chooseOnlyRow(*shown, row);
    scrollRowIntoView(row);
    invalidate(true, false);
    tellOtherViews();
    valueChanged();
}

void ListViewField::tellOtherViews() {
    if (const ListValue* shown = list()) showListChangedElsewhere(*shown, *this);
}

// Redraws without calling tellOtherViews, so two fields on one list do not keep answering each
// other.
void ListViewField::listChangedElsewhere() {
    if (!isOpen()) return;
    if (const ListValue* shown = list(); shown && shown->hasRow(shown->currentLine()))
        scrollRowIntoView(shown->currentLine());
    invalidate(true, false);
}

// Scrolls no farther than needed. With rows 1 to 6 in view, row 9 scrolls to position 3 and stands
// last, as rows 4 to 9 show; going back to row 2 scrolls to position 1 and puts it first. A row
// already in view moves nothing.
void ListViewField::scrollRowIntoView(int32_t row) {
    const int32_t inView = rowsInView();
    const int32_t first = firstVisibleRow();
    if (row < first) scrollPaneTo(getScrollPosition(), 0, row - 1);
    if (row >= first + inView) scrollPaneTo(getScrollPosition(), 0, row - inView);
}

// At least one, so that a field lower than a line still moves by a row on Page Up and Page Down.
int32_t ListViewField::rowsInView() const {
    return std::max(getContentRect().height() / m_lineHeight, 1);
}

std::optional<int32_t> ListViewField::rowAfterKey(KeyNumber key) const {
    const ListValue* shown = list();
    if (!shown || shown->rowCount() == 0) return std::nullopt;
    int32_t step = 0;
    switch (key) {
        case KeyNumber::Up: step = -1; break;
        case KeyNumber::Down: step = 1; break;
        case KeyNumber::PageUp: step = -rowsInView(); break;
        case KeyNumber::PageDown: step = rowsInView(); break;
        case KeyNumber::Home: return 1;
        case KeyNumber::End: return shown->rowCount();
        default: return std::nullopt;
    }
    return std::clamp(shown->currentLine() + step, 1, shown->rowCount());
}

// While a cell is edited, Home and End belong to its caret; the other row keys still leave the
// row. The grid asks this before it lets a key through to the base.
bool ListViewField::leavesRow(KeyNumber key, bool editing) const {
    const bool movesCaret = key == KeyNumber::Home || key == KeyNumber::End;
    return !(editing && movesCaret) && rowAfterKey(key).has_value();
}

void ListViewField::processEvent(Event& event, EventSlot& slot) {
    const std::optional<KeyCode> key = keyOfEvent(event);
    if (key && slot.isEmpty()) {
        if (const std::optional<int32_t> row = rowAfterKey(key->virtualKey())) {
            chooseRow(*row);
            slot.setNull();
            return;
        }
    }
    FieldObject::processEvent(event, slot);
}

// The row comes in counted from 0. A release inside chooses again, so a pointer that moved to
// another row between press and release ends on the row of the release.
void ListViewField::mouseAction(int code, ScreenPoint /*point*/, int32_t /*column*/, int32_t row, KeyCode /*key*/,
                                bool /*secondButton*/, EventSlot& /*reply*/) {
    if (code == kPressed || code == kPressedWithShift || code == kReleasedInside) chooseRow(row + 1);
}

// Column 0, which is also what a grid column gets when its item is not in the list, stands for the
// text of the whole row.
std::string ListViewField::cellText(ListValue& shown, int32_t row, int column) const {
    if (column <= 0) return std::string(shown.getRowText(row).view());
    Value value;
    shown.getCellValue(row, column, DataType::Character, kNoSubtype, value);
    return std::string(value.toText().view());
}

// The last row may be cut off at the bottom: 100 pixels of 16 hold 6 full rows, and starting at
// row 1 the loop also draws row 7 in the last 4 pixels. The selection is filled before the text
// and the frame drawn after it, so neither hides what it marks.
void ListViewField::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    ListValue* shown = list();
    if (!record || !shown) return;
    DrawingPass pass(*record, clip);
    const ScreenRect inside = getContentRect().translated(view.offset);
    const int32_t first = view.position.y + 1;
    const int32_t last = std::min(shown->rowCount(), first + inside.height() / m_lineHeight);
    for (int32_t row = first; row <= last; ++row) {
        const int top = inside.top + (row - first) * m_lineHeight;
        const ScreenRect line{inside.left, top, inside.right, top + m_lineHeight};
        if (!line.intersects(clip)) continue;
        // Selected and current are separate: several rows can carry the flag, while one row at
        // most is current and gets the frame.
        const bool chosen = shown->isRowFlagSet(row);
        if (chosen) record->fillRect(lineRect(line), kSelectionColour, kSelectionColour, 0, 0);
        paintRow(*record, *shown, row, line, chosen ? kWhiteColour : attributes().textColour);
        if (row == shown->currentLine()) record->drawRectangle(lineRect(line), kCurrentLineFrame, PenSpec{}, 0);
    }
    if (hasFocus()) paintFocusMark(*record, *shown, inside, first, last);
}

// With the current line scrolled out of view, the mark goes to the first row shown, so the field
// still shows that it has the focus. The bottom is cut to the content, since the last row may
// reach below it. focusMarkOf lets the grid narrow the mark to one cell.
void ListViewField::paintFocusMark(NativeDrawing& record, const ListValue& shown, const ScreenRect& inside,
                                   int32_t first, int32_t last) const {
    const int32_t current = shown.currentLine();
    const int32_t marked = current >= first && current <= last ? current : first;
    const int top = inside.top + (marked - first) * m_lineHeight;
    const ScreenRect around =
        focusMarkOf({inside.left, top, inside.right, std::min(top + m_lineHeight, inside.bottom)});
    const ScreenRect mark{around.left + kFocusMarkInset, around.top + kFocusMarkInset, around.right - kFocusMarkInset,
                          around.bottom - kFocusMarkInset};
    if (!mark.isEmpty()) record.drawFocusRect(lineRect(mark), kWhiteColour);
}

// Fields match when they hold the very same ListValue, compared by address; an equal copy
// elsewhere is not touched. The walk covers the direct children of each open window and skips the
// field that made the change. List views also scroll to the current line, while other fields are
// just drawn again.
void showListChangedElsewhere(const ListValue& list, const FieldObject& changer) {
    NativeWindow* cursor = nullptr;
    while (nextWindow(cursor)) {
        auto* window = dynamic_cast<WindowObject*>(cursor->windowObject());
        if (!window) continue;
        for (const auto& child : window->children()) {
            auto* field = dynamic_cast<FieldObject*>(child.get());
            if (!field || field == &changer || field->shownList() != &list) continue;
            if (auto* view = dynamic_cast<ListViewField*>(field))
                view->listChangedElsewhere();
            else if (field->isOpen())
                field->invalidate(true, false);
        }
    }
}

// The row must exist; chooseRow checks that before it calls. Nothing is drawn here, which is left
// to the caller.
void chooseOnlyRow(ListValue& list, int32_t row) {
    (void)list.setCurrentLine(row);
    // Only the selected rows change; a choice in a long list then costs a look at each row, not a rewrite.
    for (int32_t other = 1, count = list.rowCount(); other <= count; ++other)
        if (other != row && list.isRowFlagSet(other)) (void)list.setRowFlag(other, false);
    (void)list.setRowFlag(row, true);
}

// --- the list field ---

ListField::ListField(FieldDefinition definition) : ListViewField(kListKind, std::move(definition)) {}

// Lines made here belong to the field, and list() prefers them for as long as it lives. A field
// made from a definition has none and shows the list of its item.
ListField::ListField(const ControlFieldRequest& request)
    : ListViewField(kListKind, definitionOf(request)), m_ownLines(std::make_unique<ListValue>(ListKind::Text)) {}

ListField::~ListField() = default;

ListValue* ListField::list() const {
    return m_ownLines ? m_ownLines.get() : ListViewField::list();
}

// While drawing is held the change stays unshown until setUpdateMode(true), which then refreshes
// once for all changes.
void ListField::linesChanged() {
    if (!m_holdDrawing) refresh();
}

// Returns the line where the text now stands, or 0 when there is no list or the list refuses the
// row. Position 0 means the sorted place in a sorted list; in any other list, zero or a negative
// position appends.
int32_t ListField::insertLine(int32_t position, std::string_view text, int32_t datum) {
    ListValue* lines = list();
    if (!lines) return 0;
    if (position == 0 && m_sorted) {
        // The first line whose text sorts after the new one, by binary search.
        int32_t low = 1, high = lines->rowCount() + 1;
        while (low < high) {
            const int32_t middle = (low + high) / 2;
            if (lines->getRowText(middle).view() <= text)
                low = middle + 1;
            else
                high = middle;
        }
        position = low;
    }
    if (position <= 0) position = lines->rowCount() + 1;
    if (lines->insertRow(position, text, datum) != ErrorCode::None) return 0;
    linesChanged();
    return position;
}

// Replaces the text and the datum together. In a sorted list the line keeps its place even when
// the new text would sort elsewhere.
bool ListField::setLine(int32_t line, std::string_view text, int32_t datum) {
    ListValue* lines = list();
    if (!lines || !lines->hasRow(line) || lines->setRowText(line, text, datum) != ErrorCode::None) return false;
    linesChanged();
    return true;
}

bool ListField::deleteLine(int32_t line) {
    ListValue* lines = list();
    if (!lines || !lines->hasRow(line) || lines->deleteRow(line) != ErrorCode::None) return false;
    linesChanged();
    return true;
}

void ListField::clear() {
    if (ListValue* lines = list()) lines->dropAll();
    linesChanged();
}

// With `only` the line is chosen as a press would choose it, with the messages that follow.
// Without it just the current line moves: the selection stays, nothing scrolls and no one is told.
void ListField::setCurrentLine(int32_t line, bool only) {
    ListValue* lines = list();
    if (!lines || !lines->hasRow(line)) return;
    if (only) {
        chooseRow(line);
        return;
    }
    (void)lines->setCurrentLine(line);
    invalidate(true, false);
}

void ListField::mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                            EventSlot& reply) {
    const int32_t line = row + 1;
    const bool pressed = code == kPressed || code == kPressedWithShift;
    const bool range = code == kPressedWithShift || key.hasShift();
    // Decided at the press and kept until the next one, so the release of a Shift or Control press
    // does not reach the base, which would select that line alone.
    if (pressed) m_extending = m_severalSelectable && (range || key.hasControl()) && line >= 1 && line <= lineCount();
    if (!m_extending) {
        // A plain press sets the line from which a later Shift press reaches.
        if (pressed) m_anchor = line;
        return ListViewField::mouseAction(code, point, column, row, key, secondButton, reply);
    }
    if (!pressed) return;
    // After a plain press on 3, a Shift press on 6 selects 3 to 6 and leaves the anchor at 3; a
    // Control press on 4 then turns 4 off and moves the anchor there. A range adds to what is
    // selected. The anchor is checked again because lines may have gone since it was set; without
    // a valid one the press toggles its line.
    if (range && m_anchor >= 1 && m_anchor <= lineCount()) {
        for (int32_t each = std::min(m_anchor, line); each <= std::max(m_anchor, line); ++each) selectLine(each, true);
    } else {
        selectLine(line, !isLineSelected(line));
        m_anchor = line;
    }
    // Moves the current line alone, as choosing it would undo the selection just made.
    setCurrentLine(line, false);
}

// Changes one line's flag and leaves the other lines and the current line as they are.
void ListField::selectLine(int32_t line, bool on) {
    ListValue* lines = list();
    if (!lines || !lines->hasRow(line)) return;
    (void)lines->setRowFlag(line, on);
    if (!m_holdDrawing) invalidate(true, false);
}

bool ListField::isLineSelected(int32_t line) const {
    const ListValue* lines = list();
    return lines && lines->hasRow(line) && lines->isRowFlagSet(line);
}

int32_t ListField::lineCount() const {
    const ListValue* lines = list();
    return lines ? lines->rowCount() : 0;
}

// Gives 0 when the list's current line is no existing row, as in an empty list, so callers can
// test for a line above zero.
int32_t ListField::currentLine() const {
    const ListValue* lines = list();
    return lines && lines->hasRow(lines->currentLine()) ? lines->currentLine() : 0;
}

// A missing line gives 0, the same as a line whose datum is 0.
int32_t ListField::getLineDatum(int32_t line) const {
    const ListValue* lines = list();
    return lines && lines->hasRow(line) ? lines->getRowTag(line) : 0;
}

std::string ListField::lineText(int32_t line) const {
    ListValue* lines = list();
    return lines ? m_lineText.lineText(*lines, line) : std::string();
}

int32_t ListField::findLineByDatum(int32_t datum) const {
    for (int32_t line = 1; line <= lineCount(); ++line)
        if (getLineDatum(line) == datum) return line;
    return 0;
}

// Compares with the text as the field shows it, which a text set on the field may compute from the
// row, and needs an exact match. The first such line wins; 0 means none.
int32_t ListField::findLineByText(std::string_view text) const {
    ListValue* lines = list();
    if (!lines) return 0;
    const ListLineText::Lines shown = m_lineText.linesOf(*lines);
    for (int32_t line = 1, count = lines->rowCount(); line <= count; ++line)
        if (shown.text(line) == text) return line;
    return 0;
}

// Refreshes when drawing goes from held to released, so releasing it twice costs nothing. Calls do
// not nest: one release ends any number of holds.
void ListField::setUpdateMode(bool drawing) {
    const bool released = m_holdDrawing && drawing;
    m_holdDrawing = !drawing;
    if (released) refresh();
}

void ListField::refresh() {
    redisplayValue();
    if (const int32_t line = currentLine(); line > 0) scrollRowIntoView(line);
}

void ListField::open() {
    // A template control's lines are texts of their own; only a list that the field's item names takes its text.
    if (!m_ownLines) takeLineText(*this, m_lineText);
    ListViewField::open();
}

// The cast to unsigned char keeps characters above 0x7F out of the control range, where a signed
// char would put them as negative numbers. A character that finds no line goes on to the base like
// any other key.
void ListField::processEvent(Event& event, EventSlot& slot) {
    const std::optional<KeyCode> key = keyOfEvent(event);
    const bool typed = key && key->isCharacterKey() && !key->hasControl() && !key->hasAlt() &&
                       static_cast<unsigned char>(key->character()) >= kFirstPrintable;
    if (typed && slot.isEmpty() && typeAhead(key->character())) {
        slot.setNull();
        return;
    }
    ListViewField::processEvent(event, slot);
}

// With Bach, Bartok and Brahms and no current line, B finds Bach; an r soon after makes Br, which
// is sought from the current line on and finds Brahms. A further B makes BrB, which finds nothing,
// so the search starts afresh with B after the current line and wraps round to Bach. The same
// letter thus steps through the lines that begin with it.
bool ListField::typeAhead(char typed) {
    const int32_t current = std::max(currentLine(), 1);
    const bool goesOn = !m_typed.empty() && ticksSince(m_typedAt) <= kTypingPause;
    // Set after the pause has been measured, since ticksSince needs the time of the key before.
    m_typedAt = tickCount60ths();
    int32_t found = 0;
    if (goesOn) {
        m_typed += typed;
        found = lineBeginningWith(m_typed, current);
    }
    if (found == 0) {
        m_typed.assign(1, typed);
        found = lineBeginningWith(m_typed, currentLine() + 1);
    }
    if (found == 0) return false;
    setCurrentLine(found);
    return true;
}

int32_t ListField::lineBeginningWith(std::string_view prefix, int32_t from) const {
    ListValue* lines = list();
    if (!lines) return 0;
    // The column that the field's text names is found once for the whole walk.
    const ListLineText::Lines shown = m_lineText.linesOf(*lines);
    const int32_t count = lines->rowCount();
    for (int32_t step = 0; step < count; ++step) {
        const int32_t line = (from - 1 + step) % count + 1;
        const std::string text = shown.text(line);
        if (text.size() >= prefix.size() && sameText(std::string_view(text).substr(0, prefix.size()), prefix, true))
            return line;
    }
    return 0;
}

// A list with lines of its own has no item and leaves these properties to others. For the rest,
// the line text is read again even when just the item changed, because it is set up from the
// field's whole definition.
bool ListField::handleAttribute(int16_t property, const FieldDefinition& changed) {
    if (valueItem().isEmpty() || (property != field_property::kDataName && property != field_property::kText))
        return false;
    takeValueDefinition(changed);
    if (isOpen()) takeLineText(*this, m_lineText);
    refresh();
    if (isOpen()) invalidate(true, false);
    return true;
}

std::unique_ptr<FieldObject> ListField::make(FieldDefinition&& definition, WindowObject& /*window*/) {
    return std::make_unique<ListField>(std::move(definition));
}

// Prepares the line texts once for the whole pass, where paintRow would otherwise do it for each
// row. m_drawnLines points at a local, so it must be null again before this returns; paintRow then
// falls back to working out a single line.
void ListField::paintPane(const PaneView& view, const ScreenRect& clip) {
    ListValue* shown = list();
    if (!shown) return;
    const ListLineText::Lines lines = m_lineText.linesOf(*shown);
    m_drawnLines = &lines;
    ListViewField::paintPane(view, clip);
    m_drawnLines = nullptr;
}

void ListField::paintRow(NativeDrawing& record, ListValue& shown, int32_t row, const ScreenRect& line,
                         ColourValue ink) {
    const std::string text = m_drawnLines ? m_drawnLines->text(row) : m_lineText.lineText(shown, row);
    record.drawText(line.left + kTextInset, line.top + kLineGap / 2, text, attributes().font, 0, ink);
}

// Sets up how the field's text turns a row into a line. A window that is no ItemWindow gives an
// empty scope. An unreadable text is cleared before the alert, so that lines drawn from then on do
// not use it, and the user is told the field, the text and the reason, if there is one.
void takeLineText(FieldObject& field, ListLineText& lines) {
    const FieldDefinition& definition = field.definition();
    const auto* window = dynamic_cast<const ItemWindow*>(field.window());
    const Notation::TextError error = lines.setText(window ? window->scope() : ItemScope{}, definition.text);
    if (error.code == ErrorCode::None) return;
    lines.clear();
    // A field without a name is told of by its number.
    const std::string name = definition.name.empty() ? std::to_string(definition.number) : definition.name;
    std::string told(fillText(kUnreadableLineText, name).view());
    told.append(" \"").append(definition.text).append("\"");
    if (const std::string_view why = resourceText(TextId{static_cast<int32_t>(error.code)}); !why.empty())
        told.append(" ").append(why);
    alertMessage(static_cast<int32_t>(kUnreadableLineText), told);
}

// --- the headed list field ---

std::vector<std::string_view> tabColumns(std::string_view text) {
    // Empty parts are kept, so two separators in a row give an empty column between them, and an
    // empty text gives one empty part. The parts are views into `text`, which must outlive them.
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t tab = text.find(HeadedListField::kColumnSeparator, start);
        parts.push_back(text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return parts;
        start = tab + 1;
    }
}

HeadedListField::HeadedListField(const ControlFieldRequest& request) : ListField(request) {
    setRectQuiet(rect());  // lays the lines out again, below the heading, now that the field is a headed one
}

// The parts are copied into strings because the views that tabColumns returns end with the
// caller's text.
void HeadedListField::setHeading(std::string_view heading) {
    m_heading.clear();
    for (const std::string_view part : tabColumns(heading)) m_heading.emplace_back(part);
    if (isOpen()) invalidate(true, true);
}

// Shares the width evenly: in 300 pixels with 3 columns, column 1 starts at 100 and column 2 at
// 200, each plus the text inset. The product is taken in 64 bits so that it cannot overflow before
// the division.
int HeadedListField::columnStop(size_t column) const {
    const int width = getContentRect().width();
    return static_cast<int>(static_cast<int64_t>(width) * static_cast<int64_t>(column) /
                            static_cast<int64_t>(columnCount())) +
           kTextInset;
}

// Takes one line off the top for the heading, so row counts, scrolling and presses leave it out.
// While the base constructor runs, a virtual call does not reach this version, which is why the
// constructor lays the field out once more. A field lower than one line ends with no height, not a
// negative one.
ScreenRect HeadedListField::contentRectOf(const ScreenRect& rect) const {
    ScreenRect lines = ListField::contentRectOf(rect);
    lines.top = std::min(lines.bottom, lines.top + lineHeight());
    return lines;
}

void HeadedListField::paintInPath(const PaneView& view, const ScreenRect& clip, bool frameOnly) {
    ListField::paintInPath(view, clip, frameOnly);
    NativeDrawing* record = drawing();
    if (!record || m_heading.empty()) return;
    DrawingPass pass(*record, clip);
    const ScreenRect lines = getContentRect().translated(view.offset);
    // The heading's band lies just above the content, outside what the rows scroll in, and so
    // stays put while they move.
    const ScreenRect line{lines.left, lines.top - lineHeight(), lines.right, lines.top};
    record->fillRect(rect16(line), kLightGreyColour, kLightGreyColour, 0, 0);
    std::string heading;
    for (const std::string& part : m_heading) heading.append(heading.empty() ? "" : "\t").append(part);
    paintColumns(*record, heading, line, kBlackColour);
}

void HeadedListField::paintRow(NativeDrawing& record, ListValue& shown, int32_t row, const ScreenRect& line,
                               ColourValue ink) {
    paintColumns(record, cellText(shown, row, 0), line, ink);
}

// Parts beyond the last column are not drawn, and a text with fewer parts leaves the remaining
// columns empty.
void HeadedListField::paintColumns(NativeDrawing& record, std::string_view text, const ScreenRect& line,
                                   ColourValue ink) {
    const std::vector<std::string_view> parts = tabColumns(text);
    for (size_t column = 0; column < parts.size() && column < columnCount(); ++column)
        record.drawText(line.left + columnStop(column), line.top + kLineGap / 2, parts[column], attributes().font, 0,
                        ink);
}

// --- the grid field ---

GridField::GridField(FieldDefinition definition) : ListViewField(kGridKind, std::move(definition)) {
    // A grid made without a stored layout has no first row's pane, and keeps the line height of its font.
    if (this->definition().panes.hasRowPane()) setLineHeight(this->definition().panes.rowHeight());
    setRectQuiet(rect());  // lays the rows out again, below the header, now that the field is a grid
}

std::unique_ptr<FieldObject> GridField::make(FieldDefinition&& definition, WindowObject& /*window*/) {
    return std::make_unique<GridField>(std::move(definition));
}

// Takes a column whose container is this grid and refuses others, so the caller can tell whose it
// is. The order of adoption is the index that m_editedColumn and the searches use; the 0 says that
// its list column has not been looked up yet.
bool GridField::adoptColumn(const FieldDefinition& column) {
    if (column.container != fieldNumber()) return false;
    m_columns.push_back({column, 0});
    return true;
}

// Gives 0 when there is no list or the column has no item; paintCell then shows the whole row's
// text and commit stores nothing.
int GridField::listColumnOf(const Column& column) const {
    ListValue* shown = list();
    return shown && !column.definition.value.isEmpty() ? shown->findColumnByItem(column.definition.value) : 0;
}

bool GridField::adoptBackground(std::span<const BackgroundItem> items) {
    m_background.clear();
    for (const BackgroundItem& item : items)
        if (item.container == fieldNumber()) m_background.push_back(item);
    if (isOpen()) invalidate(true, true);
    return true;
}

bool GridField::isHeaderColumn(const Column& column) const {
    return definition().panes.inHeader(column.definition.rect.top);
}

// The rows begin below the header: a grid at 50 with a header 20 deep has rows from 70. The clamp
// keeps that start inside the field when the header is deeper than the grid.
ScreenRect GridField::contentRectOf(const ScreenRect& rect) const {
    ScreenRect rows = ListViewField::contentRectOf(rect);
    rows.top = std::clamp(rect.top + definition().panes.headerBottom(), rows.top, rows.bottom);
    return rows;
}

// A column's place is measured from the top of the layout, header included, so the header's depth
// comes off first. With a header of 20, a place at 24 and 14 high in a line from 100 to 116 starts
// at 104 and would end at 118, cut to 116 so that it does not run into the next row.
ScreenRect GridField::cellRect(const Column& column, const ScreenRect& line, int left) const {
    const ScreenRect& place = column.definition.rect;
    const int top = line.top + std::max(place.top - definition().panes.headerBottom(), 0);
    return {left + place.left, std::min(top, line.bottom), left + place.right,
            std::min(top + place.height(), line.bottom)};
}

void GridField::paintRow(NativeDrawing& record, ListValue& shown, int32_t row, const ScreenRect& line,
                         ColourValue ink) {
    const int left = rect().left + viewShift(line);
    // Background items of the rows pane stand in every row, as its column fields do.
    const ScreenPoint rowOrigin{left, line.top - definition().panes.headerBottom()};
    // The origin lies the header's depth above the line, so an item placed at 24 under a header of
    // 20 is drawn 4 below the top of each row. Items and cells share this measure and therefore
    // line up.
    for (const BackgroundItem& item : m_background)
        if (!definition().panes.inHeader(item.rect.top)) paintBackgroundItem(record, item, rowOrigin);
    // A selected line's cells keep the selection's ink.
    const bool chosen = shown.isRowFlagSet(row);
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const Column& column = m_columns[c];
        if (isHeaderColumn(column)) continue;
        paintCell(record, shown, c, row, cellRect(column, line, left), chosen ? ink : columnInk(column.definition));
    }
}

// Marks the cell that a typed key would edit, cut to the line; a grid without such a column marks
// the whole line.
ScreenRect GridField::focusMarkOf(const ScreenRect& line) const {
    const std::optional<size_t> column = editableColumn();
    if (!column) return line;
    return cellRect(m_columns[*column], line, rect().left + viewShift(line)).intersected(line);
}

// A column that sets neither a text nor a foreground colour takes the grid's ink.
ColourValue GridField::columnInk(const FieldDefinition& column) const {
    const ItemColours& own = column.colours;
    const bool coloured = own.text != kDefaultColour || own.foreground != kDefaultColour;
    return coloured ? column.look.text : attributes().textColour;
}

void GridField::paintCell(NativeDrawing& record, ListValue& shown, size_t c, int32_t row, const ScreenRect& cell,
                          ColourValue ink) {
    Column& column = m_columns[c];
    // The list column is kept once found; while it is 0 the search is repeated at each drawing, so
    // a list that arrives later is still picked up.
    if (column.listColumn == 0) column.listColumn = listColumnOf(column);
    const bool edited = m_editing && c == m_editedColumn && row == shown.currentLine();
    // The cell being edited stands out of its chosen line as a box of its own.
    if (edited) record.fillRect(rect16(cell), kWhiteColour, kWhiteColour, 0, 0);
    // The cell being edited shows the editor's text, since the list keeps the old value until
    // commit stores the new one.
    const std::string text = edited ? m_editor.text() : cellText(shown, row, column.listColumn);
    // Each column shows its text in its own font, as the layout view draws the column.
    const std::optional<ItemFont>& font = column.definition.font;
    record.drawText(cell.left + kTextInset, cell.top + kLineGap / 2, text, font ? font->spec : attributes().font,
                    font ? font->style : 0, edited ? kBlackColour : cellInk(column.definition, row, ink));
    if (edited) record.drawRectangle(rect16(cell), kBlackColour, PenSpec{}, 0);
}

// The header lies outside the rows' content rectangle, so it is drawn here and not in paintPane.
// The band is placed from the rows, while the items in it are placed from the field's own corner,
// as their layout positions are.
void GridField::paintInPath(const PaneView& view, const ScreenRect& clip, bool frameOnly) {
    ListViewField::paintInPath(view, clip, frameOnly);
    NativeDrawing* record = drawing();
    const int16_t headerBottom = definition().panes.headerBottom();
    if (!record || headerBottom <= 0) return;
    const ScreenRect rows = getContentRect().translated(view.offset);
    const ScreenRect header{rows.left, rows.top - headerBottom, rows.right, rows.top};
    if (!header.intersects(clip)) return;
    DrawingPass pass(*record, clip);
    const ScreenRect place = rect().translated(view.offset);
    paintHeader(*record, {place.left, place.top}, header);
}

void GridField::paintHeader(NativeDrawing& record, ScreenPoint origin, const ScreenRect& header) {
    for (const BackgroundItem& item : m_background)
        if (definition().panes.inHeader(item.rect.top)) paintBackgroundItem(record, item, origin);
    // A field in the header shows the current line, once.
    ListValue* shown = list();
    // Without a current line the header's fields stay blank, while its background items and
    // closing line are still drawn.
    if (shown && shown->hasRow(shown->currentLine())) {
        const ScreenRect whole{header.left, origin.y, header.right, header.bottom};
        for (size_t c = 0; c < m_columns.size(); ++c) {
            if (!isHeaderColumn(m_columns[c])) continue;
            ScreenRect cell = m_columns[c].definition.rect.translated(origin);
            cell.bottom = std::min(cell.bottom, whole.bottom);
            paintCell(record, *shown, c, shown->currentLine(), cell, columnInk(m_columns[c].definition));
        }
    }
    const int line = header.bottom - 1;
    record.drawLine(header.left, line, header.right, line, kHeaderLineColour, PenSpec{}, 0);
}

void GridField::paintPane(const PaneView& view, const ScreenRect& clip) {
    ListViewField::paintPane(view, clip);
    NativeDrawing* record = drawing();
    if (!record) return;
    DrawingPass pass(*record, clip);
    const ScreenRect rows = getContentRect().translated(view.offset);
    // Drawn after the rows, so that the fill of a selected row does not cover the split lines.
    paintSplitLines(*record, rows, {rect().left + viewShift(rows), rows.top - definition().panes.headerBottom()});
}

// Line positions are layout positions, so a horizontal line at 40 under a header of 20 stands 20
// below the top of the rows. It is drawn once for the pane and not repeated in each row. Lines
// outside the rows are left out.
void GridField::paintSplitLines(NativeDrawing& record, const ScreenRect& rows, ScreenPoint origin) {
    const GridPanes& panes = definition().panes;
    for (const int16_t position : panes.verticalLines)
        if (const int x = origin.x + position; x >= rows.left && x < rows.right)
            record.drawLine(x, rows.top, x, rows.bottom, kSplitLineColour, PenSpec{}, 0);
    for (const int16_t position : panes.horizontalLines)
        if (const int y = origin.y + position; y >= rows.top && y < rows.bottom)
            record.drawLine(rows.left, y, rows.right, y, kSplitLineColour, PenSpec{}, 0);
}

// A cell's settings come before the ink passed in, and disabled comes before a colour. Just a
// stored zero disables a cell; a cell without the setting counts as enabled. The early return
// spares grids without settings two lookups for each cell.
ColourValue GridField::cellInk(const FieldDefinition& column, int32_t row, ColourValue ink) const {
    if (m_elements.empty()) return ink;
    if (const Value* enabled = elementAttribute(column.number, row, kEnabled); enabled && enabled->getInt() == 0)
        return kDisabledInk;
    const Value* colour = elementAttribute(column.number, row, kForegroundColour);
    return colour ? colourOfNumber(colour->getInt()) : ink;
}

const Value* GridField::elementAttribute(int32_t item, int32_t line, int16_t attribute) const {
    const auto found = m_elements.find({item, line, attribute});
    return found == m_elements.end() ? nullptr : &found->second;
}

void GridField::setElementAttribute(int32_t item, int32_t line, int16_t attribute, Value value) {
    m_elements.insert_or_assign({item, line, attribute}, std::move(value));
    invalidate(true, false);
}

void GridField::dropElementSettings(int32_t item, int32_t line) {
    std::erase_if(m_elements, [&](const auto& entry) {
        return (item == 0 || entry.first.item == item) && (line == 0 || entry.first.line == line);
    });
    invalidate(true, false);
}

void GridField::mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                            EventSlot& reply) {
    if (code != kPressed) return ListViewField::mouseAction(code, point, column, row, key, secondButton, reply);
    // The press leaves the cell being edited, which stores it; a text that it refuses keeps the cell, and the row.
    if (!mayLeave()) {
        stopNextTracking();
        return;
    }
    // A press in a gap between cells chooses the row and keeps the column.
    const size_t pressed = columnAt(point).value_or(m_editedColumn);
    const bool entersColumn = pressed != m_editedColumn;
    // Set before the row is chosen, so that code run by valueChanged already finds the new column.
    m_editedColumn = pressed;
    // The current line may move only now that mayLeave has stored the edit, because commit writes
    // into the list's current line and would otherwise hit the row just pressed.
    chooseRow(row + 1);
    if (!entersColumn) return;
    // Each column's cell is a field of its own inside the grid: the press enters it, as a press enters a field, and
    // what it starts follows once the column's methods have heard of that.
    reply.release(std::make_unique<UiEvent>(kUiClick, point, key, this, nativeWindow()));
    convertPendingEvent(kUiClassGridEntered, reply);
    stopNextTracking();
}

// Only the horizontal position counts, so a press above or below a low cell still finds its
// column. Where columns overlap, the one adopted first wins.
std::optional<size_t> GridField::columnAt(ScreenPoint point) const {
    const int x = point.x - rect().left;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const ScreenRect& place = m_columns[c].definition.rect;
        if (!isHeaderColumn(m_columns[c]) && x >= place.left && x < place.right) return c;
    }
    return std::nullopt;
}

// Keeps the edited column while it is a valid one outside the header and otherwise falls back to
// the first such column; a grid with header fields alone has none, and then takes no typing.
std::optional<size_t> GridField::editableColumn() const {
    if (m_editedColumn < m_columns.size() && !isHeaderColumn(m_columns[m_editedColumn])) return m_editedColumn;
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (!isHeaderColumn(m_columns[c])) return c;
    return std::nullopt;
}

std::optional<size_t> GridField::columnOfField(int32_t fieldNumber) const {
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].definition.number == fieldNumber) return c;
    return std::nullopt;
}

// A cell number of 0 means that the event names no cell, and a disabled grid follows none.
std::optional<size_t> GridField::aimedColumn(const UiEvent& event) const {
    if (event.aimedCell() == 0 || isDisabled()) return std::nullopt;
    return columnOfField(event.aimedCell());
}

// Staying in the same column leaves an open edit alone. Any other column needs the edit stored
// first, and a refusal keeps the old column.
bool GridField::moveEditTo(size_t column) {
    if (column == m_editedColumn) return true;
    if (!mayLeave()) return false;
    m_editedColumn = column;
    invalidate(true, false);
    return true;
}

// A cell named by the event comes first, then the one under the pointer if that is inside the
// rows, then the edited one. A grid without columns gives 0, which also keeps the final lookup off
// an empty vector.
int32_t GridField::cellFieldNumber(const UiEvent& event) const {
    if (m_columns.empty()) return 0;
    if (const std::optional<size_t> aimed = aimedColumn(event)) return m_columns[*aimed].definition.number;
    const std::optional<size_t> pointed =
        getContentRect().contains(event.point()) ? columnAt(event.point()) : std::nullopt;
    return m_columns[pointed.value_or(m_editedColumn)].definition.number;
}

void GridField::processEvent(Event& event, EventSlot& slot) {
    const auto* ui = dynamic_cast<const UiEvent*>(&event);
    // A press that enters the grid enters the cell under it, so that the press itself moves to no other cell.
    if (ui && slot.isEmpty() && ui->code() == kUiClassFieldEntered && ui->target() == this &&
        (ui->subCode() == kUiClick || ui->subCode() == kUiDoubleClick))
        m_editedColumn = columnAt(ui->point()).value_or(m_editedColumn);
    // The entering or press that a method named a cell by goes to that cell, wherever the pointer is.
    if (const std::optional<size_t> aimed = ui && slot.isEmpty() ? aimedColumn(*ui) : std::nullopt) {
        const int32_t code = ui->code();
        const bool pressed = code == kUiClick || code == kUiDoubleClick;
        if (pressed || code == kUiEntered || code == kUiTargetAction) {
            // A press ends here even when the move succeeds, so that it is not applied a second
            // time to the cell under the pointer. An entering goes on after the move and is
            // stopped just by a refusal.
            if (!moveEditTo(*aimed) || pressed) {
                slot.setNull();
                return;
            }
        }
    }
    const std::optional<KeyCode> key = keyOfEvent(event);
    ListValue* shown = list();
    const std::optional<size_t> editable = editableColumn();
    // Editing needs a current line to store into and a column outside the header; without them the
    // key goes straight to the base.
    if (key && slot.isEmpty() && shown && shown->hasRow(shown->currentLine()) && editable) {
        const KeyNumber number = key->virtualKey();
        if (number == KeyNumber::Escape && m_editing) {
            cancelEdit();
            slot.setNull();
            return;
        }
        // The edited cell belongs to its row: leaving the row stores it, as Tab and Return do, or stays on a refusal.
        if (number == KeyNumber::Tab || number == KeyNumber::Enter || leavesRow(number, m_editing)) {
            if (!mayLeave()) {
                slot.setNull();
                return;
            }
        } else {
            // The first key on a cell loads its text wholly selected, so a typed character
            // replaces it. The column is fixed at this moment because m_editedColumn may still
            // point at a header field.
            if (!m_editing) {
                m_editedColumn = *editable;
                const Column& column = m_columns[m_editedColumn];
                m_editor.setText(cellText(*shown, shown->currentLine(), listColumnOf(column)));
                m_editor.selectAll();
                m_editing = true;
            }
            if (m_editor.applyKey(*key)) {
                setModified(true);
                invalidate(true, false);
                slot.setNull();
                return;
            }
        }
    }
    // Keys that have just left a cell come through here as well, so after the edit is stored an
    // arrow key still moves to its row.
    ListViewField::processEvent(event, slot);
}

// Dropping the flag is enough to undo the edit: the list was not touched, so the next drawing
// shows its value again.
void GridField::cancelEdit() {
    m_editing = false;
    setModified(false);
    invalidate(true, false);
}

// Stores an open edit and shows the user why when it is refused. With no edit open, commit has
// nothing to refuse and the cell may be left.
bool GridField::mayLeave() {
    const FieldCommit stored = commit();
    if (!stored.stored) tellRefusal(stored);
    return stored.stored;
}

FieldCommit GridField::commit() {
    ListValue* shown = list();
    if (!m_editing || !shown) return {};
    const int32_t row = shown->currentLine();
    const int column = listColumnOf(m_columns[m_editedColumn]);
    // An edit whose column or row is no longer in the list has nowhere to go and is dropped
    // without a refusal.
    if (column <= 0 || !shown->hasRow(row)) {
        m_editing = false;
        return {};
    }
    const TypeDesc type = shown->columnType(column);
    Value value = Value::ofText(m_editor.text());
    // Text columns take the text as typed. For other types, a text that does not convert is
    // refused and the edit stays open, while an empty text is stored as the type's empty value.
    if (type.type != DataType::Character && !value.convertTo(type.type, type.subtype)) {
        if (!m_editor.text().empty()) return FieldCommit::refused(kNotOfType, m_editor.text());
        value.setEmptyOfType(type.type, type.subtype);
    }
    shown->setCellAt(row, column, value);
    // The edit is closed before the other fields are told, by which time the list holds the new
    // value for them to draw.
    m_editing = false;
    setModified(false);
    invalidate(true, false);
    tellOtherViews();
    return {};
}

}  // namespace pardo
