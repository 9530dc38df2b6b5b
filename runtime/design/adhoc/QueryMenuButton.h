#pragma once

#include <cstdint>

#include "runtime/fieldkinds/ChoiceFields.h"

namespace pardo {

struct ControlFieldRequest;

/// The operator button of the query part (control 104): a pop-up menu button that looks like a push button. A press
/// asks the part that owns it for the button's menu, drops that menu just below the button, and hands the command
/// chosen to the part; the button looks pressed while its menu is down. Its text sets no least size: it keeps
/// the template's.
class QueryMenuButton final : public PopupMenuField {
public:
    explicit QueryMenuButton(const ControlFieldRequest& request);

    bool isPressedLook() const { return m_pressedLook; }

    void minimumSize(int& width, int& height) const override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;

private:
    /// The command of the item chosen from the owner's menu; 0 when the owner has none or nothing was chosen.
    int32_t dropMenu();
    /// Shows the pressed or the usual face at once.
    void showPressedLook(bool pressed);

    bool m_pressedLook = false;
};

}  // namespace pardo
