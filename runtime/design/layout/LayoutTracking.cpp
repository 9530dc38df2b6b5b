/*
 * Turns mouse steps and keys into selections, moves, resizes and new items. A press picks a drag
 * mode and records it in m_drag; each move only updates that record and the outlines on the
 * screen; the release reads the record and changes the layout. feedbackFor works out the outlines
 * and, for the drawing tools, also puts the snapped end point back into m_drag, so the item made
 * matches the one shown. An open in-place editor comes first for both presses and keys. Where the
 * layout is about to change, beginChange is called before the change.
 */
#include "runtime/design/layout/LayoutView.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ByteOrder.h"
#include "runtime/builtin/itemmenus/ClassMenu.h"
#include "runtime/design/layout/DesignPropertiesWindow.h"
#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

/// A band's edges are taken this far inside when they name report lines.
constexpr int kBandInset = 2;

}  // namespace

using layout::Corner;
using layout_view::isLineKind;
using layout_view::kMarkReach;

void LayoutView::mouseAction(int code, ScreenPoint point, int32_t /*column*/, int32_t /*row*/, KeyCode key,
                             bool secondButton, EventSlot& reply) {
    // No mouse step gives the caller a value.
    reply.setNull();
    const Point16 at = viewPoint(point);
    // The second button with Control on a handle names the item, where Control with the first resizes to a square;
    // otherwise either button selects and drags.
    if (secondButton && static_cast<MouseStep>(code) == MouseStep::Pressed && key.hasControl())
        if (const std::optional<HandleHit> handle = handleAt(at)) {
            // Set before the menu opens, so that the later steps of this press start no drag.
            m_identifierPress = true;
            return identifierMenu(handle->item, at);
        }
    if (m_identifierPress) {
        // The flag falls with the release, and the release itself is swallowed too, because the
        // method returns either way.
        m_identifierPress = static_cast<MouseStep>(code) != MouseStep::ReleasedInside &&
                            static_cast<MouseStep>(code) != MouseStep::ReleasedOutside;
        return;
    }
    trackMouse(static_cast<MouseStep>(code), at, key, m_doublePress);
}

// Offers the item's identifier and, for a field outside a report, also its number and its method's
// name. The line chosen is copied to the clipboard as text.
void LayoutView::identifierMenu(int item, Point16 point) {
    constexpr int32_t kIdentifierMenu = 1979;
    constexpr TextId kMenuTitle{20445}, kIdentifierLine{20641}, kNumberLine{20642}, kMethodLine{20643};
    constexpr TextId kNoMethod{20027};
    constexpr int kBelowPoint = 4;
    ItemList list = items();
    NativeWindow* native = nativeWindow();
    if (native == nullptr || !list.selectItem(item)) return;
    std::vector<std::string> values{std::to_string(list.itemIdent())};
    // There are thus one or three values, in the order of the lines array below, which is matched
    // to them by index.
    if (!m_report && list.isForegroundKind()) {
        values.push_back(std::to_string(item));
        list.selectRow(item);
        values.push_back(list.getRowNameText());
    }
    MenuRef menu;
    // The menu is made once and found again later, so its old lines must be cleared each time.
    if (!menu.find(kIdentifierMenu)) menu.create(kIdentifierMenu, resourceText(kMenuTitle));
    menu.clearItems();
    const std::array<TextId, 3> lines{kIdentifierLine, kNumberLine, kMethodLine};
    for (size_t n = 0; n < values.size(); ++n) {
        // An empty name is replaced only in the menu; the value stays empty, and that is what
        // choosing the line copies.
        const std::string_view shown = values[n].empty() ? resourceText(kNoMethod) : std::string_view(values[n]);
        menu.addItem(static_cast<int32_t>(n + 1), fillText(lines[n], shown).view());
    }
    const ScreenPoint at = clientPoint({point.x, static_cast<int16_t>(point.y + kBelowPoint)});
    const int32_t chosen = trackMenuCommand(menu, *native, at);
    // Lines are numbered from 1, so a result below 1 means that none was chosen.
    if (chosen < 1 || chosen > static_cast<int32_t>(values.size())) return;
    RuntimeClipboard clipboard;
    clipboard.openClipboardForWrite();
    const std::string& value = values[static_cast<size_t>(chosen - 1)];
    if (clipboard.putOnClipboard(static_cast<int>(ClipboardKind::Text), platform::asBytes(value)) != 0) return beep();
    clipboard.closeClipboard();
}

// The first test that fits decides: scroll bar, size box or handle, row edge, column edge, and
// only then the tool.
void LayoutView::setCursorAt(ScreenPoint point) {
    if (scrollBarCursorAt(point)) return;
    const Point16 at = viewPoint(point);
    const std::optional<layout::ClassFrame> frame = designedFrame();
    if ((frame && frame->sizeBox.contains(at.packed())) || handleAt(at)) return setCursorShape(CursorShape::Cross);
    // The edges of a grid's rows and columns show which way they go.
    constexpr auto kRowEdge = static_cast<CursorShape>(17), kColumnEdge = static_cast<CursorShape>(18);
    if (regionLineAt(at)) return setCursorShape(kRowEdge);
    if (const std::optional<ColumnHit> column = regionColumnAt(at); column && column->edge)
        return setCursorShape(kColumnEdge);
    switch (m_tool) {
        case DesignTool::Label: return setCursorShape(CursorShape::TextBeam);
        case DesignTool::Box:
        case DesignTool::Ellipse:
        case DesignTool::Line:
        case DesignTool::Kind23: return setCursorShape(CursorShape::Cross);
        // These tools have no cursor of their own and show the arrow.
        case DesignTool::Field:
        case DesignTool::Pointer:
        case DesignTool::Section: break;
    }
    setCursorShape(CursorShape::Arrow);
}

void LayoutView::trackMouse(MouseStep step, Point16 point, KeyCode modifiers, bool doubleClick) {
    // Steps that belong to the editor stop here. A false answer lets the same step go on to the
    // layout.
    if (m_editorPress && trackEditorPress(step, point)) return;
    switch (step) {
        case MouseStep::Pressed:
        case MouseStep::PressedWithShift: press(point, modifiers, doubleClick); break;
        case MouseStep::MovedInside:
        case MouseStep::MovedOutside: move(point, modifiers); break;
        case MouseStep::ReleasedInside:
        case MouseStep::ReleasedOutside:
            release(point, modifiers);
            // A release may have changed the selection or the items, which the menus depend on.
            refreshMenus();
            break;
    }
}

// Returns whether the step was used up. The release is used up as well, so a press that began in
// the editor never reaches release().
bool LayoutView::trackEditorPress(MouseStep step, Point16 point) {
    switch (step) {
        case MouseStep::MovedInside:
        case MouseStep::MovedOutside:
            if (m_inPlaceEditor) m_inPlaceEditor->dragTo(clientPoint(point));
            // If the editor closed during the press, the move is passed on; the press left no drag
            // mode, so move() ignores it.
            return m_inPlaceEditor != nullptr;
        case MouseStep::ReleasedInside:
        case MouseStep::ReleasedOutside: m_editorPress = false; return true;
        case MouseStep::Pressed:
        case MouseStep::PressedWithShift: break;
    }
    // A new press, whose release the last one missed.
    m_editorPress = false;
    return false;
}

void LayoutView::press(Point16 point, KeyCode modifiers, bool doubleClick) {
    // The kept band's outline must go before m_drag is replaced, as the mode is the only sign that
    // it is on the screen.
    if (m_drag.mode == DragMode::BandKept) drawDragFeedback({});
    m_drag = {.dragStart = point, .dragCurrent = point, .doubleClick = doubleClick};
    // The outlines read for an earlier drag are stale, and feedbackFor reads them again only when
    // this is empty.
    m_dragged.reset();
    const int under = itemAt(point);
    if (m_inPlaceEditor) {
        // A press inside the editor, or one that finds its text refused, is the editor's.
        const ScreenPoint at = clientPoint(point);
        if (m_inPlaceEditor->visibleRect().contains(at)) {
            m_editorPress = true;
            m_inPlaceEditor->press(at, modifiers.hasShift(), doubleClick);
            return;
        }
        // Its text refused, the editor keeps the part that is wrong selected.
        if (!setCurrentItem(0, false)) return;
    }
    if (under != 0 && opensOnPress(under, doubleClick)) {
        // Selecting comes first because it may reset the current item, which setCurrentItem then
        // sets with editing.
        selectSingleItem(under);
        setCurrentItem(under, true);
        // The section tool of a report view opens one marker; the text tool goes back as after a new label.
        if ((m_report && m_tool == DesignTool::Section) || (!m_keepTool && m_tool == DesignTool::Label))
            setTool(DesignTool::Pointer);
        return;
    }
    if (m_tool == DesignTool::Label) return startLabel(point);
    const bool shift = modifiers.hasShift();
    // The order of these tests settles overlaps. The size box wins; a row edge counts only where
    // no handle lies; a column is next, unless Shift is held. Handles and items answer to the
    // pointer tool alone, so with a drawing tool a press on an item starts a band.
    const std::optional<layout::ClassFrame> frame = designedFrame();
    if (frame && frame->sizeBox.contains(point.packed())) {
        m_drag.mode = DragMode::SizeBox;
    } else if (const std::optional<RegionLineHit> line = regionLineAt(point); line && handleAt(point) == std::nullopt) {
        m_drag.mode = DragMode::RegionLine;
        m_drag.pressedItem = line->grid;
        m_drag.regionLine = line->line;
    } else if (const std::optional<ColumnHit> column = regionColumnAt(point); column && !shift) {
        pressOnColumn(*column);
    } else if (auto handle = handleAt(point); handle && m_tool == DesignTool::Pointer) {
        m_drag.mode = DragMode::Resize;
        m_drag.pressedItem = handle->item;
        m_drag.handle = handle->corner;
        // Control is read at the press and holds for the whole resize.
        m_drag.constrain = modifiers.hasControl();
    } else if (under != 0 && m_tool == DesignTool::Pointer) {
        m_drag.pressedItem = under;
        pressOnItem(under, shift);
        // A double click makes the item current for the properties window; one that follows the selection takes
        // every item selected alone.
        const DesignPropertiesWindow* properties = propertiesWindow();
        // The item is shown only if it is current: a press that leaves several items selected can
        // set m_currentItem to 0.
        if (m_currentItem != 0 && (doubleClick || (properties != nullptr && properties->followsSelection())))
            showCurrentInProperties();
    } else {
        pressOnEmptySpace(point, modifiers);
    }
    if (m_drag.mode == DragMode::Move) m_insertionPoint = selectionBounds().topLeft();
    // With a drawing tool the band becomes an item, so its first corner is put on the grid at
    // once. The pointer's band only selects and starts where the mouse is.
    if (m_drag.mode == DragMode::Band && m_tool != DesignTool::Pointer && m_grid.snapPositions) {
        const Rect16 snapped = layout::snapToGrid(Rect16::of(point.x, point.y, point.x, point.y),
                                                  m_tool == DesignTool::Line, Corner::TopLeft, snapGrid());
        m_drag.dragStart = snapped.topLeft();
        m_drag.dragCurrent = m_drag.dragStart;
    }
    // A waiting press shows no outline, since it may still prove to be a click.
    if (m_drag.mode == DragMode::None || m_drag.mode == DragMode::PressWaiting) return;
    showPointerPosition();
    drawDragFeedback(feedbackFor(m_drag.dragCurrent));
}

bool LayoutView::opensOnPress(int item, bool doubleClick) {
    ItemList list = items();
    if (!list.selectItem(item)) return false;
    // The second press of a double click, with any tool, makes a label, a field or a section marker the only
    // selected item and the current one; on a locked or grouped item it does no more than the first. A grid's own
    // region takes its presses.
    const bool field = list.isForegroundKind();
    const bool opens = list.isKind16() || list.isKind32() || (field && list.itemKind() != item_kind::kGrid);
    // A link of 0 means that the item is in no group. When this test fails, the tool's own rule
    // below still applies, and that looks only at the item's kind.
    if (doubleClick && opens && !isLocked(list) && list.getItemColumn(item_column::kLink) == 0) return true;
    switch (m_tool) {
        case DesignTool::Label: return list.isKind16();
        case DesignTool::Field: return field;
        // In a report the section tool opens section markers; in other layouts it opens fields, as
        // the field tool does.
        case DesignTool::Section: return m_report ? list.isKind32() : field;
        default: return false;
    }
}

void LayoutView::pressOnItem(int item, bool shift) {
    ItemList list = items();
    (void)list.selectItem(item);
    // Items of another container are dropped even with Shift, so one selection doesn't mix
    // containers.
    setRegionSelected(false, list.itemOrder());
    if (list.isSelected()) {
        // Shift on a selected item can mean two things: past the drag threshold it becomes a move,
        // and a release before that deselects the item's group.
        m_drag.mode = shift ? DragMode::PressWaiting : DragMode::Move;
        return;
    }
    if (!shift) setAllSelected(false);
    (void)list.selectItem(item);
    // Selects the whole group; for an item without a link, just the item.
    selectGroup(list, true);
    // Only an item selected alone can be current; a group or an extended selection has none.
    m_currentItem = selectedItemNumber() > 0 ? item : 0;
    selectionChanged();
    m_drag.mode = DragMode::Move;
}

// Control has two meanings here. With a drawing tool it constrains the new shape; with the pointer
// in a report it takes a band of whole lines. With the pointer elsewhere it does nothing.
void LayoutView::pressOnEmptySpace(Point16 /*point*/, KeyCode modifiers) {
    if (!modifiers.hasShift()) setAllSelected(false);
    m_drag.constrain = modifiers.hasControl() && m_tool != DesignTool::Pointer;
    m_drag.sectionBand = modifiers.hasControl() && m_tool == DesignTool::Pointer && m_report;
    m_drag.mode = DragMode::Band;
}

// Takes only the height from the drag: the sides are fixed, from just left of the layout to the
// page width. Top and bottom are snapped each for its own corner, and the bottom, less one pixel,
// never rises above the top.
Rect16 LayoutView::sectionBandRect(Rect16 band) const {
    band = layout::normalised(band);
    const layout::Grid grid = snapGrid();
    const Rect16 top = layout::snapToGrid(band, false, Corner::TopLeft, grid);
    const Rect16 bottom = layout::snapToGrid(band, false, Corner::BottomRight, grid);
    constexpr int kPageThousandths = 30000;
    return Rect16::of(-1, top.top, layout::thousandthsToPixels(kPageThousandths, layout::kPixelsPerInch),
                      std::max<int>(bottom.bottom - 1, top.top));
}

// The band has no field of its own: it is the first outline of m_feedback, valid only while the
// mode is BandKept.
std::optional<Rect16> LayoutView::keptBand() const {
    if (m_drag.mode != DragMode::BandKept || m_feedback.empty()) return std::nullopt;
    return m_feedback.front().rect;
}

void LayoutView::setBandKept(bool keep, const Rect16& band) {
    // Without a kept band there is nothing to let go, and returning here leaves any other drag
    // undisturbed.
    if (!keep && m_drag.mode != DragMode::BandKept) return;
    // Removes the earlier band's outline, whether it is being replaced or dropped.
    if (m_drag.mode == DragMode::BandKept) drawDragFeedback({});
    m_drag.mode = DragMode::None;
    if (keep) {
        drawDragFeedback({{band, false}});
        m_drag.mode = DragMode::BandKept;
    }
    // Deleting lines needs the kept band.
    refreshMenus();
}

// Runs for each mouse move and once more from release(). It changes the record and the outlines,
// not the items.
void LayoutView::move(Point16 point, KeyCode modifiers) {
    const bool dragsItems = m_drag.mode == DragMode::Resize || m_drag.mode == DragMode::Move;
    if (dragsItems && modifiers.hasShift()) {
        // Shift keeps a drag to one axis.
        if (std::abs(point.x - m_drag.dragStart.x) < std::abs(point.y - m_drag.dragStart.y))
            point.x = m_drag.dragStart.x;
        else
            point.y = m_drag.dragStart.y;
    }
    if (m_drag.mode == DragMode::PressWaiting) {
        // Both distances must be below the threshold to go on waiting; reaching it on one axis
        // starts the move.
        if (std::abs(point.x - m_drag.dragStart.x) < kDragThreshold &&
            std::abs(point.y - m_drag.dragStart.y) < kDragThreshold)
            return;
        m_drag.mode = DragMode::Move;
        m_insertionPoint = selectionBounds().topLeft();
        // The first outline is drawn at the items' own place; the next step, or the release,
        // brings the real distance.
        point = m_drag.dragStart;
    }
    if (m_drag.mode == DragMode::None) return;
    // Set before feedbackFor, which may replace it with the snapped or constrained corner of a new
    // item's band.
    m_drag.dragCurrent = point;
    drawDragFeedback(feedbackFor(point));
    showPositionAndSize(point);
}

void LayoutView::release(Point16 point, KeyCode modifiers) {
    // A last move takes in the point of release. A waiting press is left out, or its release could
    // turn a click into a move.
    if (m_drag.mode != DragMode::PressWaiting && m_drag.mode != DragMode::None) move(point, modifiers);
    // A copy, because the mode is reset below before the work is done. The distances come from
    // dragCurrent, which may have been snapped or kept to one axis, and not from the raw point.
    const Drag drag = m_drag;
    const int dx = drag.dragCurrent.x - drag.dragStart.x, dy = drag.dragCurrent.y - drag.dragStart.y;
    if (drag.mode == DragMode::Band && drag.sectionBand) {
        // The band of whole lines stays on the screen for the line commands.
        const Rect16 band = m_feedback.empty() ? Rect16{} : m_feedback.front().rect;
        m_drag.mode = DragMode::BandKept;
        m_insertionPoint = band.topLeft();
        // The band is read a little inside its edges, so that a line it merely touches isn't
        // taken. A band from 40 to 79 asks for the lines at 42 and 77.
        selectLines(lineAt(band.top + kBandInset), lineAt(band.bottom - kBandInset));
        refreshMenus();
        return;
    }
    drawDragFeedback({});
    m_drag.mode = DragMode::None;
    m_dragged.reset();
    clearPositionDisplay();
    switch (drag.mode) {
        case DragMode::Resize:
            // A click on a handle that moves nothing must not begin a change.
            if (dx != 0 || dy != 0) {
                beginChange();
                resizeSelection(dx, dy, drag.handle, drag.constrain, m_grid.snapSizes);
            }
            break;
        case DragMode::Move:
            if (dx == 0 && dy == 0) break;
            beginChange();
            // Control counts as it is held at the release, and makes a copy. Otherwise a single
            // section marker of a report moves by lines, for which only dy matters, and anything
            // else moves freely.
            if (modifiers.hasControl())
                (void)dragCopySelection(dx, dy, m_grid.snapPositions);
            else if (m_report && pressedSection(drag.pressedItem) && selectedCount() == 1)
                moveReportLines(dy, drag.pressedItem);
            else
                moveSelection(dx, dy, m_grid.snapPositions);
            break;
        case DragMode::Band: {
            const Rect16 band = Rect16::of(drag.dragStart.x, drag.dragStart.y, drag.dragCurrent.x, drag.dragCurrent.y);
            // A line keeps its direction from start to end; other bands are put in order,
            // whichever way they were dragged.
            finishBand(m_tool == DesignTool::Line ? band : layout::normalised(band));
            break;
        }
        case DragMode::PressWaiting: {
            ItemList list = items();
            // The mouse never passed the threshold, so this was a Shift click on a selected item:
            // its group is deselected.
            if (list.selectItem(drag.pressedItem)) selectGroup(list, false);
            break;
        }
        case DragMode::SizeBox:
            if (dx != 0 || dy != 0) finishSizeBox(dx, dy);
            break;
        case DragMode::RegionLine: finishRegionLine(drag); break;
        case DragMode::RegionColumn:
        case DragMode::ColumnEdge: finishRegionColumn(drag); break;
        case DragMode::None:
        case DragMode::BandKept: break;
    }
    // With none or several items selected there is no current item.
    if (selectedItemNumber() < 0) m_currentItem = 0;
    showItemPlace();
}

bool LayoutView::pressedSection(int item) {
    ItemList list = items();
    return list.selectItem(item) && list.isKind32();
}

void LayoutView::finishBand(Rect16 band) {
    m_insertionPoint = layout::normalised(band).topLeft();
    // A double click with the pointer on empty space makes a field, except in a view embedded in another window,
    // where the tools that make fields and section markers select by the band as the pointer does.
    const bool fieldTool =
        m_tool == DesignTool::Field || m_tool == DesignTool::Pointer || m_tool == DesignTool::Section;
    // The double click is still known here, since release() reset only the mode of m_drag.
    if ((m_embedded && fieldTool) || (m_tool == DesignTool::Pointer && !m_drag.doubleClick)) {
        bandSelect(band);
        selectionChanged();
        return;
    }
    setAllSelected(false);
    beginChange();
    // Only a double click brings the pointer tool this far, and it makes a field.
    const DesignTool tool = m_tool == DesignTool::Pointer ? DesignTool::Field : m_tool;
    const int made = createItem(tool, band);
    // A new field, label or section marker is the one the properties window shows; a graphic is only selected.
    if (ItemList list = items();
        made != 0 && list.selectItem(made) && (list.isForegroundKind() || list.isKind16() || list.isKind32()))
        setCurrentItem(made, true);
    // Happens also when createItem made nothing, so a failed attempt ends the tool's use as well.
    if (!m_keepTool) setTool(DesignTool::Pointer);
}

void LayoutView::finishSizeBox(int dx, int dy) {
    beginChange();
    ItemList list = items();
    ItemList::Bounds bounds = list.getClassBounds();
    // The right and bottom edges can't pass the left and top ones. With left at 10 and right at
    // 100, a drag of -120 would give -20 and is held at 10.
    bounds.right = static_cast<int16_t>(std::max<int>(bounds.right + dx, bounds.left));
    bounds.bottom = static_cast<int16_t>(std::max<int>(bounds.bottom + dy, bounds.top));
    storeClassBounds(list, bounds);
    moveFloatingItems(dx, dy);
    invalidate();
}

std::vector<LayoutView::DraggedItem> LayoutView::draggedItems() {
    std::vector<DraggedItem> dragged;
    ItemList list = items();
    while (list.nextItem(true)) {
        // Locked items get no outline, so the drag shows only what can move.
        if (isLocked(list)) continue;
        dragged.push_back({itemViewRect(list), isLineKind(list, m_report), list.isKind32()});
    }
    return dragged;
}

// Gives the outlines for the mouse at this point, one for each dragged item or a single one for
// the other modes. Distances are measured from dragStart and applied to the rectangles read at the
// start, so rounding to the grid doesn't build up from step to step.
std::vector<LayoutView::Outline> LayoutView::feedbackFor(Point16 point) {
    std::vector<Outline> outlines;
    const int dx = point.x - m_drag.dragStart.x, dy = point.y - m_drag.dragStart.y;
    const bool moving = m_drag.mode == DragMode::Move;
    if (moving || m_drag.mode == DragMode::Resize) {
        // The selection stays as it is while the mouse moves: its outlines are read once a drag.
        if (!m_dragged) m_dragged = draggedItems();
        const layout::Grid grid = snapGrid();
        for (const DraggedItem& item : *m_dragged) {
            // Section markers have no size to change, so a resize shows none for them.
            if (!moving && item.section) continue;
            Rect16 shown;
            if (moving) {
                // In a report a section marker moves only up and down, so its dx is dropped.
                shown = layout::moveCorner(item.rect, Corner::Whole, m_report && item.section ? 0 : dx, dy);
                if (m_grid.snapPositions) shown = layout::snapToGrid(shown, item.line, Corner::Whole, grid);
            } else {
                shown = layout::resizedRect(item.rect, m_drag.handle, dx, dy, item.line, m_drag.constrain,
                                            m_grid.snapSizes, grid);
            }
            outlines.push_back({item.line ? shown : layout::normalised(shown), item.line});
        }
    } else if (m_drag.mode == DragMode::RegionColumn || m_drag.mode == DragMode::ColumnEdge) {
        if (const std::optional<Rect16> column = draggedColumnRect(m_drag, point)) outlines.push_back({*column, false});
    } else if (m_drag.mode == DragMode::RegionLine) {
        if (const RegionEditor* region = regionOf(m_drag.pressedItem)) {
            // The outline follows the line's top as regionLineTop allows it, which needn't be the
            // mouse's own height.
            const int top = regionLineTop(*region, m_drag.regionLine, point.y);
            outlines.push_back({Rect16::of(region->rect.left, top, region->rect.right - 1, top), true});
        }
    } else if (m_drag.mode == DragMode::SizeBox) {
        if (const std::optional<layout::ClassFrame> frame = designedFrame())
            outlines.push_back({layout::moveCorner(frame->frame, Corner::BottomRight, dx, dy), false});
    } else if (m_drag.mode == DragMode::Band || m_drag.mode == DragMode::BandKept) {
        const bool line = m_tool == DesignTool::Line;
        Rect16 band = Rect16::of(m_drag.dragStart.x, m_drag.dragStart.y, point.x, point.y);
        if (m_drag.sectionBand) {
            outlines.push_back({sectionBandRect(band), false});
            return outlines;
        }
        // With a drawing tool the band is the new item's outline. Snapping sizes takes precedence,
        // and the constraint applies only when snapping is off.
        if (m_tool != DesignTool::Pointer) {
            if (m_grid.snapSizes)
                band = layout::snapToGrid(band, line, Corner::BottomRight, snapGrid());
            else if (m_drag.constrain)
                band = layout::constrainRect(band, line, Corner::BottomRight);
            // Handing the corner back makes release() create exactly the outline that was shown.
            m_drag.dragCurrent = band.bottomRight();
        }
        outlines.push_back({line ? band : layout::normalised(band), line});
    }
    return outlines;
}

// Keys.

void LayoutView::nudge(KeyCode key, int dx, int dy) {
    // Control resizes where the arrow alone moves, and Alt snaps even when the grid is switched
    // off.
    const bool resize = key.hasControl();
    const bool snap = key.hasAlt() || (resize ? m_grid.snapSizes : m_grid.snapPositions);
    if (snap) {
        // The step arrives as -1, 0 or 1 and is multiplied by the grid. With gridX at 8 outside a
        // report, Right gives 8 when snapping and 1 otherwise. A grid of 0 counts as 1 there, so
        // the key still moves something.
        dx *= m_report ? layout::thousandthsToPixels(m_grid.gridX, layout::kPixelsPerInch)
                       : std::max<int>(m_grid.gridX, 1);
        if (!m_report) dy *= std::max<int>(m_grid.gridY, 1);
    }
    // A selected grid column may take the key for itself, and then nothing below runs.
    if (!m_report && nudgeColumn(resize, dx)) return;
    beginChange();
    // In a report, moves up and down go by whole lines, whether snapping is on or not.
    if (m_report && dy != 0 && !resize) return moveSelectionByLines(dy > 0 ? 1 : -1);
    if (m_report && dy != 0 && snap) {
        // Snapped sizes step by the line below the item's bottom.
        dy = dy > 0 ? 1 : -1;
        // The step is the height of the line at the selection's bottom: with that line's top at
        // 100 and the next one's at 116, it is 16 pixels, up or down.
        dy *= lineTop(lineAt(selectionBounds().bottom) + 1) - lineTop(lineAt(selectionBounds().bottom));
    }
    if (resize)
        resizeSelection(dx, dy, Corner::BottomRight, false, snap);
    else
        moveSelection(dx, dy, snap);
}

ScreenObject* LayoutView::findAccelerator(KeyCode key) {
    // Alt and the letter of a menu of the bar, or F10, open the bar, as in every window, also while a label is
    // edited; Alt with an arrow snaps.
    if (barMenuOfKey(key) != 0) return nullptr;
    const KeyNumber number = key.virtualKey();
    const bool arrow =
        number == KeyNumber::Up || number == KeyNumber::Down || number == KeyNumber::Left || number == KeyNumber::Right;
    // Control with any key but an arrow is not claimed, which leaves it free for menu shortcuts.
    // While a label is edited the view claims those keys too, and handleKey offers them to the
    // editor.
    return key.hasControl() && !arrow && !m_inPlaceEditor ? nullptr : this;
}

bool LayoutView::handleKey(KeyCode key) {
    if (m_inPlaceEditor) {
        // What the editor does not type with: Return ends a label of one line, Escape drops what was typed, and
        // Control with Z undoes, as the Edit menu's undo, whose shortcut the editor holds back.
        const KeyNumber number = key.virtualKey();
        // The editor has the first say; only keys it turns down are looked at below.
        if (m_inPlaceEditor->key(key)) return true;
        constexpr char kUndoLetter = 'z';
        // Setting the bit of the space character turns a capital into its small letter, so Z and z
        // both undo.
        if (key.hasControl() && key.isCharacterKey() && (key.character() | ' ') == kUndoLetter) {
            undoChange();
            return true;
        }
        if (number == KeyNumber::Escape) cancelEditing();
        if (number == KeyNumber::Enter || number == KeyNumber::KeypadEnter) (void)setCurrentItem(0, false);
        // Also for keys that did nothing, so that no key nudges or deletes items while a label is
        // being edited.
        return true;
    }
    switch (key.virtualKey()) {
        case KeyNumber::Up: nudge(key, 0, -1); return true;
        case KeyNumber::Down: nudge(key, 0, 1); return true;
        case KeyNumber::Left: nudge(key, -1, 0); return true;
        case KeyNumber::Right: nudge(key, 1, 0); return true;
        case KeyNumber::Backspace:
            // Comes before the deletion, as before the other changes to the layout.
            beginChange();
            deleteSelection();
            return false;
        case KeyNumber::PageUp:
        case KeyNumber::PageDown: {
            // With Shift the page keys scroll across: their codes two on are a page left and right.
            constexpr int kAcross = 2;
            scrollByKey(static_cast<int>(key.virtualKey()) + (key.hasShift() ? kAcross : 0), 1);
            return false;
        }
        default: scrollByKey(static_cast<int>(key.virtualKey()), 1); return false;
    }
}

}  // namespace pardo
