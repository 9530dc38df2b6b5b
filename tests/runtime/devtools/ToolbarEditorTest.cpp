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
    list(window, ToolbarEditorWindow::kPalette).setCurrentLine(ToolbarPalette::kComboLine);
    tell(window, builtin_test::doubleClickOn(ToolbarEditorWindow::kPalette));
    list(window, ToolbarEditorWindow::kPalette).setCurrentLine(ToolbarPalette::kSeparatorLine);
    list(window, ToolbarEditorWindow::kItems).setCurrentLine(1);
    tell(window, builtin_test::doubleClickOn(ToolbarEditorWindow::kPalette));
    EXPECT_EQ(list(window, ToolbarEditorWindow::kItems).lineCount(), 2);
    EXPECT_EQ(list(window, ToolbarEditorWindow::kItems).currentLine(), 2) << "after the chosen item";
    if (const char* folder = std::getenv("QUELVANE_EDITOR_SHOTS")) {
        desk.run();
        desk.grab().savePng(std::string(folder) + "/toolbar-editor.png");
    }

    list(window, ToolbarEditorWindow::kItems).setCurrentLine(1);
    tell(window, builtin_test::clickOn(ToolbarEditorWindow::kRemove));
    EXPECT_EQ(window.items().count(), 1);
    tell(window, builtin_test::clickOn(ToolbarEditorWindow::kUndo));
    EXPECT_EQ(window.items().count(), 2) << "undo brings the item back";

    tell(window, builtin_test::accept());
    desk.run();
    EXPECT_EQ(storedKinds(), (std::vector<ToolbarItemKind>{ToolbarItemKind::ComboBox, ToolbarItemKind::Separator}));
    EXPECT_EQ(readToolbarDescription(library, classNumber("Orders"))->title, "Orders");
}

TEST_F(ToolbarEditor, CancelLeavesTheClassAsItWas) {
    ToolbarEditorWindow& window = openToolbar();
    EXPECT_TRUE(window.insertFromPalette(ToolbarPalette::kSeparatorLine));
    EXPECT_FALSE(window.insertFromPalette(ToolbarPalette::kFirstIconLine - 1)) << "the empty line makes nothing";
    tell(window, builtin_test::cancel());
    desk.run();
    EXPECT_FALSE(readToolbarDescription(library, classNumber("Orders")).has_value());
}

}  // namespace
}  // namespace pardo
