#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/library/LibraryClass.h"

namespace pardo::paths {

/// A toolbar as items keep it: the window that holds it, which they compare but never follow, and its number there.
/// A toolbar in an open window's own band also keeps the serial number of that window, so that it is never found in
/// a later window that took the place of the first.
struct ToolbarPlace {
    const void* container = nullptr;
    int32_t number = 0;
    /// 0 for a toolbar in a dock or a floating frame.
    uint32_t window = 0;

    bool inWindowBand() const { return window != 0; }

    bool operator==(const ToolbarPlace&) const = default;
};

/// The docks along the main window, the floating frames and the toolbars in them, which a layer above the notation
/// provides; without it there are none. Every operation on a place first finds the container among those that exist
/// and the toolbar in it by number, so a place whose toolbar has gone answers as none. Attributes are named by the
/// property numbers of the notation; a read answers false, and a setting none, for one that the object lacks.
class LiveToolbars {
public:
    virtual ~LiveToolbars() = default;

    /// The dock at a position 1 to 4; null for none.
    virtual const void* dock(int32_t /*position*/) const { return nullptr; }
    /// A dock's visibility (446), whether it takes toolbars (210) and large buttons (212).
    virtual std::optional<bool> dockSetting(int32_t /*position*/, int16_t /*property*/) const { return std::nullopt; }
    virtual bool setDockSetting(int32_t /*position*/, int16_t /*property*/, bool /*on*/) { return false; }
    /// The toolbar style: 0 the classic look, 1 and 2 the flat ones.
    virtual int32_t toolbarStyle() const { return 0; }
    /// Whether the style may change now: in the new look, while no dock, floating frame or front window shows.
    virtual bool canSetToolbarStyle() const { return false; }
    /// False, and the style as it was, when it may not change now or the style is none of 0 to 2.
    virtual bool setToolbarStyle(int32_t /*style*/) { return false; }

    /// Whether the container holds a toolbar of the number.
    virtual bool holds(const ToolbarPlace& /*place*/) const { return false; }
    /// The toolbar of that name wherever it lies: in a dock or floating in a frame of its own; an empty place for
    /// none.
    virtual ToolbarPlace toolbarNamed(std::string_view /*name*/) const { return {}; }
    /// The toolbar after `after` in the container, the first for 0; 0 past the last.
    virtual int32_t toolbarAfter(const void* /*container*/, int32_t /*after*/) const { return 0; }
    virtual std::string toolbarName(const ToolbarPlace& /*place*/) const { return {}; }
    /// The class whose description the toolbar was installed from.
    virtual ClassRef toolbarOrigin(const ToolbarPlace& /*place*/) const { return {}; }
    /// Floatable (231), floating (232), the container's position (233), tooltips (235), visible (446); of a toolbar
    /// in a window's band, large buttons (212) and tooltips.
    virtual bool toolbarAttribute(const ToolbarPlace& /*place*/, int16_t /*property*/, Value& /*result*/) const {
        return false;
    }
    virtual std::optional<bool> setToolbarAttribute(const ToolbarPlace& /*place*/, int16_t /*property*/,
                                                    const Value& /*value*/) {
        return std::nullopt;
    }

    /// The toolbar's control of that name, from 1; 0 for none.
    virtual int32_t controlNamed(const ToolbarPlace& /*place*/, std::string_view /*name*/) const { return 0; }
    /// Whether the toolbar has a control of the number.
    virtual bool hasControl(const ToolbarPlace& /*place*/, int32_t /*control*/) const { return false; }
    /// The control after `after` that is no separator, the first for 0; 0 past the last.
    virtual int32_t controlAfter(const ToolbarPlace& /*place*/, int32_t /*after*/) const { return 0; }
    virtual int32_t controlCount(const ToolbarPlace& /*place*/) const { return 0; }
    virtual std::string controlName(const ToolbarPlace& /*place*/, int32_t /*control*/) const { return {}; }
    /// The attributes of a control: 250 to 257, 262, 506 and 622.
    virtual bool controlAttribute(const ToolbarPlace& /*place*/, int32_t /*control*/, int16_t /*property*/,
                                  Value& /*result*/) const {
        return false;
    }
    /// Sets a control's attribute; control 0 with 506 enables or disables every control of the toolbar.
    virtual std::optional<bool> setControlAttribute(const ToolbarPlace& /*place*/, int32_t /*control*/,
                                                    int16_t /*property*/, const Value& /*value*/) {
        return std::nullopt;
    }
    /// Whether a control's attribute can be set.
    virtual bool canSetControlAttribute(const ToolbarPlace& /*place*/, int32_t /*control*/,
                                        int16_t /*property*/) const {
        return false;
    }
};

inline LiveToolbars& liveToolbars() {
    return Service<LiveToolbars>::get();
}

}  // namespace pardo::paths
