/*
 * Connects the field classes to the framework: each item kind gets the function that makes its
 * field, and the field factory, toolbar control maker, button icons and entry mask check are
 * installed for code that reaches them through those hooks. Everything happens in one call of
 * registerFieldKinds, which must come before fields are made from definitions.
 */
#include "runtime/fieldkinds/FieldKindRegistry.h"

#include <utility>

#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ComponentObjectField.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/EntryField.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/ToolbarControlFields.h"
#include "runtime/fields/FieldKinds.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/shell/toolbars/IconFile.h"
#include "runtime/widgets/attributes/FieldAttributes.h"
#include "runtime/widgets/faces/ButtonFaces.h"

namespace pardo {
namespace {

bool isUsableMask(std::string_view mask) {
    return !EntryMask::problemOf(mask).has_value();
}

}  // namespace

namespace {

/// Button faces show the icons of the runtime's icon file, in its smallest size, on the button face colour.
class IconFileIcons final : public ButtonIcons {
public:
    // The icon is read from the file at each call, and nothing is returned for a number that has
    // no icon; drawIcon then draws nothing.
    std::optional<std::pair<int, int>> iconSize(int32_t icon) override {
        const std::optional<icon_file::Icon> found = icon_file::readIcon(icon, icon_file::kSmallest);
        if (!found) return std::nullopt;
        return std::pair{found->picture.width(), found->picture.height()};
    }
    void drawIcon(NativeDrawing& window, int32_t icon, Point16 at) override {
        if (std::optional<icon_file::Icon> found = icon_file::readIcon(icon, icon_file::kSmallest))
            icon_file::drawIcon(window, {at.x, at.y}, std::move(*found), tokens::kButtonFace, false);
    }
};

}  // namespace

void registerFieldKinds() {
    static bool registered = false;
    // The flag is set before the work starts, so a second call returns at once.
    if (std::exchange(registered, true)) return;
    field_kinds::registerKind(item_kind::kEntry, &EntryField::make);
    // Several kinds may share one class: these four make button fields, and both combo kinds below
    // make a ComboField.
    for (const int16_t button : {item_kind::kButton1, item_kind::kButton2, item_kind::kKind3, item_kind::kKind4})
        field_kinds::registerKind(button, &ButtonField::make);
    field_kinds::registerKind(item_kind::kList, &ListField::make);
    field_kinds::registerKind(item_kind::kGrid, &GridField::make);
    field_kinds::registerKind(item_kind::kPopupMenu, &PopupMenuField::make);
    field_kinds::registerKind(item_kind::kComboBox, &ComboField::make);
    field_kinds::registerKind(item_kind::kComboVariant, &ComboField::make);
    field_kinds::registerKind(item_kind::kPopupList, &PopupListField::make);
    field_kinds::registerKind(item_kind::kPicture, &ComponentField::make);
    field_kinds::registerKind(item_kind::kKind10, &ComponentObjectField::make);
    // Static, because the service is given the address and the object must live on after this
    // function returns.
    static ControlFieldFactory controls;
    Service<FieldFactory>::install(&controls);
    setToolbarControlMaker(&toolbar_controls::makeControlField);
    static IconFileIcons icons;
    Service<ButtonIcons>::install(&icons);
    setEntryMaskCheck(&isUsableMask);
}

}  // namespace pardo
