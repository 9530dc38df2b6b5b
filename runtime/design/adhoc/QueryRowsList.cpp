/*
 * Runs an insertion gap beside the ordinary selection of a list of rows. The gap is kept in the
 * base list's marker, and presses, keys and resets change it through setGap. A press moves the gap
 * and the selection at once, but the owning EditorPartWindow hears of it through chosen() at the
 * release. processEvent sorts the keys between the owner, the gap and the base list.
 */
#include "runtime/design/adhoc/QueryRowsList.h"

#include <algorithm>
#include <optional>

#include "runtime/design/adhoc/EditorPartWindow.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo {

namespace {

/// Control with a bracket sizes a list's font; the rows list has no such keys, and the brackets type nothing.
bool isFontSizeKey(KeyCode key) {
    return key.hasControl() && (key.character() == ']' || key.character() == '[');
}

}  // namespace

QueryRowsList::QueryRowsList(const ControlFieldRequest& request) : SearchLinesList(request) {}

void QueryRowsList::setGap(int32_t line) {
    // With 5 lines the gap stays within 0 to 6: a 9 becomes 6, below the last line, and a -1
    // becomes 0, no gap.
    setMarker(std::clamp(line, kNoGap, lineCount() + 1));
}

void QueryRowsList::resetLines() {
    setGap(kNoGap);
    SearchLinesList::resetLines();
}

void QueryRowsList::chosen() {
    valueChanged();
    if (auto* owner = dynamic_cast<EditorPartWindow*>(window())) owner->rowChosen();
}

int32_t QueryRowsList::linesPerPage() const {
    // The floor of 1 keeps the page keys moving in a list too low for a whole line.
    return std::max(getContentRect().height() / lineHeight(), 1);
}

QueryRowsList::PressTarget QueryRowsList::pressTarget(ScreenPoint point, int32_t row) const {
    const int32_t count = lineCount();
    const int32_t line = row + 1;
    if (line > count) return {.line = count, .gap = count + 1};
    const int fromTop = (point.y - getContentRect().top) % lineHeight();
    if (fromTop <= kBoundarySlop) return {.line = line, .gap = line};
    if (fromTop >= lineHeight() - 1 - kBoundarySlop) return {.line = line, .gap = line + 1};
    return {.line = line, .gap = kNoGap};
}

void QueryRowsList::setCursorAt(ScreenPoint point) {
    if (scrollBarCursorAt(point)) return;
    const ScreenRect lines = getContentRect();
    // The height test also guards the division in the next line against zero.
    const bool inside = lines.contains(point) && lineHeight() > 0;
    const int32_t row = inside ? (point.y - lines.top) / lineHeight() : 0;
    // Below the last line the arrow stays, although a press there opens a gap.
    const bool boundary = inside && row < lineCount() && pressTarget(point, row).gap != kNoGap;
    setCursorShape(boundary ? kBoundaryCursor : CursorShape::Arrow);
}

void QueryRowsList::clickOutsidePanes(ScreenPoint point, KeyCode key, bool secondButton, EventSlot& reply) {
    const bool onHeading = point.y < getContentRect().top;
    auto* owner = dynamic_cast<EditorPartWindow*>(window());
    if (!secondButton && onHeading && isTrackingDoubleClick() && owner) {
        owner->rowsHeadingDoubleClicked(key.hasShift());
        reply.setNull();
        return;
    }
    SearchLinesList::clickOutsidePanes(point, key, secondButton, reply);
}

void QueryRowsList::press(const PressTarget& target, KeyCode key) {
    setGap(target.gap);
    if (target.line < 1) return;
    if (key.hasControl()) {
        selectLine(target.line, !isLineSelected(target.line));
    } else if (key.hasShift() && m_anchor >= 1) {
        const auto [from, to] = std::minmax(m_anchor, target.line);
        for (int32_t line = from; line <= to; ++line) selectLine(line, true);
        // A plain press on a boundary matches none of these cases: it opens the gap and leaves the
        // selection alone.
        setCurrentLine(target.line, false);
    } else if (gap() == kNoGap) {
        setCurrentLine(target.line, true);
    }
    m_anchor = target.line;
}

void QueryRowsList::mouseAction(int code, ScreenPoint point, int32_t /*column*/, int32_t row, KeyCode key,
                                bool secondButton, EventSlot& /*reply*/) {
    if (secondButton) return;
    if (code == kPressed || code == kPressedWithShift) press(pressTarget(point, row), key);
    if (code == kReleasedInside) chosen();
}

std::optional<int32_t> QueryRowsList::lineFromGap(KeyNumber key) const {
    switch (key) {
        case KeyNumber::Up: return gap() - 1;
        case KeyNumber::Down: return gap();
        case KeyNumber::PageUp: return gap() - linesPerPage();
        case KeyNumber::PageDown: return gap() + linesPerPage();
        case KeyNumber::Home: return 1;
        case KeyNumber::End: return lineCount();
        default: return std::nullopt;
    }
}

void QueryRowsList::selectFromGap(int32_t line) {
    setGap(kNoGap);
    const int32_t target = std::clamp(line, 0, lineCount());
    if (target < 1) return;
    setCurrentLine(target, true);
    m_anchor = target;
    chosen();
}

void QueryRowsList::processEvent(Event& event, EventSlot& slot) {
    const std::optional<KeyCode> key = keyOfEvent(event);
    if (key && slot.isEmpty()) {
        const KeyNumber number = key->virtualKey();
        if (isFontSizeKey(*key)) {
            slot.setNull();
            return;
        }
        if (number == KeyNumber::Enter || key->isCharacterKey()) {
            // The base list does not see the key after this, even if the owner leaves the slot
            // empty.
            if (WindowObject* owner = window()) owner->childEvent(this, event, slot);
            return;
        }
        // Without a gap, or for a key that lineFromGap does not know, the base list handles the
        // event.
        if (gap() != kNoGap) {
            if (const std::optional<int32_t> line = lineFromGap(number)) {
                selectFromGap(*line);
                slot.setNull();
                return;
            }
        }
    }
    SearchLinesList::processEvent(event, slot);
}

void QueryRowsList::paintPane(const PaneView& view, const ScreenRect& clip) {
    // The gap is drawn with the rows, not as the editor's bar.
    HeadedListField::paintPane(view, clip);
}

void QueryRowsList::paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                             ColourValue ink) {
    SearchLinesList::paintRow(record, list, row, line, ink);
    // Rows count from 1 here. With 5 rows, gap 3 is drawn on the top pixel of row 3; gap 6 has no
    // row of its own, so row 5 draws it on its bottom pixel.
    const bool above = row == gap();
    const bool below = gap() == lineCount() + 1 && row == lineCount();
    if (!above && !below) return;
    const int y = above ? line.top : line.bottom - 1;
    record.fillRect(rect16(ScreenRect{line.left, y, line.right, y + 1}), kBlackColour, kBlackColour, 0, 0);
}

}  // namespace pardo
