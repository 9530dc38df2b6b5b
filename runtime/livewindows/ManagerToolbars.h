#pragma once

#include "runtime/notation/live/LiveToolbars.h"
#include "runtime/shell/toolbars/ToolbarHost.h"

#include <memory>

namespace pardo {

class ScreenObject;
class Toolbar;
class ToolbarWindow;

namespace paths {
class NotationItem;
}

/// The help line of the program's toolbar controls: the help text of the method that a control runs.
class ToolbarHelpLine final : public ToolbarHelp {
public:
    void showMethodHelp(const ClassRef& owner, int32_t method, int wanted) override;
    void clearHelp() override;
};

/// The notation's item for the object of a toolbar's control in a dock, a floating frame or a window instance's
/// toolbar band, as the mouse functions find it under the pointer; null for an object that is none.
std::unique_ptr<paths::NotationItem> toolbarControlItemOf(ScreenObject* object);

/// The docks, floating frames and toolbars of the program's toolbar manager as the notation reaches them. A place is
/// found again among the manager's windows on every request: a frame that has closed is never followed.
class ManagerToolbars final : public paths::LiveToolbars {
public:
    const void* dock(int32_t position) const override;
    std::optional<bool> dockSetting(int32_t position, int16_t property) const override;
    bool setDockSetting(int32_t position, int16_t property, bool on) override;
    int32_t toolbarStyle() const override;
    bool canSetToolbarStyle() const override;
    bool setToolbarStyle(int32_t style) override;

    bool holds(const paths::ToolbarPlace& place) const override { return toolbarAt(place) != nullptr; }
    paths::ToolbarPlace toolbarNamed(std::string_view name) const override;
    int32_t toolbarAfter(const void* container, int32_t after) const override;
    std::string toolbarName(const paths::ToolbarPlace& place) const override;
    ClassRef toolbarOrigin(const paths::ToolbarPlace& place) const override;
    bool toolbarAttribute(const paths::ToolbarPlace& place, int16_t property, Value& result) const override;
    std::optional<bool> setToolbarAttribute(const paths::ToolbarPlace& place, int16_t property,
                                            const Value& value) override;

    int32_t controlNamed(const paths::ToolbarPlace& place, std::string_view name) const override;
    bool hasControl(const paths::ToolbarPlace& place, int32_t control) const override;
    int32_t controlAfter(const paths::ToolbarPlace& place, int32_t after) const override;
    int32_t controlCount(const paths::ToolbarPlace& place) const override;
    std::string controlName(const paths::ToolbarPlace& place, int32_t control) const override;
    bool controlAttribute(const paths::ToolbarPlace& place, int32_t control, int16_t property,
                          Value& result) const override;
    std::optional<bool> setControlAttribute(const paths::ToolbarPlace& place, int32_t control, int16_t property,
                                            const Value& value) override;
    bool canSetControlAttribute(const paths::ToolbarPlace& place, int32_t control, int16_t property) const override;

private:
    friend std::unique_ptr<paths::NotationItem> toolbarControlItemOf(ScreenObject* object);

    /// The manager's window that the container names; null when it has none such any more.
    static ToolbarWindow* containerOf(const void* container);
    /// The window that holds the place: one of the manager's, or the band of the open window whose serial number
    /// the place keeps; null when it has gone.
    static ToolbarWindow* containerOf(const paths::ToolbarPlace& place);
    static bool bandAttribute(const paths::ToolbarPlace& place, Toolbar& toolbar, int16_t property, Value& result);
    static std::optional<bool> setBandAttribute(const paths::ToolbarPlace& place, Toolbar& toolbar, int16_t property,
                                                bool on);
    static Toolbar* toolbarAt(const paths::ToolbarPlace& place);
};

}  // namespace pardo
