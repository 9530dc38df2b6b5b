#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/fields/GridPanes.h"

namespace pardo {

class ItemList;
struct ItemDescriptor;
class RowValue;

/// What a window instance makes of its class's items: the definitions of its fields in item order, its background
/// items and the extent that the background covers.
struct ClassLayout {
    std::vector<FieldDefinition> fields;
    std::vector<BackgroundItem> background;
    int backgroundRight = 0;
    int backgroundBottom = 0;

    /// Reads the layout from the class's items; the list's current item is none afterwards.
    static ClassLayout read(ItemList& items);
};

/// Reading a class's items is most of what opening a window costs, so the layout of each class is kept and used again
/// for as long as the runtime's change count has not moved: no class data, no class, no record buffer that an item
/// may name has changed since it was read. A class whose fields name live objects is read every time. For the
/// runtime's one thread.
class ClassLayouts {
public:
    /// The layout of the list's class, its fields' items seen from the list's scope.
    ClassLayout layoutOf(ItemList& items);

private:
    struct Kept {
        Library* library = nullptr;
        ClassNumber number = 0;
        const RowValue* data = nullptr;
        ClassLayout layout;
    };
    /// Whether every field's item is the same item whichever window of the class reads it.
    static bool isSharable(const ClassLayout& layout, const ItemScope& scope);

    std::vector<Kept> m_kept;
    uint64_t m_changeCount = 0;
};

ClassLayouts& classLayouts();

}  // namespace pardo
