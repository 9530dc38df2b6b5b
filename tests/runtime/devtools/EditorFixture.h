#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../builtin/support/BuiltInTesting.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/devtools/editor/EditorLists.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"
#include "tests/support/NotedAlerts.h"

namespace pardo::editor_test {

using namespace editor_control;

using NotedAlerts = ::test::NotedAlerts;

inline constexpr const char* kShop = R"(class 2 Orders
    variables
        Class variable total (Number) = 0
    method 1 1 First
        Local variable step (Number) = 1
        Calculate total as step
        Calculate total as total+step
    method 2 2 Second
        Calculate total as 2
class 5 Actions
    variables
        Class variable count (Number) = 0
    method 1 2 Open
        Calculate count as 1
)";

/// A library built from the shop text, whose classes the tests open in method editors on the offscreen desk; input
/// takes the desktop's road.
class EditorFixture : public builtin_test::BuiltInWindowTest {
protected:
    /// The whole editor shows, its buttons at the right edge too.
    static constexpr int kWideDesk = 1024, kHighDesk = 768;
    EditorFixture() : BuiltInWindowTest(kit::Desk::Road::Desktop, kWideDesk, kHighDesk) {
        EXPECT_EQ(library.open(file.native(), {}, {.create = true}), DataFileError::None);
        test::buildLibraryText(library, kShop);
        EXPECT_EQ(library.saveChangedClasses(), DataFileError::None);
    }
    ~EditorFixture() override {
        closeAll();
        (void)library.close();
    }
    void closeAll() {
        NativeWindow* cursor = nullptr;
        std::vector<NativeWindow*> open;
        while (nextWindow(cursor)) open.push_back(cursor);
        for (NativeWindow* native : open) native->closeWindow(false);
        desk.run();  // the closed windows go before the libraries that they show
    }

    /// Adds the classes of a library text.
    void addClasses(const std::string& text) {
        test::buildLibraryText(library, text);
        EXPECT_EQ(library.saveChangedClasses(), DataFileError::None);
    }
    ClassNumber classNumber(std::string_view name) {
        const auto found = library.findClass(name, {});
        EXPECT_TRUE(found.has_value()) << name;
        return found ? found->number : 0;
    }
    MethodEditorWindow* openEditor(std::string_view name, int method) {
        EXPECT_EQ(openMethodEditor(library, classNumber(name), method), 0);
        desk.run();
        return MethodEditorWindow::findFor(library, classNumber(name));
    }
    ListField& field(MethodEditorWindow& editor, int32_t id) {
        auto* list = dynamic_cast<ListField*>(editor.findChild(id, false));
        EXPECT_NE(list, nullptr) << id;
        return *list;
    }
    /// The text the line list shows for a line, without its indentation.
    std::string shownLine(MethodEditorWindow& editor, int32_t line) {
        return std::string(MethodLineList::textOf(field(editor, kLineList).lineText(line)));
    }
    std::string controlText(MethodEditorWindow& editor, int32_t id) {
        return std::string(editor.findChild(id, false)->text());
    }
    /// A real click on a line of one of the editor's lists.
    void clickLine(MethodEditorWindow& editor, int32_t list, int32_t line) { pressLine(field(editor, list), line); }

    test::TempDir folder;
    std::filesystem::path file = folder / "Shop.df1";
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    RecordContext records{client, nullptr};
    LibraryFile library{client};
    Service<FieldFactory>::Scope realFields{builtin_test::frameworkFactory()};
};

}  // namespace pardo::editor_test
