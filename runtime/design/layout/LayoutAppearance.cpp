// The view's appearance values: what the text, style and float menus show checked, what new items take, and how a
// chosen value reaches the label being edited or the selected items.

#include "runtime/design/layout/LayoutView.h"
#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/design/layout/ToolPalette.h"
#include "runtime/library/views/ItemHost.h"

namespace pardo {
namespace {

/// Attribute 3 starts as this; the others start empty, the font and its size at the library's defaults.
constexpr uint32_t kDefaultNumber3 = 1;

/// Whether a change of the attribute changes the size that an item's text needs.
bool changesTextSize(int attribute) {
    return attribute == layout_view::kFontAttribute || attribute == layout_view::kSizeAttribute ||
           attribute == layout_view::kFontStyleAttribute || attribute == layout_view::kWholeFontAttribute;
}

}  // namespace

void LayoutView::setDefaultAppearance() {
    for (size_t n = 0; n < m_appearance.size(); ++n) m_appearance[n] = AttrValue(static_cast<AttrValue::Kind>(n), 0);
    const FontTable& fonts = itemHost().fontTable(m_library, m_report);
    m_appearance[3] = AttrValue(AttrValue::Kind::Number3, kDefaultNumber3);
    m_appearance[layout_view::kFontAttribute] = AttrValue(AttrValue::Kind::FontIndex, fonts.defaultIndex);
    m_appearance[layout_view::kSizeAttribute] = AttrValue(AttrValue::Kind::FontSize, fonts.defaultSize);
    m_appearance[layout_view::kWholeFontAttribute] = AttrValue::ofFont(fonts.defaultIndex, fonts.defaultSize);
}

void LayoutView::applyAttribute(const AttrValue& value, bool apply) {
    const int attribute = static_cast<int>(value.kind());
    if (attribute == layout_view::kWholeFontAttribute) {
        applyAttribute(AttrValue(AttrValue::Kind::FontIndex, value.fontIndex()), apply);
        applyAttribute(AttrValue(AttrValue::Kind::FontSize, value.fontSize()), apply);
        return;
    }
    if (attribute < 1 || attribute >= static_cast<int>(m_appearance.size())) return;
    AttrValue& current = m_appearance[static_cast<size_t>(attribute)];
    if (current.differs(value)) {
        current = value;
        showAttributeInMenus(value);
        if (ToolPalette* palette = toolPalette()) palette->showAttribute(attribute);
    }
    if (!apply) return;
    ItemList list = items();
    if (m_inPlaceEditor) {
        // The label being typed takes every value at once, the style and the text colour too.
        if (!list.selectItem(m_inPlaceEditor->item())) return;
        if (applyViewAppearance(list, attribute)) itemsChanged();
        followEditedLabel();
        return;
    }
    beginChange();
    bool changed = false;
    for (const int item : selectedItems())
        if (list.selectItem(item)) changed = applyViewAppearance(list, attribute) || changed;
    if (!changed) return;
    itemsChanged();
    // A label's size may follow its new font.
    geometryChanged();
}

bool LayoutView::applyViewAppearance(ItemList& list, int attribute) {
    bool changed = false;
    for (int n = 1; n < static_cast<int>(m_appearance.size()); ++n) {
        if ((attribute != 0 && n != attribute) || n == layout_view::kWholeFontAttribute || !list.hasStyleAttribute(n))
            continue;
        const AttrValue& wanted = m_appearance[static_cast<size_t>(n)];
        if (list.getStyleAttribute(n).equals(wanted)) continue;
        if (!changed) invalidateItemOf(list);
        changed = true;
        list.setStyleAttribute(wanted);
        if (changesTextSize(n)) {
            itemHost().normaliseRectangle(list);
            fitLabelToText(list);
        }
    }
    if (changed) invalidateItemOf(list);
    return changed;
}

void LayoutView::selectionChanged() {
    showItemPlace();
    const int item = selectedItemNumber();
    ItemList list = items();
    if (item <= 0 || !list.selectItem(item)) return;
    for (int n = 1; n < static_cast<int>(m_appearance.size()); ++n)
        if (n != layout_view::kWholeFontAttribute && list.hasStyleAttribute(n))
            applyAttribute(list.getStyleAttribute(n), false);
}

}  // namespace pardo

namespace pardo {

Point16 LayoutView::shownSize(const Rect16& rect) const {
    return {static_cast<int16_t>(rect.width()), static_cast<int16_t>(rect.height())};
}

void LayoutView::showItemPlace() {
    ToolPalette* palette = toolPalette();
    if (palette == nullptr) return;
    const int item = selectedItemNumber();
    ItemList list = items();
    if (item <= 0 || !list.selectItem(item)) return clearPositionDisplay();
    const Rect16 rect = layout::normalised(itemViewRect(list));
    palette->showPlaceAndSize(shownPosition(rect.topLeft()), shownSize(rect));
}

void LayoutView::showPointerPosition() {
    if (ToolPalette* palette = toolPalette()) palette->showPlace(shownPosition(m_drag.dragStart));
}

void LayoutView::clearPositionDisplay() {
    if (ToolPalette* palette = toolPalette()) palette->clearPlace();
}

void LayoutView::showPositionAndSize(Point16 point) {
    ToolPalette* palette = toolPalette();
    if (palette == nullptr) return;
    ItemList list = items();
    const int dx = point.x - m_drag.dragStart.x, dy = point.y - m_drag.dragStart.y;
    if ((m_drag.mode == DragMode::Move || m_drag.mode == DragMode::Resize) && list.selectItem(m_drag.pressedItem)) {
        const Rect16 moved = layout::moveCorner(
            itemViewRect(list), m_drag.mode == DragMode::Move ? layout::Corner::Whole : m_drag.handle, dx, dy);
        const Rect16 shownRect = layout::normalised(moved);
        return palette->showPlaceAndSize(shownPosition(shownRect.topLeft()), shownSize(shownRect));
    }
    palette->showPlace(shownPosition(point));
}

}  // namespace pardo
