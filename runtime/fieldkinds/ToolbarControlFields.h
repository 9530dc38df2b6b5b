#pragma once

#include <memory>
#include <string>

#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/shell/toolbars/ToolbarObjects.h"

namespace pardo {

class ToolbarCombo;

/// The controls of docked and floating toolbars as fields. Their own namespace keeps them apart from the button
/// record of a class's toolbar description, which shares the button's name.
namespace toolbar_controls {

/// A button of a toolbar, or one of its separators where they are controls: an icon button field (object kind 1038)
/// whose face and state are those of its toolbar item. Its toolbar's window takes the presses on it and runs its
/// action; the field itself stores nothing and takes no focus.
class ToolbarButton final : public IconButtonField, public ToolbarControl {
public:
    explicit ToolbarButton(const ToolbarControlRequest& request);

    /// A check button shows checked, and the chosen button of a radio group, by the item's flags.
    bool isCheckedButton() const override;
    bool canEnter() const override { return false; }
    void redisplayValue() override {}
    void processEvent(Event& event, EventSlot& slot) override { ScreenObject::processEvent(event, slot); }
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override {
        ScreenObject::mouseAction(code, point, column, row, key, secondButton, reply);
    }
    void paintPane(const PaneView& view, const ScreenRect& clip) override { paintControlPane(*this, view, clip); }
};

/// A combo box of a toolbar: a combo box field (object kind 1030) that shows its toolbar item's chosen line; the
/// lines drop in the toolbar manager's drop-down host, and a chosen one runs the item's action.
class ToolbarComboField final : public ComboField, public ToolbarControl {
public:
    explicit ToolbarComboField(const ToolbarControlRequest& request);

    /// The list and chosen line that the control shows; null once its toolbar has gone.
    ToolbarCombo* combo() const;
    bool canEnter() const override { return false; }
    void redisplayValue() override {}
    FieldCommit commit() override { return {}; }
    void processEvent(Event& event, EventSlot& slot) override { ScreenObject::processEvent(event, slot); }
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override {
        ScreenObject::mouseAction(code, point, column, row, key, secondButton, reply);
    }
    void paintPane(const PaneView& view, const ScreenRect& clip) override { paintControlPane(*this, view, clip); }

protected:
    std::string shownText() const override;
};

/// The control of a toolbar as one of these fields.
std::unique_ptr<ScreenObject> makeControlField(const ToolbarControlRequest& request);

}  // namespace toolbar_controls
}  // namespace pardo
