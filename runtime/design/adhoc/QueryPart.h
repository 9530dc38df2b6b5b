#pragma once

#include <cstdint>
#include <memory>

#include "runtime/builtin/searchlines/SearchLineEditor.h"
#include "runtime/design/adhoc/LineEditorPart.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class Library;
class QueryTextField;
enum class KeyNumber : uint8_t;

/// The frame's view of the query (part 7101): the line editor of the query class fills it, and its row operations
/// are the line editor's. Clicks on the view buttons go to the frame. A query of a document bound to an SQL session
/// keeps its calculations as SQL text. The query's own fields edit the rows: Return in the rows edits the current
/// one and a character typed there types over it; in the row's entry field the arrows move
/// to the row above or below and Return goes back to the list; an edit begun by typing over the row keeps a copy of
/// its text, which the restoring button puts back.
class QueryPart final : public LineEditorPart, public SearchLineHost {
public:
    static constexpr int32_t kPartNumber = 1;

    QueryPart(Library& library, ClassNumber queryClass, const ScreenRect& rect, bool sqlText);
    ~QueryPart() override;

    SearchLineEditor& editor() { return *m_editor; }
    /// Writes the line being edited back; with `write` the library writes the class.
    void finishEdit(bool write);
    /// Shows the rows again after the class data changed under the editor.
    void refresh();

    // LineEditorPart
    SearchLineEditor& lineEditor() override { return *m_editor; }
    /// The report follows the query: it is generated again with the new row.
    void insertRow(int32_t kind, const ItemRef& name, bool first) override;

    // SearchLineHost
    WindowObject& partWindow() override { return *this; }
    void headingCommand(bool shift) override;
    std::optional<bool> textCalculations() const override { return m_sqlText; }
    /// The add-fields pane in its add (0) or row (1) form.
    bool openDesignPane(int32_t pane, int32_t mode) override;
    /// The row-limit pane opens, and writes the limit itself when it is accepted: nothing is written here.
    int32_t askSettingsNumber(double& number) override;
    /// The query's own fields in place of the template's: the row's entry field and the operator button.
    std::unique_ptr<ScreenObject> makeControl(int32_t control, const ControlFieldRequest& request) override;

    // EditorPartWindow
    /// A row chosen in the rows list becomes the row edited; the gap leaves none edited.
    void rowChosen() override;
    /// As the heading strip's: the frame shows its next view, with Shift the one before.
    void rowsHeadingDoubleClicked(bool shift) override { headingCommand(shift); }
    /// The operator button drops the editor's operator menu.
    bool prepareMenu(int32_t control, MenuRef& menu) override;

    // WindowObject
    void defaultEventAction(Event& event, EventSlot& slot) override;
    void doCommand(int32_t command, int32_t first, int32_t second) override;
    void childEvent(ScreenObject* child, Event& event, EventSlot& slot) override;

private:
    QueryTextField& textField();
    /// What a key of the row's entry field does in the query; false for a key it leaves to the field.
    bool moveFromField(KeyNumber key);
    /// Return or a typed character in the rows: the current row is edited, a character typing over its text.
    bool editFromRows(KeyCode key);
    void beginOrEndEdit(const WindowAction& action);

    /// Read while the editor is made: it comes first.
    bool m_sqlText;
    std::unique_ptr<SearchLineEditor> m_editor;
};

}  // namespace pardo
