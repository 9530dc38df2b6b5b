/*
 * Gives toolbar items their default widths by kind and sets their flag bits.
 */
#include "runtime/shell/toolbars/ToolbarItem.h"

namespace pardo {

int16_t ToolbarItem::defaultWidth(ToolbarItemKind kind) {
    constexpr int16_t kSeparatorWidth = 5;
    constexpr int16_t kButtonWidth = 24;
    constexpr int16_t kComboWidth = 70;
    switch (kind) {
        case ToolbarItemKind::Separator: return kSeparatorWidth;
        case ToolbarItemKind::PushButton:
        case ToolbarItemKind::CheckButton:
        case ToolbarItemKind::RadioButton: return kButtonWidth;
        case ToolbarItemKind::ComboBox: return kComboWidth;
    }
    return 0;
}

void ToolbarItem::setKind(ToolbarItemKind newKind) {
    kind = newKind;
    if (const int16_t kindWidth = defaultWidth(newKind); kindWidth != 0) width = kindWidth;
}

// The enum value is a bit position, not a mask: Selected is 2, so its bit is 4. Flags of 1 become
// 5 when it is set and 1 again when it is cleared.
void ToolbarItem::setFlag(ToolbarItemFlag which, bool on) {
    const auto bit = static_cast<uint8_t>(1 << static_cast<int>(which));
    flags = on ? flags | bit : flags & ~bit;
}

}  // namespace pardo
