#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "runtime/shell/objects/ScreenObject.h"
#include "runtime/shell/objects/WindowBands.h"

namespace pardo {

class AppEvent;

/// A key with Alt goes to the object that takes it, as a code-34 event in the slot, unless the window is disabled.
void keyForChild(WindowObject& window, ScreenObject& object, AppEvent& event, EventSlot& slot);

/// A runtime window: the screen object that a native window shows, with its children (fields and containers) in
/// order; later children lie above earlier ones. It turns application events into user-interface events aimed at
/// the right object, moves the focus with Tab, finds the object under a point and passes notifications on.
class WindowObject : public ScreenObject {
public:
    explicit WindowObject(int32_t windowId, int32_t kind = 0, const ScreenRect& rect = {});
    ~WindowObject() override;

    int32_t windowId() const { return m_windowId; }
    bool isContainer() const override { return true; }
    WindowObject* window() override { return this; }
    /// A window that has a native window shows all of its client area.
    ScreenRect visibleRect() const override;

    /// Takes ownership; inserts before `before`, else at the end.
    ScreenObject& insertChild(std::unique_ptr<ScreenObject> child, ScreenObject* before = nullptr);
    /// Takes the child out of the list and gives it back; the window's references to it are cleared.
    std::unique_ptr<ScreenObject> unlinkChild(ScreenObject& child);
    /// Puts the new child where the old one was; whatever referred to the old one (the current child, the buttons,
    /// the current field and the focus) refers to the new one, which opens when the old one was open. Gives the old
    /// child back.
    std::unique_ptr<ScreenObject> replaceChild(std::unique_ptr<ScreenObject> child, ScreenObject& old);

    // The buttons that Return and Escape press.
    ScreenObject* defaultButton() const { return m_defaultButton.get(); }
    ScreenObject* cancelButton() const { return m_cancelButton.get(); }
    /// The default button that the window's definition marks, set together with the default button.
    ScreenObject* declaredDefaultButton() const { return m_declaredDefault.get(); }
    void setDefaultButton(ScreenObject* button, bool declared);
    void setCancelButton(ScreenObject* button) { m_cancelButton = handleOf(button); }
    const std::vector<std::unique_ptr<ScreenObject>>& children() const { return m_children; }
    /// Depth first: a child with the number, else the first found inside a container child, before the next
    /// sibling. None when nothing has it, unless it is required: that is the fatal error 1210.
    ScreenObject* findChild(int32_t number, bool required = false) const;
    bool hasChildWithId(int32_t number) const;
    /// The number by which the application's events name a child of the window, and the child that such a number
    /// names: its own number here, which windows whose fields a class numbers translate.
    virtual int32_t eventFieldNumber(const ScreenObject& child) const { return child.number(); }
    virtual ScreenObject* childByEventNumber(int32_t number) const { return findChild(number); }
    /// A number that names no child may name a column of a grid: the grid that shows it. Null when no grid of the
    /// window has such a column.
    virtual ScreenObject* gridWithColumn(int32_t /*number*/) const { return nullptr; }
    /// Moves field `number` to just after the width of its label's text; the label (number + 900) takes that width.
    void placeAfterLabel(int32_t number);
    /// Makes the child current: it lies on top of its siblings, and a shown window scrolls its main pane to show it.
    /// The window becomes current in its parent the same way.
    virtual void setCurrentChild(ScreenObject* child);
    ScreenObject* currentChild() const { return frontChild(); }
    /// Every child takes the window's disabled state.
    void enabledChanged() override;
    void visibilityChanged(bool shown) override;
    /// The child tested first for hits.
    ScreenObject* frontChild() const { return m_frontChild.get(); }
    void setFrontChild(ScreenObject* child);
    /// Changes that wait to be painted; the upkeep after events paints them.
    bool hasPendingUpdates() const { return m_pendingUpdates; }
    void markPendingUpdates() { m_pendingUpdates = true; }
    virtual void doPendingUpdates();
    /// The window sets the cursor itself; moves leave it alone.
    bool keepsCursor() const { return m_keepCursor; }
    void setKeepsCursor(bool on) { m_keepCursor = on; }
    bool closesWhenDeactivated() const { return m_closeWhenDeactivated; }
    void setClosesWhenDeactivated(bool on) { m_closeWhenDeactivated = on; }

    /// The bands of the window's own bars along its edges; made on first use.
    WindowBands& bands();
    /// Null while the window has none.
    const WindowBands* bandsIfAny() const { return m_bands.get(); }
    /// The content is what the bands leave of the client area.
    ScreenRect contentRectOf(const ScreenRect& rect) const override;
    /// The children lie below the bands along the top edge.
    ScreenPoint contentShift() const override;
    void rectChanged(const ScreenRect& rect, const ScreenRect& content) override;
    /// Paints the window's own parts and then its bands.
    void paintInPath(const PaneView& view, const ScreenRect& clip, bool frameOnly) override;

    /// Takes the new size, keeping the smallest that a window may have; the children move and stretch with the
    /// right and bottom edges as their float flags ask.
    virtual void resize(int width, int height);
    /// Moves and stretches the children after the window's edges moved by (dx, dy).
    void floatChildren(int dx, int dy);
    /// Opens the window and each child.
    void open() override;
    /// Paints the children through the path, the front child last, where they meet the clip.
    void paintPane(const PaneView& view, const ScreenRect& clip) override;
    void paintPendingChildren() override;
    /// What the pane of a view of this window adds to its children's coordinates to put them on screen.
    ScreenPoint childOffset(const PaneView& view) const;
    void close(bool flag) override;
    void closeAsOwner() override { close(false); }
    /// Paints the children that meet the area.
    void paintChildren(const ScreenRect& area);
    /// Draws a two-pixel frame three pixels outside the object (inside the window's content for the window itself)
    /// where it meets `area`.
    virtual void drawFrameAround(ScreenObject& object, const ScreenRect& area);
    /// The mouse rests over a child that gives no help of its own (main-window client coordinates): the window may
    /// show help for it.
    virtual void childMouseOver(ScreenObject& /*child*/, ScreenPoint /*point*/) {}
    /// The user changed the text of a field of the window that shows no item, such as a text box of a template, by
    /// a key, a paste or a cut; the field holds the new text already.
    virtual void childTextEdited(ScreenObject& /*child*/) {}
    /// The undo records of a finished method of this window, oldest first, handed over to be replayed when the
    /// window closes. A window that keeps none answers false, and the method replays them at once.
    virtual bool holdUndoLog(std::vector<std::function<void()>>& /*log*/) { return false; }

    void processEvent(Event& event, EventSlot& slot) override;
    /// Navigation from a child: Tab, Shift-Tab and their outward forms move the focus to the next or previous object
    /// that takes it, leaving the window for its parent's where they go outward.
    void childEvent(ScreenObject* child, Event& event, EventSlot& slot) override {
        processNavigation(child, event, slot);
    }
    void processNavigation(ScreenObject* from, Event& event, EventSlot& slot);
    void defaultEventAction(Event& event, EventSlot& slot) override;
    void notify(int32_t code, int32_t a, int32_t b) override;
    ScreenObject* findAccelerator(KeyCode key) override;
    ScreenObject* objectAt(ScreenPoint point, HitMode mode) override;
    ScreenObject* findFocusable(bool enterable, bool backward) override;
    bool wantsEvent(int32_t code) const override;

    /// Scrolls the main pane, by whole units, so that the child shows; of a wide child only the start.
    void scrollIntoView(const ScreenObject& child);

    /// Notification codes that windows act on.
    static constexpr int32_t kActivationChanged = 6;
    static constexpr int32_t kColoursChanged = 38;

private:
    void handleAppEvent(AppEvent& event, EventSlot& slot);
    void handlePress(AppEvent& event, EventSlot& slot);
    void handleMove(AppEvent& event, EventSlot& slot);
    void handleHelpPress(AppEvent& event, EventSlot& slot);
    void handleKey(AppEvent& event, EventSlot& slot);
    void handleResize(AppEvent& event, EventSlot& slot);
    bool isOwnWindow(const AppEvent& event) const;
    bool contextPress(AppEvent& event, EventSlot& slot);

    int32_t m_windowId;
    std::vector<std::unique_ptr<ScreenObject>> m_children;
    std::unique_ptr<WindowBands> m_bands;
    Handle<ScreenObject> m_frontChild;
    Handle<ScreenObject> m_defaultButton;
    Handle<ScreenObject> m_cancelButton;
    Handle<ScreenObject> m_declaredDefault;
    bool m_closeWhenDeactivated = false;
    bool m_pendingUpdates = false;
    bool m_keepCursor = false;
};

}  // namespace pardo
