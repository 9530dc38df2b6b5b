#pragma once

#include <cstdint>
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

    static constexpr int kFaceWidth = 24;
    static constexpr int kFaceHeight = 22;
    static constexpr int32_t kSeparatorLine = 1;
    static constexpr int32_t kComboLine = 2;
    static constexpr int32_t kFirstIconLine = 4;

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;
};

}  // namespace pardo
