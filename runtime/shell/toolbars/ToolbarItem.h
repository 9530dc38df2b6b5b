#pragma once

#include <cstdint>

#include "runtime/foundation/text/CountedString.h"

namespace pardo {

/// What a toolbar control is.
enum class ToolbarItemKind : int16_t { Separator = 1, PushButton = 2, CheckButton = 3, RadioButton = 4, ComboBox = 5 };

/// The flag bits of an item, column 6 of the item list.
enum class ToolbarItemFlag : uint8_t { Disabled = 0, Checked = 1, Selected = 2 };

/// One control of a toolbar as the toolbar description and the item list hold it.
struct ToolbarItem {
    static constexpr int kTextCapacity = 255;
    static constexpr int kTooltipCapacity = 80;

    /// A separator with no icon, no texts and no flags.
    ToolbarItem() { setKind(ToolbarItemKind::Separator); }
    ToolbarItem(ToolbarItemKind kind, int16_t icon) : icon(icon) { setKind(kind); }

    /// Also sets the width that the kind has by default; a kind outside 1 to 5 keeps the width.
    void setKind(ToolbarItemKind newKind);
    /// 5 for a separator, 24 for a button, 70 for a combo box; 0 for any other kind.
    static int16_t defaultWidth(ToolbarItemKind kind);

    bool isSeparator() const { return kind == ToolbarItemKind::Separator; }
    bool isComboBox() const { return kind == ToolbarItemKind::ComboBox; }
    bool isButton() const {
        return kind == ToolbarItemKind::PushButton || kind == ToolbarItemKind::CheckButton ||
               kind == ToolbarItemKind::RadioButton;
    }
    bool flag(ToolbarItemFlag which) const { return (flags >> static_cast<int>(which)) & 1; }
    void setFlag(ToolbarItemFlag which, bool on);

    ToolbarItemKind kind = ToolbarItemKind::Separator;
    int16_t icon = 0;
    CountedString name{"", kTextCapacity};
    CountedString text{"", kTextCapacity};
    /// For a combo box: the data name of the list whose lines it offers.
    CountedString listName{"", kTextCapacity};
    uint8_t flags = 0;
    int16_t width = 0;
    /// What a click runs: a method as "class/number", or an application command above 11000.
    CountedString action{"", kTextCapacity};
    CountedString tooltip{"", kTooltipCapacity};
};

}  // namespace pardo
