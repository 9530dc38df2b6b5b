#pragma once

#include <cstdint>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

class MenuRef;
class RowTableSource;

/// A view of an ad hoc report document: the frame's native window shows one part at a time, each a child window
/// that fills it. The row operations are those through which the add-fields and variables panes change the query:
/// the query part carries them out over its row table, the frame passes them to its parts, and every other part
/// ignores them, as this base does.
class EditorPartWindow : public WindowObject {
public:
    /// A part with a native window of its own (the frame, window 7000).
    explicit EditorPartWindow(int32_t windowId);
    /// A part inside its frame; `partNumber` is its number among the frame's children.
    EditorPartWindow(int32_t windowId, int32_t partNumber, const ScreenRect& rect);

    /// The class that the part works on: the frame's query class, or the class the query part edits.
    const ItemScope& scope() const { return m_scope; }
    void setScope(const ItemScope& scope) { m_scope = scope; }

    /// The query starts or stops using a file class, by class number.
    virtual void addFileClass(int32_t /*classNumber*/) {}
    virtual void removeFileClass(int32_t /*classNumber*/) {}
    /// A query row of `kind` for the item; `first` marks the first row of a series added at once.
    virtual void insertRow(int32_t /*kind*/, const ItemRef& /*name*/, bool /*first*/) {}
    /// Steps through the file classes that the query uses, from an iterator of 0; false at the end.
    virtual bool nextUsedFileClass(int32_t& /*iterator*/, int32_t& /*classNumber*/) { return false; }
    /// Puts the reader on the current row; false when there is none.
    virtual bool currentRow(RowTableSource& /*reader*/) { return false; }
    /// Moves to the next or previous row that names a field; false when there is none.
    virtual bool moveToFieldRow(bool /*forward*/) { return false; }
    /// The item of the current row when it names a field; otherwise the name is cleared and the answer false.
    virtual bool currentRowName(ItemRef& name) {
        name = {};
        return false;
    }
    virtual void setCurrentRowName(const ItemRef& /*name*/) {}
    /// Keeps a copy of the class data that restoreSnapshot() writes back.
    virtual void takeSnapshot() {}
    virtual void restoreSnapshot() {}

    /// The user chose a row in the part's rows list, by a press or a key.
    virtual void rowChosen() {}
    /// The user double-clicked the heading of the part's rows list, with Shift or without.
    virtual void rowsHeadingDoubleClicked(bool /*shift*/) {}
    /// Fills the menu that the part's pop-up button `control` drops; false when the button has none.
    virtual bool prepareMenu(int32_t /*control*/, MenuRef& /*menu*/) { return false; }

private:
    ItemScope m_scope;
};

}  // namespace pardo
