#pragma once

#include <cstdint>
#include <memory>

#include "runtime/design/adhoc/EditorPartWindow.h"
#include "runtime/design/adhoc/EditorViews.h"
#include "runtime/design/adhoc/Templates.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

class EditorLayoutPart;
class EditorOutputPart;
class QueryPart;
class TempLibraryFile;

/// The design window of an ad hoc report document (window 7000): the query, the report's layout and the report's
/// output, one view at a time in one native window. The document is a working copy with two classes of its own, the
/// query (a row table, text 22006) and the report (text 22007), which the frame makes when the document lacks them;
/// the frame saves, reverts and prints it, and runs its report into the output view. The frame owns the document:
/// it closes with the window.
class ClassEditorFrame final : public EditorPartWindow, public TemplateFrame {
public:
    static constexpr int32_t kWindowId = 7000;
    static constexpr int32_t kTemplate = 2205;
    /// The standard placement of a new frame.
    static constexpr int kPlacement = 15;
    /// The frame's menus on the bar while it is in front: its views, and the lines of its query.
    static constexpr int32_t kViewMenu = 7100;
    static constexpr int32_t kLinesMenu = 7200;

    /// Opens a frame on the document, which it takes. 0, or the library's error, with no frame left open.
    static int16_t openOn(std::unique_ptr<TempLibraryFile> document, bool changed, ClassEditorFrame** made = nullptr);
    ~ClassEditorFrame() override;

    TempLibraryFile& document() { return *m_document; }
    editor_view::View currentView() const { return m_currentView; }
    ClassNumber queryClass() const { return m_queryClass; }
    ClassNumber reportClass() const { return m_reportClass; }
    QueryPart* queryPart() const { return m_queryPart; }
    EditorLayoutPart* layoutPart() const { return m_layoutPart; }
    EditorOutputPart* outputPart() const { return m_outputPart; }
    /// The command under which the frame stands in the window list, 0 while it is not listed.
    int32_t windowListCommand() const { return m_windowListCommand; }
    void setWindowListCommand(int32_t command) { m_windowListCommand = command; }

    void showView(editor_view::View view);
    /// Ends the parts' edits; with `write` the parts write their classes into the library.
    void commitEdits(bool write, bool clearSelection);
    /// Whether the document has changes that are not saved; a class marked changed counts.
    bool isChanged();
    void setChanged(bool changed);
    /// The document is in data-file mode: its records come from the runtime's data files.
    bool isDataFileDocument() const;
    void updateTitle();
    /// Builds the report class from the query again. A report too wide for every field is noted for the add-fields
    /// pane; an error is shown and undoes the regeneration.
    void regenerateReport() override;
    void refreshParts();
    /// Gives the items of the frame's menu their states as it opens; each item calls the frame. Other menus are
    /// left as they are.
    void prepareMenu(MenuRef& menu);
    using EditorPartWindow::prepareMenu;
    /// Both of the frame's menus, while they are on the bar.
    void prepareMenus();
    /// The save question of a changed document: Yes saves, No lets the changes go, Cancel (unless `yesNoOnly`)
    /// keeps the frame open. True when the frame may close: asks nothing of an unchanged document, and a save that
    /// failed or whose file was not chosen keeps it open.
    bool confirmSave(bool yesNoOnly);

    // EditorPartWindow: the row operations go to the query part.
    void addFileClass(int32_t classNumber) override;
    void insertRow(int32_t kind, const ItemRef& name, bool first) override;
    void removeFileClass(int32_t classNumber) override;
    bool nextUsedFileClass(int32_t& iterator, int32_t& classNumber) override;
    bool currentRow(RowTableSource& reader) override;
    void takeSnapshot() override;
    void restoreSnapshot() override;

    // WindowObject
    void doCommand(int32_t command, int32_t first, int32_t second) override;
    void defaultEventAction(Event& event, EventSlot& slot) override;
    void notify(int32_t code, int32_t a, int32_t b) override;
    void windowClosing() override;
    /// The parts follow the frame's size.
    void resize(int width, int height) override;

    /// Whether the report generator left fields out since the add-fields pane last looked.
    static bool fieldsLeftOut();
    static void setFieldsLeftOut(bool on);

private:
    explicit ClassEditorFrame(std::unique_ptr<TempLibraryFile> document);
    int16_t build(bool changed);
    void placeFrame();
    /// Every part takes the client area.
    void fitParts();
    /// The class of the document named by the text, made with the kind when it is missing or of another kind.
    int16_t ensureClass(TextId name, LibraryClassKind kind, ClassNumber& number, bool& made);
    void runToOutput(int32_t command, int32_t first, int32_t second);
    /// Builds the SELECT statement of the document's query and shows it in its own window; 0 or an error.
    int16_t showQueryStatement();
    void print(int32_t command, int32_t first, int32_t second);
    /// Without a data file open, the command runs again once application command 52 has opened one; true then.
    bool deferUntilDataFileOpens(int32_t command, int32_t first, int32_t second);
    /// 0 once saved, kSaveDeclined when no file was chosen, else the library's error.
    int16_t save(bool asNew);
    void revert();
    /// The frame, or the report window of its output view, is the front window: the frame is active.
    bool isInFront() const;
    /// Becomes active or inactive as the front window says, when it is not already.
    void followActivation();
    void activeChanged(bool active);
    /// The frame's menus join the bar as it comes to the front and leave it as it goes.
    void installMenus(bool on);
    void placeMenus();
    /// Every item of the menu and of its cascades calls the frame.
    void callFrameFrom(MenuRef& menu);
    void stepView(bool backwards);
    /// What the user does in the query part's own controls (its rows, entry field and buttons) comes to the frame,
    /// whose native window the part shares; the part handles it.
    bool isQueryControlEvent(const Event& event) const;

    std::unique_ptr<TempLibraryFile> m_document;
    editor_view::View m_currentView = editor_view::kNone;
    ClassNumber m_queryClass = 0;
    ClassNumber m_reportClass = 0;
    QueryPart* m_queryPart = nullptr;
    EditorLayoutPart* m_layoutPart = nullptr;
    EditorOutputPart* m_outputPart = nullptr;
    bool m_changed = false;
    /// Set while the frame is built and once the save question was answered: closing then asks nothing.
    bool m_quiet = true;
    bool m_active = false;
    int32_t m_windowListCommand = 0;
    MenuRef m_viewMenu;
    MenuRef m_linesMenu;
};

}  // namespace pardo
