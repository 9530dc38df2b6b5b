#pragma once

#include <cstdint>

#include "runtime/design/layout/DesignPropertiesWindow.h"

namespace pardo {

class WindowLayoutView;

/// Window 401: the properties of a window view's current field. The field-type list (606) shows and changes the
/// field's type; the item pane follows the type's row, and the detail panes show the format, the entry mask, the
/// floating edges and the button's mode and icon.
class WindowPropertiesWindow final : public DesignPropertiesWindow {
public:
    static constexpr int32_t kWindowId = 401;

    WindowPropertiesWindow(const BuiltInWindowRow& row, Library* library, WindowLayoutView& view);

    static WindowPropertiesWindow* openFor(WindowLayoutView& view);

    void showItem(bool store) override;
    /// Notification 37 gives the button a new icon number.
    void notify(int32_t code, int32_t a, int32_t b) override;

protected:
    void build() override;
    void buildItemPane(int16_t row) override;
    void buildDetailPane(int16_t detail) override;
    void fillKinds() override;
    void refreshControl(int32_t id) override;
    bool applyControl(const WindowAction& action) override;
    int32_t lastControl() const override { return kLastWindowControl; }

private:
    static constexpr int32_t kLastWindowControl = 93;

    /// Selects the row of the item's type in 606 and shows its pane.
    void choosePane();
    /// The user chose a row of 606: the item takes its type.
    void changeFieldType(int row);
    bool applyText(int32_t id);
    bool applyClick(int32_t id);
    void applyEntryStyle(int32_t id);
    void refreshEntryStyle(int32_t id);
    void refreshButtonControls();
    /// Window 4010 over this one, for the button's icon number.
    void openIconChooser();
    /// The number that window 4010 gave becomes the current button's; false when it already had it.
    bool storeChosenNumber(int32_t number);
    /// Puts an icon button in place of the button pane's face placeholder, in the style of the item's button.
    void makeIconFace();
    /// The face shows the icon, pressed while the item's type value is 1, and hides while there is none.
    void refreshIconFace(int32_t icon);
    void refreshFloat(int32_t id);
    /// The look (73) and the edges (74) of the field's frame, from its attribute 14.
    void refreshFrame(int32_t id);
    void applyFrame(int32_t id);
    void toggleFloat(int32_t id);
    /// The item of the view that the window shows, selected in a list of its class.
    bool selectCurrent(ItemList& items) const;
};

}  // namespace pardo
