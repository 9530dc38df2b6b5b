#pragma once

#include <optional>

#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/notation/ClassItem.h"

namespace pardo::paths {

/// The item list of a window or report class, read for one request; what it changes is written with commit().
class MemberView {
public:
    MemberView(const ClassRef& ref, LibraryClassKind kind) : m_ref(ref) {
        if ((kind != LibraryClassKind::Window && kind != LibraryClassKind::Report) || !isLiveClass(ref)) return;
        DataFileError error = DataFileError::None;
        m_list.emplace(*ref.library, ref.number, kind == LibraryClassKind::Report, &error);
        if (error != DataFileError::None || !m_list->hasRow()) m_list.reset();
    }
    bool isOpen() const { return m_list.has_value(); }
    ItemList& items() { return *m_list; }
    bool isReport() const { return m_list->isReport(); }

    /// Makes the member current; false when there is none of that number.
    bool select(int number) { return number != 0 && m_list->selectItem(number); }
    /// Whether the member stands in a container, such as a grid, and not in the class itself.
    bool isContained(int number) { return !isReport() && select(number) && m_list->itemOrder() != 0; }
    bool isBackground(int number) { return !isReport() && select(number) && m_list->isBackgroundKind(); }

    /// Writes the changed class; other processes see the change from then on.
    bool commit() {
        item_places::noteChange();
        return m_ref.library->writeClassData(m_ref.number, std::nullopt) == DataFileError::None;
    }

private:
    ClassRef m_ref;
    std::optional<ItemList> m_list;
};

}  // namespace pardo::paths
