#pragma once

#include <memory>

#include "runtime/fields/FieldObject.h"
#include "runtime/shell/fields/FieldFactory.h"

namespace pardo {

/// The definition of a template control's field: its identifier, rectangle and text; it shows no item.
FieldDefinition definitionOf(const ControlFieldRequest& request);

/// The scroll-bar field (object kind 1028): a bar across or down with a thumb for a position between a least and a
/// greatest value. A press on either end steps the position by one, a press beside the thumb by a page; the owner
/// hears of every change through its notify operation (kPositionChanged, the field's identifier, the position).
class ScrollBarField : public FieldObject {
public:
    explicit ScrollBarField(const ControlFieldRequest& request);

    int32_t position() const { return m_position; }
    void setRange(int32_t least, int32_t greatest, int32_t page);
    /// Clamped to the range; the owner is told when it changed.
    void setPosition(int32_t position);
    bool isVertical() const { return m_vertical; }

    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;

    static constexpr int32_t kObjectKind = 1028;
    static constexpr int32_t kPositionChanged = 17;

private:
    /// The thumb's rectangle within `track`.
    ScreenRect thumbIn(const ScreenRect& track) const;

    int32_t m_least = 0;
    int32_t m_greatest = 100;
    int32_t m_page = 10;
    int32_t m_position = 0;
    bool m_vertical = false;
};

/// The splitter field (object kind 1036): a bar that the user drags along its axis; when the drag ends the owner
/// hears the distance moved (kDragged, the field's identifier, the distance), held within the drag limits.
class SplitterField : public FieldObject {
public:
    explicit SplitterField(const ControlFieldRequest& request);

    bool isAcross() const { return m_across; }
    /// The farthest the bar may move back and forward; negative for no limit.
    void setDragLimits(int back, int forward);
    int draggedDistance() const { return m_dragged; }

    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;

    static constexpr int32_t kObjectKind = 1036;
    static constexpr int32_t kDragged = 33;

private:
    int along(ScreenPoint point) const { return m_across ? point.y : point.x; }

    int m_start = 0;
    int m_dragged = 0;
    int m_back = -1;
    int m_forward = -1;
    bool m_across = false;
};

/// The palette grid (object kind 1040): cell n of 16 by 17 shows slot n - 1 of a colour map. A press on a cell
/// tells the owner that it was chosen; a drag from a grid that is a drag source onto one that is a drop target tells
/// the target's owner of the drop.
class PaletteGridField : public FieldObject {
public:
    explicit PaletteGridField(const PaletteGridRequest& request);

    void setMap(const ColourMap* map);
    /// The cell at the point, from 1; 0 outside the cells.
    int32_t cellAt(ScreenPoint point) const;
    void redrawCell(int32_t cell);

    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;

    static constexpr int32_t kObjectKind = 1040;
    static constexpr int kCellSize = 10;

private:
    const ColourMap* m_map;
    int32_t m_pressedCell = 0;
    bool m_dragSource;
    bool m_dropTarget;
};

/// The factory of the fields that built-in windows make from their templates, installed by registerFieldKinds.
class ControlFieldFactory : public FieldFactory {
public:
    bool makesFields() const override { return true; }
    std::unique_ptr<ScreenObject> makeControlField(const ControlFieldRequest& request, WindowObject& window) override;
    std::unique_ptr<ScreenObject> makePaletteGrid(const PaletteGridRequest& request, WindowObject& window) override;
    ScreenObject* copyField(const ScreenObject& source, WindowObject& window, const ScreenRect& rect) override;
};

}  // namespace pardo
