#pragma once

#include <memory>
#include <vector>

#include "runtime/shell/objects/ScreenObject.h"
#include "runtime/shell/toolbars/ToolbarManager.h"

namespace pardo {

class ToolbarObject;
class WindowObject;

/// A window's toolbar band (object kind 32647, number 31997): the toolbar that the window's class describes, along
/// one edge of the window inside its menu bar and status bar. The band is a container of one toolbar of its own,
/// apart from the docks of the main window; its controls run through the window's events: a command reaches the
/// window's methods before it runs, and a method runs after what the method queue already holds. The toolbar is an
/// object of the band, with the controls as its children, as in a dock; the band takes the presses on them.
class ToolbarBand final : public ScreenObject {
public:
    static constexpr int32_t kObjectKind = 32647;
    static constexpr int32_t kObjectNumber = 31997;
    /// The sub-kind of a window's own toolbar.
    static constexpr int32_t kToolbarSubKind = 31996;

    /// The band of the class's toolbar along `position` (top, bottom, left or right); null when the class describes
    /// no toolbar or the position is none of those.
    static std::unique_ptr<ToolbarBand> ofClass(Library& library, ClassNumber number, ToolbarPosition position,
                                                bool largeButtons);
    /// The band in which the toolbar editor shows the items of the class's toolbar in design, along the top.
    static std::unique_ptr<ToolbarBand> forDesign(std::string title, ClassRef origin,
                                                  const std::vector<ToolbarItem>& items);
    /// The toolbar band of the window; null when it has none.
    static ToolbarBand* of(const WindowObject& window);

    Toolbar& toolbar() { return *m_container.toolbars().front(); }
    ToolbarPosition position() const { return m_container.position(); }
    /// The room the band takes across its edge: its height along the top or bottom, its width along a side.
    int bandSize() const { return m_container.bandSize(); }
    bool largeButtons() const { return m_container.largeButtons(); }
    /// Moves the band to another edge (top, bottom, left or right); its toolbar is sized for it.
    void setPosition(ToolbarPosition position);
    /// Switches the toolbar's buttons between the large and the usual size and sizes it again; false when they
    /// already were so. The window gives the band its new size.
    bool setLargeButtons(bool large);
    /// The control under a point of the window's client area: its item, from 1; 0 for none.
    int itemAt(ScreenPoint point);
    /// The control of item `index` was used: a command goes to the window as its event, a method is kept and its
    /// run queued behind the method queue's events. Nothing for a control without an action, or a command that the
    /// menus mark unavailable.
    void runControl(int index);
    /// The pointer moved to a point of the window's client area: the control under it becomes the hot control,
    /// and leaving the band lets go of a hot control of its own.
    void hover(ScreenPoint point);
    /// Drops the lines of the combo box of item `index` below it.
    void openDropDown(int index);

    /// Switches the toolbar's tooltips; the band joins or leaves those whose tooltips show.
    void setTooltips(bool on);
    /// The bands open now whose toolbars show tooltips, in the order they were made.
    static const std::vector<ToolbarBand*>& withTooltips();
    /// The control under a point of the main window's client area, for its tooltip; 0 for none. The band's
    /// container then lies where the band shows, in those coordinates, so that the tooltip is placed by it.
    int tooltipControlAt(ScreenPoint inMainClient);

    /// The tooltip timer also runs on the band's window.
    void setNativeWindow(NativeWindow* window) override;
    /// The toolbar's object, made again whenever the toolbar's items, size or look or the band's place changed
    /// since it was made; its controls lie where they show in the band's window.
    ToolbarObject& toolbarObject();
    /// Presses, and the pointer's moves, are the band's own; other hit tests find the control under the point.
    ScreenObject* objectAt(ScreenPoint point, HitMode mode) override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;
    /// A press on a control runs it when it is let go over the same control. In design, a press selects the item
    /// under the pointer and drags it.
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;
    /// The queued run of the kept method.
    void processEvent(Event& event, EventSlot& slot) override;
    bool belongsToLibrary(const Library& library) const override;

    ~ToolbarBand() override;
    ToolbarBand(const ToolbarBand&) = delete;
    ToolbarBand& operator=(const ToolbarBand&) = delete;

    /// Puts the band's container where the band shows in the main window's client area, for what works in those
    /// coordinates: drags, drop-downs and tooltips. False while the band shows in no window.
    bool placeContainer();

private:
    ToolbarBand(ToolbarPosition position, std::unique_ptr<Toolbar> toolbar, bool largeButtons);
    void pressInDesign(ScreenPoint point);

    /// What the toolbar's object was made from: it is made again when any of this differs.
    struct ObjectSource {
        uint64_t itemChanges = 0;
        ScreenRect toolbar;
        ScreenPoint origin;
        ToolbarPosition position = ToolbarPosition::Top;
        bool design = false;
        bool flat = false;
        bool operator==(const ObjectSource&) const = default;
    };
    ObjectSource objectSource();

    ToolbarWindow m_container;
    std::unique_ptr<ToolbarObject> m_object;
    ObjectSource m_objectSource;
    int m_pressed = 0;
    std::optional<ToolbarAction> m_pending;
    int m_pendingControl = 0;
};

}  // namespace pardo
