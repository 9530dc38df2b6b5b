#include <gtest/gtest.h>

#include "ProgramServices.h"

#include "runtime/shell/app/Application.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

/// The class editors' questions as pardorun answers them, from the application object.
class DesignModeWiring : public testing::Test {
protected:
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

}  // namespace
}  // namespace pardo
