#pragma once

#include <string>

#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/toolbars/ToolbarManager.h"

namespace pardo {

/// The window object of a dock, a floating frame or the tooltip window: it draws the toolbars that the window holds
/// in the look of 13.241's rules, with raised buttons, etched separators, grips and combo boxes, and the tooltip
/// with its text.
class ToolbarWindowObject final : public WindowObject {
public:
    /// The window id of every toolbar window.
    static constexpr int32_t kToolbarWindowId = 32347;

    ToolbarWindowObject(const ToolbarWindow& window, std::string tooltip, int captionHeight);
    void paint(const ScreenRect& area) override;

private:
    void paintDockEdges(NativeDrawing& drawing, const ScreenRect& client) const;
    void paintToolbar(NativeDrawing& drawing, Toolbar& toolbar, const ScreenRect& client) const;
    void paintTooltip(NativeDrawing& drawing, const ScreenRect& client) const;
    void paintCaption(NativeDrawing& drawing, const ScreenRect& client, const Toolbar& toolbar) const;

    const ToolbarWindow& m_window;
    std::string m_tooltip;
    int m_captionHeight;
};

}  // namespace pardo
