#pragma once

#include <cstdint>

#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/lists/ListValue.h"

namespace pardo {

/// While it exists, the variables that a list's columns are bound to stand for the cells of one of its rows, in the
/// record context that was current when it was bound. The list and the context may go before it does.
class ListBinding {
public:
    ListBinding() = default;
    /// With `rowIsCurrentLine`, the item for the list's current line reads as the bound row's number.
    ListBinding(ListValue& list, int32_t row, bool rowIsCurrentLine = false) { rebind(&list, row, rowIsCurrentLine); }
    ListBinding(const ListBinding&) = delete;
    ListBinding& operator=(const ListBinding&) = delete;
    ~ListBinding() { leaveContext(); }

    /// Becomes the newest binding, unless list and row stay the same. A null list ends the binding.
    void rebind(ListValue* list, int32_t row, bool rowIsCurrentLine = false);
    void setRow(int32_t row) { m_row = row; }

    ListValue* list() const { return m_list.get(); }
    int32_t row() const { return m_row; }
    bool rowIsCurrentLine() const { return m_rowIsCurrentLine; }
    /// Whether a newer binding of the same list and row hides this one.
    bool isShadowed() const;

private:
    void leaveContext();

    Handle<ItemAccess> m_context;
    Handle<ListValue> m_list;
    int32_t m_row = 0;
    bool m_rowIsCurrentLine = false;
};

}  // namespace pardo
