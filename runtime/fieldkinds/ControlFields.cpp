/*
 * Draws and drives the scroll bar, the splitter and the palette grid, and makes these and the
 * other template fields for built-in windows. A press comes in through mouseAction, becomes a
 * position, a distance or a cell number, and goes to the owner through tellOwner. The bar and the
 * grid first measure the point from the field's own corner; the splitter needs just the difference
 * between two points. Painting reads the same state back and draws nothing without a drawing
 * record. The factory hands a new field to its caller, except copyField, which places and opens
 * the copy itself.
 */
#include "runtime/fieldkinds/ControlFields.h"

#include <algorithm>

#include "runtime/desktop/colours/ColourMap.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ColumnListField.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/fields/FieldKinds.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo {
namespace {

// Multiplied by -1 and 1 and halved toward zero, 3 puts the two grip lines at -1 and +1 from the
// middle, with one pixel between them.
constexpr int kSplitterGrip = 3;

// For a field without a parent the message is dropped silently.
void tellOwner(ScreenObject& field, int32_t code, int32_t a, int32_t b) {
    if (ScreenObject* owner = field.parent()) owner->notify(code, a, b);
}

/// A point of a press in the field's own terms: from its top left corner as it shows now.
ScreenPoint withinField(const ScreenObject& field, ScreenPoint point) {
    const ScreenRect shown = field.visibleRect();
    return {point.x - shown.left, point.y - shown.top};
}

}  // namespace

// The kind, background and direction are not copied: makeOfKind, makeControlField and the
// splitter's constructor read them from the request itself.
FieldDefinition definitionOf(const ControlFieldRequest& request) {
    FieldDefinition definition;
    definition.identifier = request.id;
    definition.rect = request.rect;
    definition.text = request.text;
    return definition;
}

// --- scroll bar ---

ScrollBarField::ScrollBarField(const ControlFieldRequest& request)
    : FieldObject(kObjectKind, definitionOf(request)), m_vertical(request.rect.height() > request.rect.width()) {
    setFrame(true);
}

// A greatest value below the least collapses the range to the least, which also keeps the bounds
// in the order that std::clamp requires. A position outside the new range is pulled in without a
// message to the owner: 80 becomes 50 when the range shrinks to 0 to 50.
void ScrollBarField::setRange(int32_t least, int32_t greatest, int32_t page) {
    m_least = least;
    m_greatest = std::max(least, greatest);
    m_page = std::max(page, 1);
    m_position = std::clamp(m_position, m_least, m_greatest);
    if (isOpen()) invalidate(true, false);
}

// Steps and pages may overshoot, since the clamp comes first. The new position is stored before
// the owner is told, so an owner that reads it back sees the new value, and one that sets the same
// value again ends at the comparison.
void ScrollBarField::setPosition(int32_t position) {
    position = std::clamp(position, m_least, m_greatest);
    if (position == m_position) return;
    m_position = position;
    if (isOpen()) invalidate(true, false);
    tellOwner(*this, kPositionChanged, number(), m_position);
}

// Square end buttons and a square thumb, each as long as the bar is thick, leave the room in which
// the thumb travels. A bar 16 wide and 116 high has 116 - 48 = 68 of room; position 50 of 0 to 100
// puts the thumb at 16 + 34 = 50. A range of one value would divide by zero, so it keeps the thumb
// at the start.
ScreenRect ScrollBarField::thumbIn(const ScreenRect& track) const {
    const int length = m_vertical ? track.height() : track.width();
    const int thickness = m_vertical ? track.width() : track.height();
    const int span = m_greatest - m_least;
    const int room = std::max(length - 2 * thickness - thickness, 0);
    const int at = thickness + (span == 0 ? 0 : (m_position - m_least) * room / span);
    return m_vertical ? ScreenRect{track.left, track.top + at, track.right, track.top + at + thickness}
                      : ScreenRect{track.left + at, track.top, track.left + at + thickness, track.bottom};
}

void ScrollBarField::mouseAction(int code, ScreenPoint point, int32_t /*column*/, int32_t /*row*/, KeyCode /*key*/,
                                 bool /*secondButton*/, EventSlot& /*reply*/) {
    if (code != kPressed) return;
    const ScreenPoint at = withinField(*this, point);
    const ScreenRect track{0, 0, rect().width(), rect().height()};
    const int along = m_vertical ? at.y : at.x;
    const int length = m_vertical ? track.height() : track.width();
    const int thickness = m_vertical ? track.width() : track.height();
    const ScreenRect thumb = thumbIn(track);
    const int thumbStart = m_vertical ? thumb.top : thumb.left;
    // The ends are tested first, so on a very short bar they win over the thumb. With the thumb at
    // 50 to 66 of 116, a press at 10 steps back by one, at 40 back by a page, at 70 forward by a
    // page and at 105 forward by one; a press on the thumb does nothing.
    if (along < thickness)
        setPosition(m_position - 1);
    else if (along >= length - thickness)
        setPosition(m_position + 1);
    else if (along < thumbStart)
        setPosition(m_position - m_page);
    else if (along >= thumbStart + thickness)
        setPosition(m_position + m_page);
}

void ScrollBarField::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (!record) return;
    DrawingPass pass(*record, clip);
    const ScreenRect track = getContentRect().translated(view.offset);
    record->fillRect(rect16(track), kLightGreyColour, kLightGreyColour, 0, 0);
    const int thickness = m_vertical ? track.width() : track.height();
    const ScreenRect first = m_vertical ? ScreenRect{track.left, track.top, track.right, track.top + thickness}
                                        : ScreenRect{track.left, track.top, track.left + thickness, track.bottom};
    const ScreenRect last = m_vertical ? ScreenRect{track.left, track.bottom - thickness, track.right, track.bottom}
                                       : ScreenRect{track.right - thickness, track.top, track.right, track.bottom};
    // The thumb comes last and so lies over an end button that it overlaps on a short bar.
    for (const ScreenRect& end : {first, last, thumbIn(track)}) {
        record->fillRect(rect16(end), kWhiteColour, kWhiteColour, 0, 0);
        record->drawRectangle(rect16(end), kBlackColour, PenSpec{}, 0);
    }
}

// --- splitter ---

SplitterField::SplitterField(const ControlFieldRequest& request)
    : FieldObject(kObjectKind, definitionOf(request)), m_across(request.across) {}

// Both limits are distances, so `back` is given as a positive number and negated when used; zero
// stops the bar in that direction.
void SplitterField::setDragLimits(int back, int forward) {
    m_back = back;
    m_forward = forward;
}

void SplitterField::mouseAction(int code, ScreenPoint point, int32_t /*column*/, int32_t /*row*/, KeyCode /*key*/,
                                bool /*secondButton*/, EventSlot& /*reply*/) {
    if (code == kPressed) {
        m_start = along(point);
        m_dragged = 0;
        return;
    }
    // Each later event measures from the press, not from the event before it. With a press at 200
    // and limits 50 and 30, a pointer at 120 gives -80, held to -50, and one at 260 gives 30. The
    // field does not move itself: the owner does what the distance asks for once the button is
    // released.
    int moved = along(point) - m_start;
    if (m_back >= 0) moved = std::max(moved, -m_back);
    if (m_forward >= 0) moved = std::min(moved, m_forward);
    m_dragged = moved;
    if (code == kReleasedInside || code == kReleasedOutside) tellOwner(*this, kDragged, number(), m_dragged);
}

void SplitterField::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (!record) return;
    DrawingPass pass(*record, clip);
    const ScreenRect bar = getContentRect().translated(view.offset);
    record->fillRect(rect16(bar), kLightGreyColour, kLightGreyColour, 0, 0);
    const int middle = m_across ? (bar.top + bar.bottom) / 2 : (bar.left + bar.right) / 2;
    for (int line = -1; line <= 1; line += 2) {
        const int at = middle + line * kSplitterGrip / 2;
        if (m_across)
            record->drawLine(bar.left, at, bar.right, at, kBlackColour, PenSpec{}, 0);
        else
            record->drawLine(at, bar.top, at, bar.bottom, kBlackColour, PenSpec{}, 0);
    }
}

// --- palette grid ---

PaletteGridField::PaletteGridField(const PaletteGridRequest& request)
    : FieldObject(kObjectKind,
                  [&] {
                      FieldDefinition definition;
                      definition.identifier = request.id;
                      definition.rect = request.rect;
                      return definition;
                  }()),
      m_map(request.map),
      m_dragSource(request.dragSource),
      m_dropTarget(request.dropTarget) {}

// The field keeps a plain pointer and does not own the map, which must outlive its use here; with
// null the cells are painted white.
void PaletteGridField::setMap(const ColourMap* map) {
    m_map = map;
    if (isOpen()) invalidate(true, false);
}

// The point (25, 13) from the corner lies in column 2 of row 1, which is cell kColumns + 3.
// Negative offsets need their own test because -5 / 10 truncates to 0 and would count as the first
// cell.
int32_t PaletteGridField::cellAt(ScreenPoint point) const {
    const ScreenPoint at = withinField(*this, point);
    const int column = at.x / kCellSize, row = at.y / kCellSize;
    if (at.x < 0 || at.y < 0 || column >= PaletteGridRequest::kColumns || row >= PaletteGridRequest::kRows) return 0;
    return row * PaletteGridRequest::kColumns + column + 1;
}

// Undoes the numbering of cellAt, so the cell must be counted from 1; a number outside the grid,
// such as the 0 of a missed press, is ignored.
void PaletteGridField::redrawCell(int32_t cell) {
    if (cell < 1 || cell > PaletteGridRequest::kColumns * PaletteGridRequest::kRows) return;
    const int column = (cell - 1) % PaletteGridRequest::kColumns, row = (cell - 1) / PaletteGridRequest::kColumns;
    const ScreenRect area{column * kCellSize, row * kCellSize, (column + 1) * kCellSize, (row + 1) * kCellSize};
    invalidateRectInPanes(area.translated({rect().left, rect().top}));
}

void PaletteGridField::mouseAction(int code, ScreenPoint point, int32_t /*column*/, int32_t /*row*/, KeyCode /*key*/,
                                   bool /*secondButton*/, EventSlot& /*reply*/) {
    if (code == kPressed) {
        m_pressedCell = cellAt(point);
        if (m_pressedCell > 0) tellOwner(*this, PaletteGridRequest::kCellChosen, number(), m_pressedCell);
        return;
    }
    // The cell remembered at the press is what gets dropped, so a press that missed the cells
    // starts no drag.
    if (code != kReleasedOutside || !m_dragSource || m_pressedCell == 0) return;
    // A drag that ends over a drop target of the same window drops the pressed cell there.
    auto* window = dynamic_cast<WindowObject*>(parent());
    if (!window) return;
    for (const auto& child : window->children()) {
        auto* target = dynamic_cast<PaletteGridField*>(child.get());
        if (!target || target == this || !target->m_dropTarget) continue;
        if (const int32_t cell = target->cellAt(point); cell > 0)
            tellOwner(*target, PaletteGridRequest::kCellDropped, m_pressedCell, cell);
    }
}

void PaletteGridField::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (!record) return;
    DrawingPass pass(*record, clip);
    const ScreenRect inside = getContentRect().translated(view.offset);
    for (int row = 0; row < PaletteGridRequest::kRows; ++row)
        for (int column = 0; column < PaletteGridRequest::kColumns; ++column) {
            const int slot = row * PaletteGridRequest::kColumns + column;
            const ScreenRect cell{inside.left + column * kCellSize, inside.top + row * kCellSize,
                                  inside.left + (column + 1) * kCellSize, inside.top + (row + 1) * kCellSize};
            if (!cell.intersects(clip)) continue;
            const auto colour = m_map ? static_cast<ColourValue>(m_map->slotColour(slot)) : kWhiteColour;
            record->fillRect(rect16(cell), colour, colour, 0, 0);
            record->drawRectangle(rect16(cell), kBlackColour, PenSpec{}, 0);
        }
}

// --- the factory ---

namespace {

// With no default label, a compiler that checks enum switches can point out a kind added later; a
// value outside the cases gives null, which makeControlField passes on.
std::unique_ptr<ScreenObject> makeOfKind(const ControlFieldRequest& request) {
    switch (request.kind) {
        case ControlFieldKind::Button: return std::make_unique<ButtonField>(request);
        case ControlFieldKind::Text: return std::make_unique<TextField>(request);
        case ControlFieldKind::List: return std::make_unique<ListField>(request);
        case ControlFieldKind::ColumnList: return std::make_unique<ColumnListField>(request);
        case ControlFieldKind::ScrollBar: return std::make_unique<ScrollBarField>(request);
        case ControlFieldKind::Combo: return std::make_unique<ComboField>(request);
        case ControlFieldKind::Splitter: return std::make_unique<SplitterField>(request);
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<ScreenObject> ControlFieldFactory::makeControlField(const ControlFieldRequest& request,
                                                                    WindowObject& /*window*/) {
    std::unique_ptr<ScreenObject> made = makeOfKind(request);
    // A label or a box drawn on its dialog's face takes that background; without one it keeps the field's own.
    if (made && request.background) made->setBackground(*request.background, 0);
    return made;
}

std::unique_ptr<ScreenObject> ControlFieldFactory::makePaletteGrid(const PaletteGridRequest& request,
                                                                   WindowObject& /*window*/) {
    return std::make_unique<PaletteGridField>(request);
}

// The copy is built from the definition, not from the source's current state. Null comes back when
// the source is no FieldObject or its kind yields no field; otherwise the window owns the copy and
// the caller gets a plain pointer.
ScreenObject* ControlFieldFactory::copyField(const ScreenObject& source, WindowObject& window, const ScreenRect& rect) {
    const auto* field = dynamic_cast<const FieldObject*>(&source);
    if (!field) return nullptr;
    FieldDefinition definition = field->definition();
    definition.rect = rect;
    std::unique_ptr<FieldObject> made = field_kinds::makeFromDefinition(std::move(definition), window);
    if (!made) return nullptr;
    ScreenObject& placed = window.insertChild(std::move(made));
    placed.open();
    placed.redisplayValue();
    return &placed;
}

}  // namespace pardo
