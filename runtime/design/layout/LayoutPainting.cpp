#include "runtime/design/layout/LayoutView.h"

#include <algorithm>

#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/library/views/ItemLooks.h"
#include "runtime/library/windows/ItemDrawing.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo {
namespace {

/// The attribute whose low byte is an item's pen width, which its repainted place takes in.
constexpr int kPenAttribute = 4;
/// Marks of a locked item.
constexpr ColourValue kLockedMarkColour = 0xC0C0C0;
/// The line under a grid's header.
constexpr ColourValue kHeaderLineColour = 0x808080;

}  // namespace

using layout_view::grown;
using layout_view::kMarkReach;

void LayoutView::drawDragFeedback(std::vector<Outline> outlines) {
    markRulers(outlines);
    if (outlines == m_feedback) return;
    NativeWindow* window = nativeWindow();
    if (window != nullptr && isOpen()) {
        const ScreenRect clip = getContentRect();
        invertOutlines(m_feedback, clip);
        invertOutlines(outlines, clip);
    }
    m_feedback = std::move(outlines);
}

void LayoutView::invertOutlines(const std::vector<Outline>& outlines, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (record == nullptr || outlines.empty()) return;
    DrawingPass pass(*record, clip);
    const ScreenPoint origin = clientPoint({});
    for (const Outline& outline : outlines) drawFeedbackFrame(*record, outline, origin);
}

void LayoutView::drawFeedbackFrame(NativeDrawing& drawing, const Outline& outline, ScreenPoint origin) {
    const Rect16& r = outline.rect;
    if (outline.line) {
        constexpr int kInvertingPen = 1;
        drawing.drawLine(r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y, kBlackColour,
                         PenSpec{}, kInvertingPen);
        return;
    }
    // Four strips that never overlap, so that every pixel of the frame is inverted exactly once.
    const int left = r.left + origin.x, top = r.top + origin.y, right = r.right + origin.x,
              bottom = r.bottom + origin.y;
    drawing.invertRect(Rect16::of(left, top, right + 1, top + 1));
    if (bottom > top) drawing.invertRect(Rect16::of(left, bottom, right + 1, bottom + 1));
    if (bottom - top > 1) {
        drawing.invertRect(Rect16::of(left, top + 1, left + 1, bottom));
        if (right > left) drawing.invertRect(Rect16::of(right, top + 1, right + 1, bottom));
    }
}

void LayoutView::drawMarks(NativeDrawing& drawing, ScreenPoint origin) {
    ItemList list = items();
    while (list.nextItem(true)) {
        // A grid's columns show their marks as their grid draws them.
        if (regionOf(list.itemOrder()) != nullptr) continue;
        drawItemMarks(list, drawing, origin);
    }
}

void LayoutView::drawItemMarks(ItemList& list, NativeDrawing& drawing, ScreenPoint origin) {
    // The label being typed in place shows its editor alone.
    if (m_inPlaceEditor && list.currentItem() == m_inPlaceEditor->item()) return;
    const ColourValue colour = isLocked(list) ? kLockedMarkColour : kBlackColour;
    for (Rect16 handle : itemHandles(list)) {
        if (handle.isEmpty()) continue;
        handle.offset(origin.x, origin.y);
        drawing.fillRect(handle, colour, colour, 0, kCopyMode);
    }
}

void LayoutView::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (record == nullptr) return;
    const ScreenRect inside = getContentRect().translated(view.offset);
    const ScreenPoint origin{inside.left - view.position.x, inside.top - view.position.y};
    paintLayout(*record, origin, clip);
    // The label's editor draws in a pass of its own, over the layout and under the feedback of a drag.
    if (m_inPlaceEditor) m_inPlaceEditor->paintIn(clip);
    if (m_feedback.empty()) return;
    DrawingPass pass(*record, clip);
    for (const Outline& outline : m_feedback) drawFeedbackFrame(*record, outline, origin);
}

void LayoutView::paintLayout(NativeDrawing& record, ScreenPoint origin, const ScreenRect& clip) {
    DrawingPass pass(record, clip);
    if (m_regionsStale) rebuildRegions();
    paintSurface(record, origin, clip);
    const Rect16 update = rect16(clip);
    // A grid draws itself in its turn, through the item host, as its region editor shows it.
    m_paintOrigin = origin;
    ItemList list = items();
    Point16 reach;
    while (list.nextItem(false)) {
        if (m_inPlaceEditor && list.currentItem() == m_inPlaceEditor->item()) continue;
        Rect16 shown = itemViewRect(list);
        reach.set(std::max<int>(reach.x, shown.right), std::max<int>(reach.y, shown.bottom));
        shown.offset(origin.x, origin.y);
        drawItem(list, shown, update, {.window = &record});
    }
    m_paintOrigin.reset();
    paintOverItems(record, origin, clip);
    itemsReach(reach);
    drawMarks(record, origin);
}

bool LayoutView::drawRegion(int grid, NativeDrawing& drawing, const Rect16& clip) {
    const RegionEditor* region = m_paintOrigin ? regionOf(grid) : nullptr;
    if (region == nullptr) return false;
    const ScreenPoint origin = *m_paintOrigin;
    Rect16 area = region->rect;
    area.offset(origin.x, origin.y);
    ItemList list = items();
    // A grid with colours of its own shows them under its columns and in its frame, as it does when it runs.
    FieldLook look;
    if (list.selectItem(grid)) look = fieldLook(list, itemColours(list));
    if (look.fill != kDefaultColour || look.background != kDefaultColour)
        drawing.fillRect(area, look.fill, look.background == kDefaultColour ? kWhiteColour : look.background,
                         look.pattern, kCopyMode);
    // The grid's frame, then the lines under the header and under the first row, which a press drags.
    drawing.drawRectangle(area, orBlack(look.frame), PenSpec{}, kCopyMode);
    for (const int16_t height : {region->heights[0], region->heights[1]}) {
        const int line = area.top + height;
        if (line < area.bottom)
            drawing.fillRect(Rect16::of(area.left, line, area.right, line + 1), kHeaderLineColour, kHeaderLineColour, 0,
                             kCopyMode);
    }
    for (const RegionEditor::Column& column : region->columns) {
        if (!list.selectItem(column.item) || (m_inPlaceEditor && column.item == m_inPlaceEditor->item())) continue;
        Rect16 shown = itemViewRect(list);
        shown.offset(origin.x, origin.y);
        drawItem(list, shown, clip, {.gridMembers = true, .window = &drawing});
    }
    // Then the marks of its selected columns, inside its area.
    for (const RegionEditor::Column& column : region->columns)
        if (list.selectItem(column.item) && list.isSelected()) drawItemMarks(list, drawing, origin);
    return true;
}

void LayoutView::invalidateLayoutRect(const Rect16& rect) {
    NativeWindow* window = nativeWindow();
    if (window == nullptr) return;
    const ScreenPoint topLeft = clientPoint(rect.topLeft());
    windowManager().invalidate(window->handle(), ScreenRect{topLeft.x, topLeft.y, topLeft.x + rect.width() + 1,
                                                            topLeft.y + rect.height() + 1});
}

void LayoutView::invalidateItemOf(ItemList& list) {
    int pen = 0;
    if (list.hasStyleAttribute(kPenAttribute))
        pen = static_cast<int>(list.getStyleAttribute(kPenAttribute).payload() & 0xFF);
    invalidateLayoutRect(grown(itemViewRect(list), kMarkReach + pen));
}

}  // namespace pardo
