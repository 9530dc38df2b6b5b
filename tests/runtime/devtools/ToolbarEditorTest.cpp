/*
 * Puts together a class's toolbar in the toolbar editor by double clicks, buttons and dragging,
 * then reads the description back from the library. The window works on a design toolbar of its
 * own, and its item list follows that toolbar. The class gets the result on OK, so kindsOf() looks
 * at the design while storedKinds() looks at what was written. Items count from one in the list as
 * well as on the toolbar.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "runtime/devtools/editor/ToolbarEditor.h"
#include "runtime/fieldkinds/ToolbarPalette.h"
#include "runtime/shell/toolbars/ToolbarDescription.h"

namespace pardo {
namespace {

using namespace editor_control;

class ToolbarEditor : public editor_test::EditorFixture {
protected:
    /// Window 5000 on the toolbar of the Orders class, opened from its method editor.
    ToolbarEditorWindow& openToolbar() {
        MethodEditorWindow* editor = openEditor("Orders", 1);
        EXPECT_NE(editor, nullptr);
        EXPECT_TRUE(editor->runCommand(editor_command::kMethodTable));
        desk.run();
        auto* window = shown<ToolbarEditorWindow>(ToolbarEditorWindow::kWindowId);
        EXPECT_NE(window, nullptr);
        return *window;
    }
    ListField& list(ToolbarEditorWindow& window, int32_t id) {
        return *dynamic_cast<ListField*>(window.findChild(id, false));
    }
    // The result is empty both for a class without a toolbar and for a toolbar without items. The
    // cancel test therefore asks for the description itself to tell the two apart.
    std::vector<ToolbarItemKind> storedKinds() {
        std::vector<ToolbarItemKind> kinds;
        if (const auto description = readToolbarDescription(library, classNumber("Orders")))
            for (const ToolbarItem& item : description->controls) kinds.push_back(item.kind);
        return kinds;
    }
};

TEST_F(ToolbarEditor, ItemsPutOnFromThePaletteAreWrittenIntoTheClassOnOk) {
    ToolbarEditorWindow& window = openToolbar();
    EXPECT_EQ(window.nativeWindow()->getTitle(), "Toolbar of Orders");
    EXPECT_EQ(list(window, ToolbarEditorWindow::kItems).lineCount(), 0);
    doubleClickLine(list(window, ToolbarEditorWindow::kPalette), ToolbarPalette::kComboLine);
    // The chosen line decides where the next item goes, so the combo box is chosen first to have
    // the separator put behind it.
    pressLine(list(window, ToolbarEditorWindow::kItems), 1);
    doubleClickLine(list(window, ToolbarEditorWindow::kPalette), ToolbarPalette::kSeparatorLine);
    EXPECT_EQ(list(window, ToolbarEditorWindow::kItems).lineCount(), 2);
    EXPECT_EQ(list(window, ToolbarEditorWindow::kItems).currentLine(), 2) << "after the chosen item";
    // A picture is saved only when the environment names a folder for it; the test checks nothing
    // about it.
    if (const char* folder = std::getenv("QUELVANE_EDITOR_SHOTS")) {
        desk.run();
        desk.grab().savePng(std::string(folder) + "/toolbar-editor.png");
    }

    pressLine(list(window, ToolbarEditorWindow::kItems), 1);
    clickControl(window, ToolbarEditorWindow::kRemove);
    EXPECT_EQ(window.items().count(), 1);
    // Undo has to put the combo box back in its old place as well, since the stored order below
    // starts with it.
    clickControl(window, ToolbarEditorWindow::kUndo);
    EXPECT_EQ(window.items().count(), 2) << "undo brings the item back";

    clickOk(window);
    EXPECT_EQ(storedKinds(), (std::vector<ToolbarItemKind>{ToolbarItemKind::ComboBox, ToolbarItemKind::Separator}));
    EXPECT_EQ(readToolbarDescription(library, classNumber("Orders"))->title, "Orders");
}

TEST_F(ToolbarEditor, CancelLeavesTheClassAsItWas) {
    ToolbarEditorWindow& window = openToolbar();
    EXPECT_TRUE(window.insertFromPalette(ToolbarPalette::kSeparatorLine));
    // The palette has an empty line just before its first icon, and inserting from it has to
    // report failure.
    EXPECT_FALSE(window.insertFromPalette(ToolbarPalette::kFirstIconLine - 1)) << "the empty line makes nothing";
    clickCancel(window);
    EXPECT_FALSE(readToolbarDescription(library, classNumber("Orders")).has_value());
}

std::vector<ToolbarItemKind> kindsOf(Toolbar& toolbar) {
    std::vector<ToolbarItemKind> kinds;
    for (const ToolbarItem& item : toolbar.items().items()) kinds.push_back(item.kind);
    return kinds;
}

TEST_F(ToolbarEditor, ItemsAreDraggedOnFromThePaletteAlongTheToolbarAndOffIt) {
    using enum ToolbarItemKind;
    ToolbarEditorWindow& window = openToolbar();
    Toolbar& toolbar = window.designToolbar();
    ListField& palette = list(window, ToolbarEditorWindow::kPalette);
    ListField& items = list(window, ToolbarEditorWindow::kItems);
    // Presses at `from`, moves to `to` with the button held and lets go there.
    const auto drag = [&](ScreenPoint from, ScreenPoint to) {
        desk.press(from);
        desk.move(to);
        desk.release(to);
        desk.run();
    };
    // The row is taken relative to the first visible one, so the line must be scrolled into view.
    // The point lies 10 to the right and 5 down within the line and is then converted, as the desk
    // takes places in the main window and not in the editor window.
    const auto paletteLine = [&](int32_t line) {
        const ScreenRect shown = palette.visibleRect();
        const ScreenPoint inWindow{shown.left + 10,
                                   shown.top + (line - palette.firstVisibleRow()) * palette.lineHeight() + 5};
        return palette.nativeWindow()->toMainClient(inWindow);
    };
    const auto onToolbar = [&](int x) {
        // The container is placed before its rectangle is read, as the point is worked out from
        // where the container stands now.
        EXPECT_TRUE(window.designBand().placeContainer());
        const ScreenRect container = toolbar.container()->rect();
        return ScreenPoint{container.left + x, container.top + 12};
    };
    // Item rectangles are relative to the container, so they are moved by its top left corner
    // before the middle is taken.
    const auto middleOf = [&](int index) {
        const ScreenRect item = toolbar.itemRectInContainer(index).translated(toolbar.container()->rect().topLeft());
        return ScreenPoint{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    };

    drag(paletteLine(ToolbarPalette::kFirstIconLine), onToolbar(30));
    ASSERT_EQ(kindsOf(toolbar), (std::vector{PushButton}));
    EXPECT_EQ(items.lineCount(), 1) << "the list follows the toolbar";
    // 7 from the container's left edge lies on the push button, so the combo box goes in before
    // it.
    drag(paletteLine(ToolbarPalette::kComboLine), onToolbar(7));
    ASSERT_EQ(kindsOf(toolbar), (std::vector{ComboBox, PushButton})) << "before the item under the pointer";
    // A line let go away from the toolbar makes nothing.
    drag(paletteLine(ToolbarPalette::kSeparatorLine), paletteLine(6));
    EXPECT_EQ(toolbar.items().count(), 2);

    // The combo box goes behind the button when let go past the button's middle.
    const ScreenPoint button = middleOf(2);
    drag(middleOf(1), {button.x + 4, button.y});
    ASSERT_EQ(kindsOf(toolbar), (std::vector{PushButton, ComboBox}));
    EXPECT_EQ(toolbar.selectedItem(), 1) << "the press chose the dragged item";
    EXPECT_EQ(items.currentLine(), 1);

    // Its right edge sizes it, down to no less than 40.
    const ScreenRect combo = toolbar.itemRectInContainer(2).translated(toolbar.container()->rect().topLeft());
    // One pixel inside the right edge takes hold of the edge for sizing; a press in the middle of
    // the item would move it instead.
    const ScreenPoint edge{combo.right - 1, combo.top + 5};
    drag(edge, {edge.x + 50, edge.y});
    ToolbarItem sized;
    ASSERT_TRUE(toolbar.items().getItem(2, sized));
    // The combo box starts out 70 wide, and the pointer moved 50 to the right.
    EXPECT_EQ(sized.width, 70 + 50);
    const ScreenRect wider = toolbar.itemRectInContainer(2).translated(toolbar.container()->rect().topLeft());
    // This would leave the combo box only a few pixels wide, so the lower limit of 40 takes hold.
    // The rectangle was read anew because the edge has moved since the first sizing.
    drag({wider.right - 1, wider.top + 5}, {wider.left + 3, wider.top + 5});
    ASSERT_TRUE(toolbar.items().getItem(2, sized));
    EXPECT_EQ(sized.width, 40);
    shoot("toolbar-editor-design");

    // Dragged off the toolbar, the button goes; undo brings it back.
    drag(middleOf(1), paletteLine(5));
    // The combo box keeps the width it was given; only the first item is gone from the toolbar and
    // the list.
    EXPECT_EQ(kindsOf(toolbar), (std::vector{ComboBox}));
    EXPECT_EQ(items.lineCount(), 1);
    clickControl(window, ToolbarEditorWindow::kUndo);
    EXPECT_EQ(kindsOf(toolbar), (std::vector{PushButton, ComboBox}));

    clickOk(window);
    EXPECT_EQ(storedKinds(), (std::vector{PushButton, ComboBox}));
}

}  // namespace
}  // namespace pardo
