#include <gtest/gtest.h>

#include <vector>

#include "ProgramServices.h"

#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/devtools/editor/EditorOpening.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/menus/RecentClasses.h"
#include "runtime/shell/objects/ScreenObject.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

/// The class editors' questions as pardorun answers them, from the application object.
class DesignModeWiring : public testing::Test {
protected:
    /// Creates an empty library file and opens it in the application; null when that fails.
    OpenLibrary* openNewLibrary(const std::string& name) {
        const std::string path = (folder / name).native();
        {
            LibraryFile file(dataClient());
            if (file.open(path, {}, {.create = true}) != DataFileError::None) return nullptr;
            (void)file.close();
        }
        OpenLibrary* opened = nullptr;
        return app.openLibrary({.path = path}, &opened) == 0 ? opened : nullptr;
    }

    kit::Desk desk;
    test::TempDir folder;
    Application app{folder.path()};
    ApplicationClassEditorHost designHost;
    Service<ClassEditorHost>::Scope installed{designHost};
};

TEST_F(DesignModeWiring, AnEditorThatComesToTheFrontSwitchesTheApplicationIntoDesignMode) {
    app.setModeFlag(false, false);
    EXPECT_FALSE(classEditorHost().inDesignMode());
    classEditorHost().enterDesignMode();
    EXPECT_TRUE(app.modeFlag());
    EXPECT_TRUE(classEditorHost().inDesignMode());
}

TEST_F(DesignModeWiring, ClosingAFileClassEditorChecksTheDataFileUnlessTheRunSwitchedItOff) {
    EXPECT_TRUE(classEditorHost().checksDataFilesOnClose());
    designHost.setChecksDataFilesOnClose(false);
    EXPECT_FALSE(classEditorHost().checksDataFilesOnClose());
}

TEST_F(DesignModeWiring, TheCurrentClassOfTheClassOperationsIsTheApplicationsUntilItsLibraryCloses) {
    OpenLibrary* opened = openNewLibrary("CURRENT.lbs");
    ASSERT_NE(opened, nullptr);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    constexpr ClassNumber kReport = 7;
    classOperationHost().setCurrentClassItems({&opened->file(), kReport});
    EXPECT_EQ(app.currentClassItems().library, opened);
    EXPECT_EQ(classOperationHost().currentClassItems().library, &opened->file());
    EXPECT_EQ(classOperationHost().currentClassItems().number, kReport);
    app.closeLibrary(opened);
    EXPECT_EQ(classOperationHost().currentClassItems().library, nullptr);
}

TEST_F(DesignModeWiring, OpenMethodDesignOnAWindowClassPostsTheOpeningOfTheMethodEditor) {
    OpenLibrary* opened = openNewLibrary("DESIGN.lbs");
    ASSERT_NE(opened, nullptr);
    ClassNumber orders = 0;
    ASSERT_EQ(opened->file().createClass("Orders", LibraryClassKind::Window, orders), DataFileError::None);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    constexpr int kMethodEditor = 200;
    std::vector<ClassNumber> editorsOpened;
    registerClassOpener(kMethodEditor,
                        [&](const ClassRef& ref, int /*position*/) { editorsOpened.push_back(ref.number); });

    ClassRef ref{&opened->file(), orders};
    EXPECT_EQ(doClassOperation(ref, class_operation::kMethodDesign), 0);
    while (mainEventQueue().runOne()) {
    }
    registerClassOpener(kMethodEditor, {});
    EXPECT_EQ(editorsOpened, std::vector<ClassNumber>{orders});
    app.closeLibrary(opened);
}

TEST_F(DesignModeWiring, AClassWhoseEditorIsOpenIsDeletedOnlyWithItsWindowsClosed) {
    OpenLibrary* opened = openNewLibrary("DELETE.lbs");
    ASSERT_NE(opened, nullptr);
    ClassNumber orders = 0;
    ASSERT_EQ(opened->file().createClass("Orders", LibraryClassKind::Window, orders), DataFileError::None);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    registerFieldKinds();
    registerMethodEditorOpening();
    const auto windowsOfLibrary = [&] {
        int count = 0;
        for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
            if (auto* shown = dynamic_cast<ScreenObject*>(cursor->windowObject());
                shown && shown->belongsToLibrary(opened->file()))
                ++count;
        return count;
    };
    ClassRef ref{&opened->file(), orders};
    ASSERT_EQ(doClassOperation(ref, class_operation::kMethodDesign), 0);
    while (mainEventQueue().runOne()) {
    }
    ASSERT_EQ(windowsOfLibrary(), 1) << "the method editor";

    constexpr int16_t kWindowOpen = 1564;
    EXPECT_EQ(doClassOperation(ref, class_operation::kDelete), kWindowOpen);
    EXPECT_TRUE(opened->file().classExists(orders));
    EXPECT_EQ(windowsOfLibrary(), 1);
    EXPECT_EQ(doClassOperation(ref, class_operation::kDeleteClosingWindows), 0);
    EXPECT_EQ(windowsOfLibrary(), 0);
    EXPECT_FALSE(opened->file().classExists(orders));
    desk.run();
    app.closeLibrary(opened);
}

}  // namespace
}  // namespace pardo
