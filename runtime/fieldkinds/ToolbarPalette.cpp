/*
 * Fills a list with the things that can be put on a toolbar and lets the user drag a line onto
 * one. A press goes from mouseAction to trackDrag, which follows the pointer until the button is
 * released and then hands the line to drop. The line number alone decides what is made: itemOfLine
 * turns it into an item kind and icon, so the order in which the constructor inserts lines must
 * agree with the line constants. The target toolbar is asked for anew at each test, because
 * m_target may return null.
 */
#include "runtime/fieldkinds/ToolbarPalette.h"

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/shell/toolbars/IconFile.h"
#include "runtime/shell/toolbars/ToolbarEditing.h"
#include "runtime/widgets/dragging/ToolbarDrag.h"

namespace pardo {
namespace {

constexpr TextId kSeparatorText{16150};
constexpr TextId kComboText{16151};
constexpr int kFaceGap = 2;
constexpr int kLineGap = 2;
constexpr ColourValue kFace = 0xFFFFFF;
constexpr ColourValue kLight = 0xC0C0C0;
constexpr ColourValue kShadow = 0x808080;
// The outline of a dragged line reaches this far above and below the pointer.
constexpr int kOutlineAbove = 10;
constexpr int kOutlineBelow = 12;
constexpr auto kOverToolbarCursor = static_cast<CursorShape>(14);
constexpr auto kElsewhereCursor = static_cast<CursorShape>(13);

}  // namespace

ToolbarPalette::ToolbarPalette(const ControlFieldRequest& request) : ListField(request) {
    // The height is 22 + 2 = 24, which leaves paintRow one pixel above and one below each face.
    setLineHeight(kFaceHeight + kLineGap);
    (void)insertLine(0, resourceText(kSeparatorText));
    (void)insertLine(0, resourceText(kComboText));
    (void)insertLine(0, "");
    // An icon that cannot be read gets no line, so a line's position does not tell its icon
    // number; that is why the number is stored as the line's datum.
    for (const int number : icon_file::iconNumbers())
        if (const auto icon = icon_file::readIcon(number, icon_file::kSmallest))
            (void)insertLine(0, icon->name, number);
}

std::optional<ToolbarItem> ToolbarPalette::itemOfLine(int32_t line) const {
    if (line == kSeparatorLine) return ToolbarItem(ToolbarItemKind::Separator, 0);
    if (line == kComboLine) return ToolbarItem(ToolbarItemKind::ComboBox, 0);
    if (line < kFirstIconLine || line > lineCount()) return std::nullopt;
    return ToolbarItem(ToolbarItemKind::PushButton, static_cast<int16_t>(getLineDatum(line)));
}

bool ToolbarPalette::drop(int32_t line, Toolbar& toolbar, ScreenPoint inContainer, int windowWidth) {
    const std::optional<ToolbarItem> item = itemOfLine(line);
    return item && toolbar_editing::insertItemAt(toolbar, inContainer, item->kind, item->icon, windowWidth);
}

bool ToolbarPalette::trackDrag(int32_t line) {
    const std::optional<ToolbarItem> item = itemOfLine(line);
    if (!item) return false;
    const int width = ToolbarItem::defaultWidth(item->kind);
    // The drag starts where the button went down.
    ScreenPoint pointer = windowManager().cursor();
    // The lambda captures pointer by reference, so each call tests the position that the loop
    // stored last.
    const auto overTarget = [&]() -> Toolbar* {
        Toolbar* toolbar = m_target ? m_target() : nullptr;
        // The band of the toolbar takes the drop, also beside its items.
        return toolbar && toolbar->container() && toolbar->container()->rect().contains(pointer) ? toolbar : nullptr;
    };
    DragFrame frame;
    ScreenPoint at = pointer;
    do {
        pointer = at;
        // The right side takes width - width / 2 so that an odd width loses no pixel: 25 gives 12
        // to the left and 13 to the right.
        frame.show({pointer.x - width / 2, pointer.y - kOutlineAbove, pointer.x + width - width / 2,
                    pointer.y + kOutlineBelow},
                   1);
        setCursorShape(overTarget() ? kOverToolbarCursor : kElsewhereCursor);
    } while (messagePump().trackMouseButton(at, true));
    // The outline goes and the arrow returns before the target is tested, so both happen even when
    // nothing is dropped.
    frame.hide();
    setCursorShape(CursorShape::Arrow);
    Toolbar* toolbar = overTarget();
    if (!toolbar) return false;
    const ToolbarWindow& container = *toolbar->container();
    // Subtracting the container's corner turns the pointer into the container coordinates that
    // drop expects: a pointer at x 130 over a container starting at 100 becomes 30.
    return drop(line, *toolbar, pointer - container.rect().topLeft(), container.windowWidth());
}

void ToolbarPalette::mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key,
                                 bool secondButton, EventSlot& reply) {
    ListField::mouseAction(code, point, column, row, key, secondButton, reply);
    // The list field handles the press first, so the line is chosen before the drag takes over.
    // The row is raised by one because itemOfLine counts lines from 1.
    if ((code == kPressed || code == kPressedWithShift) && !secondButton) (void)trackDrag(row + 1);
}

void ToolbarPalette::paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                              ColourValue ink) {
    const ScreenRect face = ScreenRect::ofSize(line.left + kFaceGap, line.top + kLineGap / 2, kFaceWidth, kFaceHeight);
    // The row is compared with the line constants directly, so row 3, the empty line, gets no
    // face.
    if (row != kFirstIconLine - 1) {
        // The button face: white in a frame of light grey, white and grey.
        record.fillRect(rect16(face), kFace, kFace, 0, 0);
        record.drawRectangle(rect16(face), kLight, PenSpec{}, 0);
        record.drawLine(face.left + 1, face.bottom - 2, face.right - 1, face.bottom - 2, kShadow, PenSpec{}, 0);
        record.drawLine(face.right - 2, face.top + 1, face.right - 2, face.bottom - 1, kShadow, PenSpec{}, 0);
    }
    if (row >= kFirstIconLine)
        if (auto icon = icon_file::readIcon(list.getRowTag(row), icon_file::kSmallest)) {
            // The width is read before the icon is moved into drawIcon. It serves for both
            // directions, which centres a square picture: a side of 16 sits 4 pixels in and 3
            // down.
            const int side = icon->picture.width();
            icon_file::drawIcon(record, {face.left + (kFaceWidth - side) / 2, face.top + (kFaceHeight - side) / 2},
                                std::move(*icon), kFace, false);
        }
    const int textTop = line.top + (line.height() - record.fontHeight(attributes().font)) / 2;
    record.drawText(face.right + kFaceGap * 2, textTop, list.getRowText(row).view(), attributes().font, 0, ink);
}

}  // namespace pardo
