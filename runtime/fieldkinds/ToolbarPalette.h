#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "runtime/fieldkinds/ListFields.h"
#include "runtime/shell/toolbars/ToolbarItem.h"

namespace pardo {

class Toolbar;

/// The toolbar editor's palette: a list field of what can be dropped on a toolbar, a line each: a separator, a combo
/// box, an empty line, then a button for every icon of the icon file, the icon's number as the line's datum. Each
/// line shows the button face, the icon in it, and the name.
class ToolbarPalette : public ListField {
public:
    explicit ToolbarPalette(const ControlFieldRequest& request);

    /// What dropping the line makes: the item's kind and icon; nothing for the empty line or a line that is none.
    std::optional<ToolbarItem> itemOfLine(int32_t line) const;
    /// Drops a new item of the line on the toolbar, at a point of its container. False when nothing was dropped,
    /// after the alert when the toolbar would outgrow `windowWidth`.
    bool drop(int32_t line, Toolbar& toolbar, ScreenPoint inContainer, int windowWidth);
    /// The toolbar that lines are dragged to, placed where it shows; null while there is none.
    void setDropTarget(std::function<Toolbar*()> target) { m_target = std::move(target); }
    /// Follows a press on the line until the button is let go, showing the outline of the item that it makes; let
    /// go over the drop target, the item goes in there. False when nothing was dropped.
    bool trackDrag(int32_t line);
    /// A press on a line chooses it and drags it.
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;

    static constexpr int kFaceWidth = 24;
    static constexpr int kFaceHeight = 22;
    static constexpr int32_t kSeparatorLine = 1;
    static constexpr int32_t kComboLine = 2;
    static constexpr int32_t kFirstIconLine = 4;

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;

private:
    std::function<Toolbar*()> m_target;
};

}  // namespace pardo
