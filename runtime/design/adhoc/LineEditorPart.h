#pragma once

#include <cstdint>

#include "runtime/design/adhoc/EditorPartWindow.h"

namespace pardo {

class SearchLineEditor;

/// A part whose row operations are those of a search line editor: the query part of a report document's frame, and
/// window 600's query as the add-fields and variables panes see it. A change of the class's variables (notification
/// 11) reaches the editor too.
class LineEditorPart : public EditorPartWindow {
public:
    using EditorPartWindow::EditorPartWindow;

    virtual SearchLineEditor& lineEditor() = 0;

    void addFileClass(int32_t classNumber) override;
    void removeFileClass(int32_t classNumber) override;
    void insertRow(int32_t kind, const ItemRef& name, bool first) override;
    bool nextUsedFileClass(int32_t& iterator, int32_t& classNumber) override;
    bool currentRow(RowTableSource& reader) override;
    bool moveToFieldRow(bool forward) override;
    bool currentRowName(ItemRef& name) override;
    void setCurrentRowName(const ItemRef& name) override;
    void takeSnapshot() override;
    void restoreSnapshot() override;
    void notify(int32_t code, int32_t a, int32_t b) override;
};

}  // namespace pardo
