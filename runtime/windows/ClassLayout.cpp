#include "runtime/windows/ClassLayout.h"

#include <algorithm>

#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/library/views/ItemList.h"

namespace pardo {

ClassLayout ClassLayout::read(ItemList& items) {
    ClassLayout layout;
    items.selectItem(0);
    ItemDescriptor d;
    while (items.nextItem(false)) {
        items.describeItem(d, false);
        if (item_kind::isBackground(d.kind)) {
            layout.background.push_back(BackgroundItem::of(items, d));
            layout.backgroundRight = std::max(layout.backgroundRight, d.left + std::max<int>(d.width, 0));
            layout.backgroundBottom = std::max(layout.backgroundBottom, d.top + std::max<int>(d.height, 0));
            continue;
        }
        layout.fields.push_back(FieldDefinition::ofCurrentItem(items, d));
    }
    return layout;
}

bool ClassLayouts::isSharable(const ClassLayout& layout, const ItemScope& scope) {
    return std::ranges::all_of(layout.fields, [&](const FieldDefinition& field) {
        return !field.value.hasLiveObject() && field.value.dataFile() == nullptr && field.value.scope() == scope;
    });
}

ClassLayout ClassLayouts::layoutOf(ItemList& items) {
    if (m_changeCount != item_places::changeCount()) {
        m_kept.clear();
        m_changeCount = item_places::changeCount();
    }
    Library* library = items.library();
    const auto kept = std::ranges::find_if(m_kept, [&](const Kept& k) {
        return k.library == library && k.number == items.classNumber() && k.data == items.row();
    });
    if (kept == m_kept.end()) {
        ClassLayout layout = ClassLayout::read(items);
        // Reading may load what the items name: the layouts kept before then are no longer known to hold.
        if (m_changeCount != item_places::changeCount()) {
            m_kept.clear();
            m_changeCount = item_places::changeCount();
        }
        if (!library || !isSharable(layout, items.getScope())) return layout;
        m_kept.push_back({library, items.classNumber(), items.row(), layout});
        return layout;
    }
    ClassLayout layout = kept->layout;
    for (FieldDefinition& field : layout.fields) field.value.setScope(items.getScope());
    return layout;
}

ClassLayouts& classLayouts() {
    static ClassLayouts layouts;
    return layouts;
}

}  // namespace pardo
