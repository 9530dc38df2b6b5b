/*
 * Turns a request for a toolbar control into a field. makeControlField picks the combo box or
 * button class, and its constructor copies rectangle, name, text and icon into a definition for
 * the field base, while the ToolbarControl base gets toolbar and item index. Checked state and
 * combo text are not copied: each call looks them up through toolbar(), and a null there reads as
 * unchecked or empty.
 */
#include "runtime/fieldkinds/ToolbarControlFields.h"

#include "runtime/shell/toolbars/ToolbarCombo.h"

namespace pardo::toolbar_controls {
namespace {

FieldDefinition definitionOfControl(const ToolbarControlRequest& request) {
    FieldDefinition definition;
    definition.rect = request.rect;
    definition.name = std::string(request.item.name.view());
    definition.text = std::string(request.item.text.view());
    definition.icon = request.item.icon;
    return definition;
}

ButtonField::Style styleOfControl(const ToolbarItem& item) {
    switch (item.kind) {
        case ToolbarItemKind::CheckButton: return ButtonField::kCheckBox;
        case ToolbarItemKind::RadioButton: return ButtonField::kRadio;
        default: return ButtonField::kPush;
    }
}

}  // namespace

ToolbarButton::ToolbarButton(const ToolbarControlRequest& request)
    : IconButtonField(definitionOfControl(request), styleOfControl(request.item)),
      ToolbarControl(request.toolbar, request.index) {}

bool ToolbarButton::isCheckedButton() const {
    Toolbar* shown = toolbar();
    ToolbarItem item;
    // The null test must come first, and getItem fills the item whose kind the next line reads. A
    // toolbar in design reports no button as checked.
    if (!shown || shown->isDesign() || !shown->items().getItem(itemIndex(), item)) return false;
    return item.kind != ToolbarItemKind::PushButton && shown->isChecked(itemIndex());
}

ToolbarComboField::ToolbarComboField(const ToolbarControlRequest& request)
    : ComboField(definitionOfControl(request), false), ToolbarControl(request.toolbar, request.index) {}

ToolbarCombo* ToolbarComboField::combo() const {
    Toolbar* shown = toolbar();
    return shown ? shown->combo(itemIndex()) : nullptr;
}

std::string ToolbarComboField::shownText() const {
    const ToolbarCombo* shown = combo();
    return shown ? shown->shownText() : std::string();
}

std::unique_ptr<ScreenObject> makeControlField(const ToolbarControlRequest& request) {
    if (request.item.isComboBox()) return std::make_unique<ToolbarComboField>(request);
    return std::make_unique<ToolbarButton>(request);
}

}  // namespace pardo::toolbar_controls
