#pragma once

#include <cstdint>

#include "runtime/design/adhoc/EditorPartWindow.h"
#include "runtime/design/layout/LayoutView.h"
#include "runtime/foundation/core/Handle.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class Library;
class ReportLayoutView;
class ReportWindow;
struct WindowAction;

/// The frame's view of the report's layout (part 7102): the report layout view of the document's report class,
/// under the view buttons. The row operations are not its own: it ignores them.
class EditorLayoutPart final : public EditorPartWindow, public ToolButtons {
public:
    static constexpr int32_t kWindowId = 7102;
    static constexpr int32_t kPartNumber = 2;
    static constexpr int32_t kTemplate = 2211;
    enum MenuButton : int32_t { kDesignMenuButton = 31, kTextMenuButton = 32 };
    /// Opens the colour map of the report's library, from the part's text menu.
    static constexpr int32_t kColourMap = 7691;

    EditorLayoutPart(Library& reportLibrary, ClassNumber reportClass, const ItemScope& queryScope,
                     const ScreenRect& rect);

    ReportLayoutView& view() { return *m_view; }
    /// The part takes the frame's client area; the view fills it under the buttons.
    void fitTo(const ScreenRect& area);
    /// The view loads the class's settings and items again.
    void refreshView();
    /// Ends the edit of the current item (cleared first with `clearSelection`) and keeps the view's settings in the
    /// class; with `write` the library writes it.
    void commitEdit(bool write, bool clearSelection);
    /// Before a revert (true) the view lets go of the class's items; after it (false) it takes them afresh.
    void prepareRevert(bool before);

    /// A click on one of its menu buttons drops that menu of the view: true when the action was one.
    bool dropsMenu(const WindowAction& action);
    /// An event aimed at the view, or one that reaches the frame while the view is the current field (a key, an
    /// item of the Edit menu), goes to the view as the window it is in: true when the view took it.
    bool passesToView(Event& event, EventSlot& slot);
    /// A press on a tool button chooses the view's tool, one on the standard sections button adds them: true when
    /// the action was one.
    bool pressesTool(const WindowAction& action);
    /// Its tool buttons (300 to 307) stand for the view's palette; the standard sections button adds those.
    void showTool(DesignTool tool) override;
    void setButtonOn(int32_t id) { setButton(id, true); }
    void setButtonOff(int32_t id) { setButton(id, false); }

    void defaultEventAction(Event& event, EventSlot& slot) override;
    void doCommand(int32_t command, int32_t first, int32_t second) override;
    void notify(int32_t code, int32_t a, int32_t b) override;
    void takeSnapshot() override;
    void restoreSnapshot() override;

private:
    /// Drops the view's menu under its button (31 the design menu, 32 the text menu) and runs the item chosen.
    void dropMenu(int32_t button);
    /// The child control with the id shows checked or not; nothing when there is none.
    void setButton(int32_t id, bool on);
    /// The text menu ends with the part's own items, which the part runs.
    void addOwnTextItems(MenuRef& menu);
    /// The report's colours change there: the report counts as changed.
    void openColourMap();

    Library& m_reportLibrary;
    ClassNumber m_reportClass;
    ItemScope m_queryScope;
    ReportLayoutView* m_view = nullptr;
};

/// The frame's view of the report's output (part 7103): its control 1 is the report target, the place where the
/// report run to the screen shows. The report window of the last run stays the part's until it closes.
class EditorOutputPart final : public WindowObject {
public:
    static constexpr int32_t kWindowId = 7103;
    static constexpr int32_t kPartNumber = 3;
    static constexpr int32_t kTemplate = 2212;
    static constexpr int32_t kTarget = 1;

    explicit EditorOutputPart(const ScreenRect& rect);

    /// Child 1, the place where the report run to the screen shows.
    ScreenObject* reportTarget() const { return findChild(kTarget); }
    /// The part shows a report that was run since and has not been closed.
    bool reportIsCurrent() const;
    ReportWindow* report() const;
    /// The report of the run that began after the window serial: its window takes the target's place.
    void showReportAfter(uint32_t serial);
    /// Closes the windows of the earlier runs, before the report runs again.
    void closeOtherReports();
    /// While the report runs its buttons cannot be pressed.
    void setButtonsDisabled(bool disabled);
    /// Places the report window over the target, where the frame shows it.
    void placeReport();
    /// The part takes the frame's client area; the target fills it under the buttons.
    void fitTo(const ScreenRect& area);

    void defaultEventAction(Event& event, EventSlot& slot) override;

private:
    Handle<ScreenObject> m_report;
};

}  // namespace pardo
