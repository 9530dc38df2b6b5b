#pragma once

#include <array>
#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/foundation/core/Handle.h"

namespace pardo {

class WindowLayoutView;

/// Window 403: a window class as a whole, its title, frame kind, frame options, scroll bars and further window
/// settings. The class takes them when the window closes with OK; the choices that a frame kind leaves no room for
/// are disabled and not stored.
class WindowClassPropertiesWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 403;
    enum Control : int32_t {
        kTitle = 10,
        kFrameKind0 = 37,
        kFrameKind4 = 41,
        kSetting1 = 51,
        kSetting2 = 52,
        kSetting3 = 53,
        kNotSetting6 = 54,
        kStyleBit12 = 55,
        kStyleBit13 = 56,
        kStyleBit8 = 61,
        kStyleBit9 = 62,
        kStyleBit10 = 63,
        kStyleBit14 = 64,
        kHorizontalScroll = 65,
        kVerticalScroll = 66,
        kStyleBit11 = 67,
        kMenuBar = 68,
        kStatusLine = 69,
        kToolbar = 70,
        kLargeButtons = 71,
        kInches = 80,
        kCentimetres = 81,
    };

    WindowClassPropertiesWindow(const BuiltInWindowRow& row, Library* library, WindowLayoutView& view);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void updateControls() override;

private:
    int frameKind() const;
    /// The toolbar's edge as the list chooses it: 0 none, 1 to 4 top, bottom, left and right.
    int32_t toolbarLevel() const;
    void store();
    /// The menu bar, the status line and the toolbar as the controls give them, into the class's options; true when
    /// any of them changed.
    bool storeWindowParts(ItemList& items);

    Handle<ScreenObject> m_view;
};

/// Opens the class properties over a window view; null where no window can be made.
WindowClassPropertiesWindow* openClassProperties(WindowLayoutView& view);

}  // namespace pardo
