#pragma once

#include <cstdint>
#include <memory>

#include "runtime/builtin/searchlines/SearchLineEditor.h"
#include "runtime/design/adhoc/EditorPartWindow.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class Library;

/// The frame's view of the query (part 7101): the line editor of the query class fills it, and its row operations
/// are the line editor's. Clicks on the view buttons go to the frame.
class QueryPart final : public EditorPartWindow, public SearchLineHost {
public:
    static constexpr int32_t kPartNumber = 1;

    QueryPart(Library& library, ClassNumber queryClass, const ScreenRect& rect);
    ~QueryPart() override;

    SearchLineEditor& editor() { return *m_editor; }
    /// Writes the line being edited back; with `write` the library writes the class.
    void finishEdit(bool write);
    /// Shows the rows again after the class data changed under the editor.
    void refresh();

    // EditorPartWindow
    void addFileClass(int32_t classNumber) override { m_editor->addFileClass(classNumber); }
    void removeFileClass(int32_t classNumber) override { m_editor->removeFileClass(classNumber); }
    /// The report follows the query: it is generated again with the new row.
    void insertRow(int32_t kind, const ItemRef& name, bool first) override;
    bool nextUsedFileClass(int32_t& iterator, int32_t& classNumber) override;
    bool currentRow(RowTableSource& reader) override;
    bool moveToFieldRow(bool forward) override { return m_editor->moveToFieldRow(forward); }
    bool currentRowName(ItemRef& name) override { return m_editor->currentRowName(name); }
    void setCurrentRowName(const ItemRef& name) override { m_editor->setCurrentRowName(name); }
    void takeSnapshot() override { m_editor->takeSnapshot(); }
    void restoreSnapshot() override { m_editor->restoreSnapshot(); }

    // SearchLineHost
    WindowObject& partWindow() override { return *this; }
    void headingCommand(bool shift) override;
    /// The add-fields pane in its add (0) or row (1) form.
    bool openDesignPane(int32_t pane, int32_t mode) override;
    /// The row-limit pane opens, and writes the limit itself when it is accepted: nothing is written here.
    int32_t askSettingsNumber(double& number) override;

    // WindowObject
    void defaultEventAction(Event& event, EventSlot& slot) override;
    void doCommand(int32_t command, int32_t first, int32_t second) override;
    void notify(int32_t code, int32_t a, int32_t b) override;

private:
    std::unique_ptr<SearchLineEditor> m_editor;
};

}  // namespace pardo
