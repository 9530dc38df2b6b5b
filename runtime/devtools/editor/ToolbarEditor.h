#pragma once

#include <cstdint>
#include <string>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/shell/toolbars/ToolbarDescription.h"
#include "runtime/shell/toolbars/ToolbarItemList.h"

namespace pardo {

/// Pop-up window 5000: the toolbar that a class describes in its method table, as a list of its items beside the
/// palette of what a toolbar can hold, and below them the toolbar itself in design. A double click on a palette line
/// puts that item after the chosen one (or at the end), and a line dragged onto the toolbar goes in where it is let
/// go; on the toolbar an item is chosen by a press, moved by dragging it along, removed by dragging it off, and a
/// combo box sized by its right edge. Remove takes the chosen item away and Undo takes back the last change. OK
/// writes the items into the class's description, which it makes when the class has none; Cancel leaves the class
/// as it was.
class ToolbarEditorWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 5000;
    /// The controls of template 5000.
    static constexpr int32_t kPalette = 1;
    static constexpr int32_t kItems = 2;
    static constexpr int32_t kRemove = 3;
    static constexpr int32_t kUndo = 4;

    ToolbarEditorWindow(const BuiltInWindowRow& row, Library* library, ClassNumber number);

    /// The window's items as they stand.
    ToolbarItemList& items() { return designToolbar().items(); }
    /// The toolbar as the window shows it, in design.
    Toolbar& designToolbar() { return m_band->toolbar(); }
    ToolbarBand& designBand() { return *m_band; }
    /// Puts the item of a palette line after the chosen item; false for a line that makes none.
    bool insertFromPalette(int32_t line);
    /// Writes the items into the class's description. 0 or the error of writing the class.
    int16_t store();

    /// The text that the list shows for an item: what it is, its icon's name and its own name.
    static std::string itemText(const ToolbarItem& item);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

private:
    ListField* itemList() const;
    /// The list shows the items again, the one at `current` (from 1) chosen.
    void showItems(int current);
    /// The toolbar takes the changed items, the one at `current` chosen, and the list follows.
    void itemsChanged(int current);
    /// The toolbar in design along the bottom of the window; the window owns it among its children.
    void addDesignBand();

    ClassNumber m_number;
    ToolbarDescription m_description;
    ToolbarBand* m_band = nullptr;
};

/// Command 2229 of the method editor and the window layout view's command 44: window 5000 on the toolbar of the
/// class. 0, or 1 when no window could be made.
int16_t openMethodTablePopup(Library& library, ClassNumber number);

}  // namespace pardo
