/*
 * Checks that class operations, class commands and design windows act on one live application. The
 * fixture keeps a desk, a temporary folder, an Application and an installed editor host; its
 * helpers make library files there and open them in that application. A typical test builds an
 * ApplicationClassNotices, calls doClassOperation or runClassCommand, and then looks at the
 * application, the windows or the file. Opening an editor or an instance only posts an event, so
 * tests drain mainEventQueue(), call desk.run(), or do both before they look for a window.
 * Openers, services and queued events reach outside a test's locals, so tests take them back or
 * clear them before those locals end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "EngineMethods.h"
#include "ProgramServices.h"

#include "../../sql/RecordingDam.h"
#include "runtime/builtin/namechecks/NameChecks.h"
#include "runtime/builtin/values/ValuesWindow.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/design/classes/ClassEditorOpening.h"
#include "runtime/design/classes/fileclass/FileClassEditor.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/devtools/editor/EditorOpening.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/library/views/ItemWindow.h"
#include "runtime/library/views/OpenClassEvent.h"
#include "runtime/library/windows/ClassBrowser.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/notation/NotationService.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/RuntimeHosts.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/menus/LibraryMenus.h"
#include "runtime/shell/menus/MenuItemNames.h"
#include "runtime/shell/menus/RecentClasses.h"
#include "runtime/shell/objects/ScreenObject.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/widgets/menus/EditMenu.h"
#include "runtime/widgets/menus/MenuTracking.h"
#include "runtime/windows/WindowInstance.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"
#include "tests/support/NotedAlerts.h"
#include "tests/support/OlderLibraryWriter.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

/// The class editors' questions as pardorun answers them, from the application object.
class DesignModeWiring : public testing::Test {
protected:
    /// Creates an empty library file and opens it in the application; null when that fails.
    OpenLibrary* openNewLibrary(const std::string& name) {
        // Everything lives in the test's temporary folder, so two tests may use the same file
        // name, as the two with RENAME.lbs do.
        const std::string path = (folder / name).native();
        {
            // This LibraryFile only creates the file. It is closed and destroyed at the end of the
            // block, so the application below opens the finished file by its path and shares no
            // handle with the creator.
            LibraryFile file(dataClient());
            if (file.open(path, {}, {.create = true}) != DataFileError::None) return nullptr;
            (void)file.close();
        }
        // The open reports failure by its result, where 0 is success; the pointer is handed on
        // only then. The application keeps the OpenLibrary, so callers end it with closeLibrary
        // and must not delete it.
        OpenLibrary* opened = nullptr;
        return app.openLibrary({.path = path}, &opened) == 0 ? opened : nullptr;
    }

    /// A new library with the window class Orders, open in the application; a null library when that fails.
    ClassRef newWindowClass(const std::string& name) {
        // A failure at either step gives a ClassRef without a library, which is why callers assert
        // on ref.library before they use anything else. The class number is written by
        // createClass, and starts at 0 only to have a value before that.
        OpenLibrary* opened = openNewLibrary(name);
        ClassNumber orders = 0;
        if (!opened || opened->file().createClass("Orders", LibraryClassKind::Window, orders) != DataFileError::None)
            return {};
        // The reference points at the LibraryFile inside the OpenLibrary and is good only while
        // that library stays open. Tests that keep just the reference get back to the OpenLibrary
        // with app.findByFile.
        return {&opened->file(), orders};
    }

    /// A new library with the classes of the text, open in the application; null when that fails.
    OpenLibrary* openBuiltLibrary(const std::string& name, const std::string& text) {
        // Null passes straight on, so one ASSERT_NE in the test covers both the creation of the
        // file and the building of its text.
        OpenLibrary* opened = openNewLibrary(name);
        if (!opened) return nullptr;
        test::buildLibraryText(opened->file(), text);
        // A fatal assertion leaves only the function it stands in, so one that failed inside
        // buildLibraryText would not stop this helper. Asking HasFatalFailure turns it into the
        // null that the caller asserts on.
        return HasFatalFailure() ? nullptr : opened;
    }

    /// A new library with the file class People (age, name), known to the data client; null when that fails.
    OpenLibrary* openPeopleLibrary(const std::string& name) {
        OpenLibrary* opened = openBuiltLibrary(name,
                                               "class 1 People\n"
                                               "    field age (Number 0 dp)\n"
                                               "    field name (Character 10)\n");
        // Building the text only puts the class into the library. The registration makes its
        // fields known as data items, so that names such as People.age resolve.
        if (opened) registerFileClasses(opened->file());
        return opened;
    }

    // Members are built in this order and destroyed in reverse. The application needs the folder's
    // path, and the installed scope refers to designHost, so the scope must come after the host
    // and goes before it. The desk comes first and outlives them all.
    kit::Desk desk;
    test::TempDir folder;
    Application app{folder.path()};
    ApplicationClassEditorHost designHost;
    Service<ClassEditorHost>::Scope installed{designHost};
};

TEST_F(DesignModeWiring, AnEditorThatComesToTheFrontSwitchesTheApplicationIntoDesignMode) {
    // The application is put out of design mode first, so that the true values below can come only
    // from enterDesignMode. The mode is then read twice, from the application and through the
    // host, to show that both answer from one state.
    app.setModeFlag(false, false);
    EXPECT_FALSE(classEditorHost().inDesignMode());
    classEditorHost().enterDesignMode();
    EXPECT_TRUE(app.modeFlag());
    EXPECT_TRUE(classEditorHost().inDesignMode());
}

// The method editor is a real window here: it is opened on a method of the built library, and the
// scope is taken from the window itself. The name is then resolved in that scope, with nothing
// else that says which class it belongs to.
TEST_F(DesignModeWiring, ANameInAMethodEditorsLinesIsFoundAmongThatMethodsVariables) {
    ASSERT_TRUE(kit::openOffscreenDisplay());  // the method editor measures its labels
    registerFieldKinds();
    // The object is not named again; it is kept for the services it provides while it lives. As a
    // local it stays until the test ends, past the resolveItemName call at the bottom.
    const MethodEngineServices names(dataClient());
    OpenLibrary* opened = openBuiltLibrary("names.lbs",
                                           "class 5 Startup\n"
                                           "    variables\n"
                                           "        Class variable step (Long integer) = 1\n"
                                           "    method 0 0\n"
                                           "        Calculate step as step+1\n");
    ASSERT_NE(opened, nullptr);
    const auto startup = opened->file().findClass("Startup", ClassFilter{});
    ASSERT_TRUE(startup);
    // The two zeros match the "method 0 0" of the text above, the only method that the class has.
    MethodEditorWindow* editor = openMethodEditorAt(opened->file(), startup->number, 0, 0, false);
    ASSERT_NE(editor, nullptr);
    desk.run();
    const std::optional<ItemScope> scope = DebuggerTextPicking::scopeOf(*editor);
    ASSERT_TRUE(scope);
    // The variable step is declared by the class Startup and nowhere else in this test, so a
    // result means that the scope led to that class.
    EXPECT_TRUE(itemNames().resolveItemName(*scope, "step"));
}

TEST_F(DesignModeWiring, ClosingAFileClassEditorChecksTheDataFileUnlessTheRunSwitchedItOff) {
    // The first check reads the default, before anything is set. The setter is called on the
    // fixture's designHost while the answer is read through classEditorHost(), so the test also
    // shows that the installed host is the one asked.
    EXPECT_TRUE(classEditorHost().checksDataFilesOnClose());
    designHost.setChecksDataFilesOnClose(false);
    EXPECT_FALSE(classEditorHost().checksDataFilesOnClose());
}

TEST_F(DesignModeWiring, TheFileClassEditorTypesNamesInUpperCaseUnderTheLibrarysPreference) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    // The factory must outlive its scope, so it is declared first. Both stand before the editor
    // opens, because the editor's fields are made while it opens.
    ControlFieldFactory fields;
    const Service<FieldFactory>::Scope fieldScope(fields);
    OpenLibrary* opened = openPeopleLibrary("Upper.lbs");
    ASSERT_NE(opened, nullptr);
    // The preference belongs to this one library and is set before the editor opens, so that it is
    // already there when the editor makes its name fields.
    opened->preferences().set(name_preference::kUpperCaseNames, 1);
    registerClassEditorOpening();
    // The result is used without a check because openPeopleLibrary gave a library, and that
    // library was built with the class People.
    const ClassNumber people = opened->file().findClass("People", {})->number;
    ASSERT_TRUE(openClassByCode({&opened->file(), people}, FileClassEditor::kOpenCode, -1));
    desk.run();
    FileClassEditor* editor = FileClassEditor::findFor(opened->file(), people);
    ASSERT_NE(editor, nullptr);
    using namespace file_class_control;
    // The three name fields are checked one by one, and a failure prints the id of the field. The
    // cast is to a reference, so a child of another kind throws std::bad_cast and fails the test
    // instead of being passed over.
    for (const int32_t id : {kName, kIndexName, kIndexFields})
        EXPECT_TRUE(dynamic_cast<TextField&>(*editor->findChild(id, true)).editor().isUpperCase()) << id;
    // The window is closed and the desk run while the field factory and its scope still exist;
    // both go when the test returns.
    editor->closeWindow();
    desk.run();
}

TEST_F(DesignModeWiring, TheCurrentClassOfTheClassOperationsIsTheApplicationsUntilItsLibraryCloses) {
    OpenLibrary* opened = openNewLibrary("CURRENT.lbs");
    ASSERT_NE(opened, nullptr);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    // Nothing in this test creates a class 7. The number only has to come back unchanged, so the
    // test is about who keeps the current class and not about the class.
    constexpr ClassNumber kReport = 7;
    classOperationHost().setCurrentClassItems({&opened->file(), kReport});
    // The same choice is read from two sides: the application answers with its OpenLibrary, the
    // operations with the LibraryFile inside it. That is why one line compares with opened and the
    // next with &opened->file().
    EXPECT_EQ(app.currentClassItems().library, opened);
    EXPECT_EQ(classOperationHost().currentClassItems().library, &opened->file());
    EXPECT_EQ(classOperationHost().currentClassItems().number, kReport);
    app.closeLibrary(opened);
    // The library is gone here, so the current class must have lost its pointer to it. Only null
    // is compared; opened itself may no longer be followed.
    EXPECT_EQ(classOperationHost().currentClassItems().library, nullptr);
}

// A class that an operation of the current library creates, opens for design or opens as a window goes first in
// menu 110's classes; closing its instances leaves the list as it was.
TEST_F(DesignModeWiring, TheClassesThatTheOperationsCreateOrOpenAreRecentClasses) {
    OpenLibrary* opened = openNewLibrary("RECENT.lbs");
    ASSERT_NE(opened, nullptr);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    // Reduces each entry to its class number and whether it was opened as an instance, in list
    // order with the most recent first, so that whole lists can be compared at once.
    const auto entries = [&] {
        std::vector<std::pair<ClassNumber, bool>> held;
        for (const RecentClasses::Entry& entry : recent.entries())
            held.emplace_back(entry.classNumber, entry.asInstance);
        return held;
    };
    // The number starts at 0 and the operation writes the new class's number into the reference.
    // The later lines depend on that, as they use orders.number and menu.number.
    ClassRef orders{&opened->file(), 0};
    // The kind is added to the base code: 2 makes a window class and 5 a menu class, the same
    // numbers that library text uses in "class 2" and "class 5".
    ASSERT_EQ(doClassOperation(orders, class_operation::kCreateBase + 2, std::string("Orders")), 0);
    ClassRef menu{&opened->file(), 0};
    ASSERT_EQ(doClassOperation(menu, class_operation::kCreateBase + 5, std::string("Main")), 0);
    using Held = std::vector<std::pair<ClassNumber, bool>>;
    // Orders was created first and Main second, so Main stands in front. Neither was opened as an
    // instance, so both flags are false.
    EXPECT_EQ(entries(), (Held{{menu.number, false}, {orders.number, false}}));
    // Opening the instance adds a second entry for Orders with the flag true. The pair of class
    // and flag identifies an entry, so the design entry of Orders stays where it was and the list
    // grows from two to three.
    ASSERT_EQ(doClassOperation(orders, class_operation::kOpenInstance), 0);
    EXPECT_EQ(entries(), (Held{{orders.number, true}, {menu.number, false}, {orders.number, false}}));
    // The entry {menu, false} is already in the list, so designing Main moves it from second place
    // to the front instead of adding it again. Closing the instances of Orders then changes
    // nothing, and its true entry stays.
    ASSERT_EQ(doClassOperation(menu, class_operation::kDesign), 0);
    ASSERT_EQ(doClassOperation(orders, class_operation::kCloseInstances), 0);
    EXPECT_EQ(entries(), (Held{{menu.number, false}, {orders.number, true}, {orders.number, false}}));
    app.closeLibrary(opened);
}

TEST_F(DesignModeWiring, RenamingAClassWithItsReferencesRenamesThePathsThatNameIt) {
    // The rename has to understand paths, not only text, so the name services and the notation are
    // installed first. The notation serves twice, as Notation and as ItemHooks, and must outlive
    // both scopes.
    const EngineNameServices names;
    paths::NotationService notation;
    const Service<Notation>::Scope notationInstalled(notation);
    const Service<ItemHooks>::Scope hooksInstalled(notation);
    OpenLibrary* opened = openNewLibrary("RENAME.lbs");
    ASSERT_NE(opened, nullptr);
    // The text holds the three cases to tell apart: the word Texts inside a quoted string, the
    // class named in a path of a method line, and the class named in lower case in the calculation
    // of a window item.
    test::buildLibraryText(opened->file(),
                           "class 5 Texts\n"
                           "    variables\n"
                           "        Class variable word (Character 100) = \"\"\n"
                           "    method 1 1 Greet\n"
                           "        Calculate word as 'Texts'\n"
                           "class 5 Uses\n"
                           "    variables\n"
                           "        Class variable result (Character 100) = \"\"\n"
                           "    method 1 1 Names\n"
                           "        Calculate result as $clib.$classes.Texts.$name\n"
                           "class 2 Lists\n"
                           "    item 5 10 20 60 100 calculation\n"
                           "        $clib.$classes.texts.$name\n");
    ASSERT_EQ(opened->file().saveChangedClasses(), DataFileError::None);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    const auto texts = opened->file().findClass("Texts", {});
    ASSERT_TRUE(texts);
    // The class number found under the old name still identifies the class after the rename, so
    // the reference needs no second lookup.
    ClassRef ref{&opened->file(), texts->number};
    EXPECT_EQ(doClassOperation(ref, class_operation::kRenameWithReferences, std::string("Writings")), 0);
    const std::string path = (folder / "RENAME.lbs").string();
    // The file is read next by another process, so the library is closed first. What the dump
    // shows is therefore what the rename left on disk and not what this process had in memory.
    app.closeLibrary(opened);

    const test::Outcome dumped = test::run({{test::installedPath("pardolib").string(), "dump", path}});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.errors;
    // The quoted 'Texts' is a value and no path, so it must survive. A plain replacement of the
    // word would have changed this line as well.
    EXPECT_NE(dumped.output.find("    method 1 1 Greet\n        Calculate word as 'Texts'\n"), std::string::npos)
        << dumped.output;
    // In the path only the part that names the class changes; $clib.$classes before it and $name
    // after it stay as they were.
    EXPECT_NE(dumped.output.find("        Calculate result as $clib.$classes.Writings.$name\n"), std::string::npos)
        << dumped.output;
    EXPECT_NE(dumped.output.find(" calculation\n        $clib.$classes.Writings.$name\n"), std::string::npos)
        << "item calculations too, whatever the case they named it in";
}

TEST_F(DesignModeWiring, OpenMethodDesignOnAWindowClassPostsTheOpeningOfTheMethodEditor) {
    // The class is never designed for real here. A stand-alone opener takes the place of the
    // editor, so the test needs no offscreen display and sees only that the right class was asked
    // for.
    ClassRef ref = newWindowClass("DESIGN.lbs");
    ASSERT_NE(ref.library, nullptr);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    constexpr int kMethodEditor = 200;
    std::vector<ClassNumber> editorsOpened;
    // The opener registered under this code is called when the posted event runs. The lambda holds
    // editorsOpened by reference, and the registry lasts longer than this test, so the opener must
    // be taken out again before the test returns.
    registerClassOpener(kMethodEditor,
                        [&](const ClassRef& ref, int /*position*/) { editorsOpened.push_back(ref.number); });

    EXPECT_EQ(doClassOperation(ref, class_operation::kMethodDesign), 0);
    // The operation has only posted the opening, so editorsOpened is filled while this loop runs.
    // runOne gives false when no event is left.
    while (mainEventQueue().runOne()) {
    }
    // An empty opener takes the recorder out of the registry, before the vector it writes to is
    // destroyed.
    registerClassOpener(kMethodEditor, {});
    // Comparing the whole vector checks two things: the opener ran exactly once, and it was given
    // the number of the class that the operation was called with.
    EXPECT_EQ(editorsOpened, std::vector<ClassNumber>{ref.number});
    app.closeLibrary(app.findByFile(ref.library));
}

TEST_F(DesignModeWiring, AnOpenModeThatProtectsAKindRefusesTheDesignOfItsClassesAndOnlyThose) {
    OpenLibrary* opened = openBuiltLibrary("MODES.lbs",
                                           "class 2 Orders\n"
                                           "class 5 Start\n"
                                           "class 4 Cheap\n");
    ASSERT_NE(opened, nullptr);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    const Service<ClassOperationHost>::Scope host(notices);
    // Looks the class up again for each call and gives back the operation's error, where 0 means
    // that the design was accepted. The lookup is used without a check, so the name must be one of
    // the three classes built above.
    const auto design = [&](std::string_view name) {
        ClassRef ref{&opened->file(), opened->file().findClass(name, {.includeOrdinary = true})->number};
        return doClassOperation(ref, class_operation::kDesign);
    };
    ::test::NotedAlerts alerts;
    // Alerts go to a recorder for this test, so a refusal does not wait for an answer and its text
    // can be compared.
    const Service<AlertPresenter>::Scope alertsShown(alerts);
    // The value is 1 << 2, and window classes are kind 2 in library text. Of the three classes
    // built above only Orders is of that kind.
    constexpr uint8_t kWindowClassesBit = 0x04;
    app.setOpenMode(*opened, kWindowClassesBit);
    // This refusal answers kShown and leaves its reason in an alert. It differs from the mode that
    // refuses design altogether, where the operation answers kNotAvailable.
    EXPECT_EQ(design("Orders"), class_operation_error::kShown);
    // The expected list has a single text, made from the same text number with the class name
    // filled in. An alert shown twice, or one that named another class, would fail here.
    EXPECT_EQ(alerts.texts, std::vector<std::string>{std::string(
                                fillText(TextId{class_operation_error::kOpenModeProtects}, "Orders").view())});
    EXPECT_EQ(design("Start"), 0);
    EXPECT_EQ(design("Cheap"), 0);  // search classes are never kept
    // Clearing the mask lets the same class through, so the refusal came from the open mode and
    // not from the class.
    app.setOpenMode(*opened, 0);
    EXPECT_EQ(design("Orders"), 0);
    // The accepted designs left their openings in the queue. They are dropped unrun, as they refer
    // to classes of the library that closes on the next line.
    mainEventQueue().clear();
    app.closeLibrary(opened);
}

TEST_F(DesignModeWiring, AClassWhoseEditorIsOpenIsDeletedOnlyWithItsWindowsClosed) {
    ASSERT_TRUE(kit::openOffscreenDisplay());  // the method editor measures its labels
    const ClassRef ref = newWindowClass("DELETE.lbs");
    ASSERT_NE(ref.library, nullptr);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    registerFieldKinds();
    registerMethodEditorOpening();
    // doClassOperation takes a reference that it may write to, as it does when it creates a class,
    // so each call works on a copy and ref stays as it was.
    const auto operate = [&](int code) {
        ClassRef target = ref;
        return doClassOperation(target, code);
    };
    // Walks all native windows: the cursor starts at null, nextWindow moves it to the next window
    // and gives false after the last. Only windows whose object is a ScreenObject of this library
    // count, so others on the desk do not disturb the number.
    const auto windowsOfLibrary = [&] {
        int count = 0;
        for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
            if (auto* shown = dynamic_cast<ScreenObject*>(cursor->windowObject());
                shown && shown->belongsToLibrary(*ref.library))
                ++count;
        return count;
    };
    ASSERT_EQ(operate(class_operation::kMethodDesign), 0);
    // Until this loop has run the editor is only a posted event, and a delete would meet no open
    // window.
    while (mainEventQueue().runOne()) {
    }
    ASSERT_EQ(windowsOfLibrary(), 1) << "the method editor";

    constexpr int16_t kWindowOpen = 1564;
    // A refused delete must change nothing, so both the class and its editor are checked again
    // after the error.
    EXPECT_EQ(operate(class_operation::kDelete), kWindowOpen);
    EXPECT_TRUE(ref.library->classExists(ref.number));
    EXPECT_EQ(windowsOfLibrary(), 1);
    // The count is taken directly after the operation, without running the desk, so the window has
    // left the list by the time the operation returns.
    EXPECT_EQ(operate(class_operation::kDeleteClosingWindows), 0);
    EXPECT_EQ(windowsOfLibrary(), 0);
    EXPECT_FALSE(ref.library->classExists(ref.number));
    // An editor may have work left as it closes. The desk is run and the library saved before the
    // class is looked for once more, so a late store that brought the class back would be seen.
    desk.run();
    EXPECT_EQ(ref.library->saveChangedClasses(), DataFileError::None);
    EXPECT_FALSE(ref.library->classExists(ref.number)) << "the editor stored the class as it closed";
    app.closeLibrary(app.findByFile(ref.library));
}

TEST_F(DesignModeWiring, AClosingLibraryClosesItsDesignWindowsFirst) {
    ASSERT_TRUE(kit::openOffscreenDisplay());  // the method editor measures its labels
    const ClassRef ref = newWindowClass("CLOSING.lbs");
    ASSERT_NE(ref.library, nullptr);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    registerFieldKinds();
    registerMethodEditorOpening();
    registerWindowLayoutOpening();
    // Both openings are for one class, so the library ends up with two kinds of design window: its
    // layout view and its method editor.
    for (const int operation : {class_operation::kDesign, class_operation::kMethodDesign}) {
        ClassRef target = ref;
        ASSERT_EQ(doClassOperation(target, operation), 0);
    }
    while (mainEventQueue().runOne()) {
    }
    // Unlike a plain count of the library's windows, this one takes only layout and method editor
    // windows and passes over those already closing, since such a window can still be in the list
    // until the desk runs.
    const auto designWindows = [] {
        int count = 0;
        for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
            if (cursor->windowObject() && !cursor->isClosing() &&
                (dynamic_cast<ItemWindow*>(cursor->windowObject()) ||
                 dynamic_cast<MethodEditorWindow*>(cursor->windowObject())))
                ++count;
        return count;
    };
    ASSERT_EQ(designWindows(), 2) << "the layout view and the method editor";
    // The count must be 0 as soon as closeLibrary returns. The windows refer to the library's
    // classes, so they may not wait for the desk.run() below to be told to close.
    app.closeLibrary(app.findByFile(ref.library));
    EXPECT_EQ(designWindows(), 0);
    desk.run();
}

TEST_F(DesignModeWiring, MenusMadeReadyAskTheLayoutViewInFrontForItsEditCommands) {
    const ClassRef ref = newWindowClass("EDITMENU.lbs");
    ASSERT_NE(ref.library, nullptr);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    // The field kinds and the layout opening are registered before the design operation, because
    // its posted event needs both when it runs.
    registerFieldKinds();
    registerWindowLayoutOpening();
    ClassRef target = ref;
    ASSERT_EQ(doClassOperation(target, class_operation::kDesign), 0);
    while (mainEventQueue().runOne()) {
    }
    constexpr int32_t kEditEntryCommand = 65;  // a layout view always offers it
    // All edit commands are switched off first, so an enabled entry afterwards can only come from
    // prepareMenusForUse asking the window in front.
    editMenuState().setAll(false);
    prepareMenusForUse();
    EXPECT_TRUE(editMenuState().isEnabled(kEditEntryCommand));
    app.closeLibrary(app.findByFile(ref.library));
    desk.run();
}

TEST_F(DesignModeWiring, RenamingAClassRetitlesTheEditorThatShowsIt) {
    ASSERT_TRUE(kit::openOffscreenDisplay());  // the method editor measures its labels
    ClassRef ref = newWindowClass("RENAME.lbs");
    ASSERT_NE(ref.library, nullptr);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    registerFieldKinds();
    registerMethodEditorOpening();
    ASSERT_EQ(doClassOperation(ref, class_operation::kMethodDesign), 0);
    while (mainEventQueue().runOne()) {
    }
    // The operation does not return the window it opened, so it is found by its library. The
    // editor is the only window of this library, so the loop may run on to the end of the list.
    NativeWindow* editor = nullptr;
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
        if (auto* shown = dynamic_cast<ScreenObject*>(cursor->windowObject());
            shown && shown->belongsToLibrary(*ref.library))
            editor = cursor;
    ASSERT_NE(editor, nullptr);
    // The old name has to be in the title first; otherwise its absence after the rename would
    // prove nothing.
    ASSERT_NE(editor->getTitle().find("Orders"), std::string::npos) << editor->getTitle();

    // The title is read straight after the rename, with no event or desk run between, so the
    // operation itself tells the editor. Both the arrival of the new name and the loss of the old
    // one are checked.
    EXPECT_EQ(doClassOperation(ref, class_operation::kRename, std::string("Invoices")), 0);
    EXPECT_NE(editor->getTitle().find("Invoices"), std::string::npos) << editor->getTitle();
    EXPECT_EQ(editor->getTitle().find("Orders"), std::string::npos) << editor->getTitle();
    editor->closeWindow(false);
    desk.run();
    app.closeLibrary(app.findByFile(ref.library));
}

TEST_F(DesignModeWiring, TheOpenWindowIsWrittenAsAClassWithItsFieldsWhereTheyLieNow) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    OpenLibrary* opened = openNewLibrary("WRITE.lbs");
    ASSERT_NE(opened, nullptr);
    LibraryFile& library = opened->file();
    test::buildLibraryText(library,
                           "class 2 Orders\n"
                           "    item 0 10 10 15 80\n"
                           "    item 0 40 10 15 80\n"
                           "class 2 Copy\n");
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    registerFieldKinds();
    const ClassNumber orders = library.findClass("Orders", {})->number;
    const ClassNumber copy = library.findClass("Copy", {})->number;
    // The reference names the library but no class, as its number is 0. The command must therefore
    // take both classes from its text, "Orders/Copy": the one to read before the slash and the one
    // to write after it.
    const ClassRef none{&library, 0};
    const ItemScope scope{.library = &library};
    constexpr int16_t kNoOpenInstance = 8214;
    // The command writes the open window and not the stored class, so without an instance of
    // Orders it has nothing to write and answers this error.
    EXPECT_EQ(runClassCommand(428, "Orders/Copy", false, none, scope).error, kNoOpenInstance);

    openWindowInstanceOfClass(library, orders);
    desk.run();
    WindowInstance* window = findWindowInstanceOfClass(&library, orders);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->fields().size(), 2u);
    // The last field is moved 30 to the right and 5 down. Both edges of each direction get the
    // same offset, so its size is unchanged and only its place differs from what the class Orders
    // has stored.
    FieldObject* moved = window->fields().back();
    ScreenRect place = moved->rect();
    place = {place.left + 30, place.top + 5, place.right + 30, place.bottom + 5};
    moved->setRect(place);

    EXPECT_EQ(runClassCommand(428, "Orders/Copy", false, none, scope).error, 0);
    {
        // Copy was built without items, so the two found here were written by the command. The
        // list is in a block of its own, so it is gone before the windows and the library close.
        ItemList stored(library, copy, false);
        EXPECT_EQ(stored.foregroundCount(), 2);
        // The stored item carries the number of the field it came from, which is how the moved one
        // is found again. Its corner must be the new place and not the one in the text above.
        EXPECT_TRUE(stored.selectItemByIdent(moved->number()));
        const Rect16 rect = stored.itemRectangle();
        EXPECT_EQ(rect.left, place.left);
        EXPECT_EQ(rect.top, place.top);
    }
    EXPECT_EQ(findWindowInstanceOfClass(&library, copy), nullptr) << "storing opens nothing";
    // Closing the design windows leaves the instance; closing the instances closes it.
    ClassRef shown{&library, orders};
    // Called for the same class, the two closing operations differ in what they touch. The desk
    // runs after each, so that a window that was told to close would be gone by the time of the
    // check.
    EXPECT_EQ(doClassOperation(shown, class_operation::kCloseDesign), 0);
    desk.run();
    EXPECT_NE(findWindowInstanceOfClass(&library, orders), nullptr);
    EXPECT_EQ(doClassOperation(shown, class_operation::kCloseInstances), 0);
    desk.run();
    EXPECT_EQ(findWindowInstanceOfClass(&library, orders), nullptr);
    app.closeLibrary(opened);
}

/// The class browser of a library, open and listing the open libraries, with the fields and notices it needs.
struct LibrariesBrowser {
    // The browser is the last member, and members are built in the order of their declaration, so
    // the notices and the field factory are in place when openClassBrowser runs. The pointer may
    // be null, which is for the test to check. The struct does not close the window: the test
    // calls closeWindow while it is still alive.
    LibrariesBrowser(kit::Desk& desk, LibraryFile& library) : browser(ClassBrowser::openClassBrowser(&library)) {
        desk.run();
        if (browser) browser->setFilter(browser_filter::kLibraries);
    }

    RecentClasses recent;
    ApplicationClassNotices notices{recent};
    ControlFieldFactory controls;
    Service<FieldFactory>::Scope makesFields{controls};
    ClassBrowser* browser;
};

// The class browser's libraries are the application's: the current one marked, another made current for the
// classes, and a library that closes leaves the browser on its own again.
TEST_F(DesignModeWiring, TheClassBrowserListsTheOpenLibrariesAndFollowsTheOneMadeCurrent) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    const RuntimeHosts hosts(app);
    registerFieldKinds();
    OpenLibrary* first = openNewLibrary("FIRST.lbs");
    OpenLibrary* second = openNewLibrary("SECOND.lbs");
    ASSERT_TRUE(first && second);
    // The first library is made current explicitly, since the second was opened after it. The test
    // then has a known start for the marks it checks.
    app.setCurrentLibrary(first, false);
    ClassNumber number = 0;
    ASSERT_EQ(second->file().createClass("Invoices", LibraryClassKind::Window, number), DataFileError::None);
    LibrariesBrowser shown(desk, first->file());
    ClassBrowser* browser = shown.browser;
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->lines().size(), 2u);
    EXPECT_TRUE(browser->lines()[0].current);
    EXPECT_FALSE(browser->lines()[1].current);
    EXPECT_EQ(browser->lines()[1].ref.library, &second->file());

    // chooseLine counts from 1 while lines() is indexed from 0, so 2 chooses lines()[1], the
    // second library.
    ASSERT_TRUE(browser->chooseLine(2));
    browser->runControl(ClassBrowser::kMakeCurrent);
    EXPECT_EQ(app.currentLibrary(), second);
    // Making a library current moves the browser into it as well. With the filter on window
    // classes the list then shows the one class that was created in SECOND.
    EXPECT_EQ(browser->browsedLibrary(), &second->file());
    browser->setKindFilter(LibraryClassKind::Window);
    ASSERT_EQ(browser->lines().size(), 1u);
    EXPECT_EQ(browser->lines()[0].name, "Invoices");

    // Command 429 makes a library current by its name, as the browser's libraries do.
    const StandardMenuNames names;
    // The scope and the reference both belong to the second library while the name is the first
    // one's, so the command finds its library by name and not from where it is called.
    const ItemScope scope{.library = &second->file()};
    EXPECT_EQ(runClassCommand(429, first->name(), false, {&second->file(), 0}, scope).error, 0);
    EXPECT_EQ(app.currentLibrary(), first);
    EXPECT_TRUE(classOperationHost().isCurrentLibrary(&first->file()));

    // The browser is still showing SECOND when that library closes. This test installs no
    // LibraryLifecycle service, so the browser is told to list again by refill.
    app.closeLibrary(second);
    browser->refill();
    // The browser falls back to the library it was opened on. FIRST was created empty, so under
    // the window class filter it has no lines.
    EXPECT_EQ(browser->browsedLibrary(), &first->file());
    EXPECT_TRUE(browser->lines().empty());
    browser->closeWindow();
    desk.run();
    app.closeLibrary(first);
}

// The open browser lists again as libraries and data files open and close, without being asked.
TEST_F(DesignModeWiring, TheClassBrowserFollowsTheLibrariesAndDataFilesThatOpenAndClose) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    const RuntimeHosts hosts(app);
    registerFieldKinds();
    // This service passes the opening and closing of libraries on to the browser. With it
    // installed the test never calls refill, and each change below must show by itself.
    EngineLibraryLifecycle lifecycle;
    const Service<LibraryLifecycle>::Scope tellsTheBrowser(lifecycle);
    OpenLibrary* first = openNewLibrary("FIRST.lbs");
    ASSERT_NE(first, nullptr);
    LibrariesBrowser shown(desk, first->file());
    ClassBrowser* browser = shown.browser;
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->lines().size(), 1u);

    OpenLibrary* second = openNewLibrary("SECOND.lbs");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(browser->lines().size(), 2u);
    app.setCurrentLibrary(second, false);
    EXPECT_FALSE(browser->lines()[0].current);
    EXPECT_TRUE(browser->lines()[1].current);
    // The current library is the one that closes, so the remaining one must take its place: one
    // line is left and it is marked.
    app.closeLibrary(second);
    ASSERT_EQ(browser->lines().size(), 1u);
    EXPECT_TRUE(browser->lines()[0].current);

    // The same browser now lists data files. Opening one gives it a line, and closing it leaves
    // the list empty, although the library FIRST is still open.
    browser->setFilter(browser_filter::kDataFiles);
    ASSERT_EQ(app.openDataFile((folder / "SALES.df1").native(), true, false), 0);
    EXPECT_EQ(browser->lines().size(), 1u);
    app.closeDataFile(nullptr);
    EXPECT_TRUE(browser->lines().empty());
    browser->closeWindow();
    desk.run();
    app.closeLibrary(first);
}

// A class is not deleted while a method of it is in the method queue, running or held by the debugger.
TEST_F(DesignModeWiring, AClassIsNotDeletedWhileAMethodOfItRuns) {
    ClassRef orders = newWindowClass("RUNNING.lbs");
    ASSERT_NE(orders.library, nullptr);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    constexpr int16_t kMethodRunning = 1559;
    // The entry in the queue is enough to hold the class. It is never run, and the class has no
    // method built for it; the delete looks at which class the queued instance belongs to.
    methodQueue().postFront(std::make_unique<MethodInstance>(orders.library, orders.number, 1));
    EXPECT_EQ(doClassOperation(orders, class_operation::kDelete), kMethodRunning);
    EXPECT_TRUE(orders.library->classExists(orders.number));
    // With the queue empty the same delete succeeds, so the refusal came from the queued method
    // alone.
    methodQueue().clear();
    EXPECT_EQ(doClassOperation(orders, class_operation::kDelete), 0);
    EXPECT_FALSE(orders.library->classExists(orders.number));
}

// Command 427 has the open editor of the class read it again; without one the library only drops its loaded copy.
TEST_F(DesignModeWiring, ForgettingAClassInUseTellsItsEditor) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    OpenLibrary* opened = openNewLibrary("FORGET.lbs");
    ASSERT_NE(opened, nullptr);
    LibraryFile& library = opened->file();
    ClassNumber orders = 0;
    ASSERT_EQ(library.createClass("Orders", LibraryClassKind::Window, orders), DataFileError::None);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    registerFieldKinds();
    registerMethodEditorOpening();
    const ItemScope scope{.library = &library};
    // Makes the state of the loaded class visible. The command runs first and the change mark is
    // set after it; a class that is not loaded does not keep the mark. Reading isClassDataChanged
    // afterwards therefore tells whether the class was loaded again (true) or only dropped
    // (false).
    const auto forget = [&] {
        const int16_t error = runClassCommand(427, "Orders", false, {&library, 0}, scope).error;
        // Only a loaded class keeps a change mark.
        library.markClassDataChanged(orders, true);
        return error;
    };
    ASSERT_EQ(forget(), 0);
    EXPECT_FALSE(library.isClassDataChanged(orders)) << "no editor: the loaded copy goes";

    ClassRef ref{&library, orders};
    ASSERT_EQ(doClassOperation(ref, class_operation::kMethodDesign), 0);
    // The editor must be open before the command is repeated, as it is what makes the second
    // result differ from the first.
    while (mainEventQueue().runOne()) {
    }
    desk.run();
    ASSERT_TRUE(notices.hasDesignWindows(ref));
    ASSERT_EQ(forget(), 0);
    EXPECT_TRUE(library.isClassDataChanged(orders)) << "the editor read the class again";
    EXPECT_TRUE(notices.hasDesignWindows(ref)) << "and still shows it";
    // The mark was set by the helper and stands for no edit, so it is cleared before the editor
    // closes.
    library.markClassDataChanged(orders, false);
    ASSERT_EQ(doClassOperation(ref, class_operation::kCloseDesign), 0);
    while (mainEventQueue().runOne()) {
    }
    desk.run();
    EXPECT_FALSE(notices.hasDesignWindows(ref));
    app.closeLibrary(opened);
}

// Opening a class's methods alone closes the design windows of the other classes, unless the class browser's
// palette keeps them.
TEST_F(DesignModeWiring, OpeningOneClassAloneClosesTheOtherClassesEditorsUnlessTheyAreKept) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    OpenLibrary* opened = openNewLibrary("ALONE.lbs");
    ASSERT_NE(opened, nullptr);
    ClassNumber first = 0, second = 0;
    ASSERT_EQ(opened->file().createClass("Orders", LibraryClassKind::Window, first), DataFileError::None);
    ASSERT_EQ(opened->file().createClass("Invoices", LibraryClassKind::Window, second), DataFileError::None);
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    registerFieldKinds();
    registerMethodEditorOpening();
    // Runs one operation through to its end: the posted openings first, then the desk, so that the
    // checks after it see windows both opened and closed. The operation's own error is kept and
    // given back.
    const auto operate = [&](ClassNumber number, int code) {
        ClassRef ref{&opened->file(), number};
        const int16_t error = doClassOperation(ref, code);
        while (mainEventQueue().runOne()) {
        }
        desk.run();
        return error;
    };
    const auto inDesign = [&](ClassNumber number) { return notices.hasDesignWindows({&opened->file(), number}); };
    ASSERT_EQ(operate(first, class_operation::kMethodDesign), 0);
    ASSERT_TRUE(inDesign(first));
    EXPECT_FALSE(notices.hasInstances({&opened->file(), first})) << "an editor is no instance";

    // The setting is static and so shared by every browser and by later tests. It is switched back
    // to false below, which also gives the second half of this test its condition.
    ClassBrowser::setKeepsEditors(true);
    ASSERT_EQ(operate(second, class_operation::kMethodDesignAlone), 0);
    EXPECT_TRUE(inDesign(first)) << "kept";
    EXPECT_TRUE(inDesign(second));
    ClassBrowser::setKeepsEditors(false);
    // The second class already has its editor, so this call opens nothing new for it; what it
    // changes is the first class, whose editor closes now that editors are not kept.
    ASSERT_EQ(operate(second, class_operation::kMethodDesignAlone), 0);
    EXPECT_FALSE(inDesign(first));
    EXPECT_TRUE(inDesign(second));
    // The number 0 names no class: this operation closes the design windows of all classes, and
    // the library in the reference is all it needs.
    ASSERT_EQ(operate(0, class_operation::kCloseAllDesign), 0);
    EXPECT_FALSE(inDesign(second));
    app.closeLibrary(opened);
}

/// Keeps the application commands that reach it.
class RecordedCommands final : public CommandDispatcher {
public:
    // Only the number is kept, since the event belongs to the caller. The order of arrival stays
    // in the vector, which the test compares as a whole.
    void dispatchAppCommand(MenuCommandEvent& event) override { commands.push_back(event.command()); }
    std::vector<int32_t> commands;
};

// Commands 484 and 485 make the report current and post the application commands of its two outputs.
TEST_F(DesignModeWiring, TheOutputCommandsOfAReportPostTheirApplicationCommands) {
    OpenLibrary* opened = openNewLibrary("OUTPUTS.lbs");
    ASSERT_NE(opened, nullptr);
    LibraryFile& library = opened->file();
    test::buildLibraryText(library, "class 3 Sales\n");
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    RecordedCommands recorded;
    // The recorder takes the dispatcher's place before the commands run, so what the report
    // commands post ends here and no report is printed or shown.
    const Service<CommandDispatcher>::Scope dispatching(recorded);
    const ClassRef none{&library, 0};
    const ItemScope scope{.library = &library};
    EXPECT_EQ(runClassCommand(484, "Sales", false, none, scope).error, 0);
    EXPECT_EQ(runClassCommand(485, "Sales", false, none, scope).error, 0);
    // The class commands return before anything is dispatched. The vector is empty until this loop
    // hands the posted events to the recorder.
    while (mainEventQueue().runOne()) {
    }
    // The posted numbers follow the order of the calls: 484 gives 610 and 485 gives 620.
    EXPECT_EQ(recorded.commands, (std::vector<int32_t>{610, 620}));
    EXPECT_EQ(notices.currentClassItems().number, library.findClass("Sales", {})->number);
    app.closeLibrary(opened);
}

// The library text names its methods as the program does, whatever engine services the process has installed.
TEST_F(DesignModeWiring, MenuMethodsKeepTheirNames) {
    OpenLibrary* opened = openNewLibrary("NAMED.lbs");
    ASSERT_NE(opened, nullptr);
    test::buildLibraryText(opened->file(),
                           "class 5 Orders\n"
                           "    method 1 1 Add\n"
                           "        OK message {one}\n"
                           "    method 2 2 Print\n"
                           "        OK message {two}\n");
    // The classes are saved and the library closed before the dump, because the dump is a process
    // of its own and knows only what is in the file.
    ASSERT_EQ(opened->file().saveChangedClasses(), DataFileError::None);
    app.closeLibrary(opened);
    const test::Outcome dumped =
        test::run({{test::installedPath("pardolib").string(), "dump", (folder / "NAMED.lbs").string()}});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.errors;
    // The names are looked for at the end of their method lines, line break included, so a name
    // that was lost, cut short or added to would not match.
    EXPECT_NE(dumped.output.find("    method 1 1 Add\n"), std::string::npos) << dumped.output;
    EXPECT_NE(dumped.output.find("    method 2 2 Print\n"), std::string::npos) << dumped.output;
}

// An open mode that refuses design (bit 0x01 of its mask) keeps the current library's classes out of design, by
// operation and by the class commands; a search class is designed all the same.
TEST_F(DesignModeWiring, DesignIsRefusedWhileTheCurrentLibrarysOpenModeRefusesIt) {
    OpenLibrary* opened = openBuiltLibrary("MODE.lbs",
                                           "class 2 Orders\n"
                                           "class 4 Unpaid\n");
    ASSERT_NE(opened, nullptr);
    LibraryFile& library = opened->file();
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    ClassRef orders{&library, library.findClass("Orders", {})->number};
    ClassRef unpaid{&library, library.findClass("Unpaid", {})->number};
    // The scope and the references all belong to the one library that is open in this test, the
    // library whose open mode is set below.
    const ItemScope scope{.library = &library};
    constexpr int kDesignCommand = 385, kMethodDesignCommand = 394;
    constexpr int16_t kDesignRefused = 0x01;

    app.setOpenMode(*opened, kDesignRefused);
    // Here the answer is kNotAvailable, where a mode that protects a single kind answers kShown
    // after an alert.
    EXPECT_EQ(doClassOperation(orders, class_operation::kDesign), class_operation_error::kNotAvailable);
    EXPECT_EQ(doClassOperation(orders, class_operation::kMethodDesign), class_operation_error::kNotAvailable);
    // A class command reports the refusal through its flag. The same command gives true further
    // down once the mask is 0, so the flag follows the open mode.
    EXPECT_FALSE(runClassCommand(kDesignCommand, "Orders", false, orders, scope).flag);
    EXPECT_FALSE(runClassCommand(kMethodDesignCommand, "Orders", false, orders, scope).flag);
    // An accepted design shows as an event in the queue, so an empty queue means that none of the
    // four refused calls had begun to open an editor.
    EXPECT_EQ(mainEventQueue().size(), 0U) << "nothing opens";
    EXPECT_EQ(doClassOperation(unpaid, class_operation::kDesign), 0);

    app.setOpenMode(*opened, 0);
    EXPECT_EQ(doClassOperation(orders, class_operation::kDesign), 0);
    EXPECT_TRUE(runClassCommand(kDesignCommand, "Orders", false, orders, scope).flag);
    // The designs accepted above have posted their openings. They are cleared without being run,
    // before the library that they refer to closes.
    mainEventQueue().clear();
    app.closeLibrary(opened);
}

// The application's data files are its global contexts: an open library, which the data client holds as well, is
// none, so that the report and exchange commands ask for a data file while only libraries are open.
TEST_F(DesignModeWiring, OnlyTheApplicationsDataFilesAreItsGlobalContexts) {
    OpenLibrary* opened = openPeopleLibrary("CONTEXTS.lbs");
    ASSERT_NE(opened, nullptr);
    // Null names no particular data file. The call makes sure that none is open, so the null
    // answer below is about the library alone.
    app.closeDataFile(nullptr);
    EXPECT_EQ(nextGlobalContext(nullptr), nullptr) << "only a library open";

    ASSERT_EQ(app.openDataFile((folder / "CONTEXTS.df1").native(), true, false), 0);
    // The walk starts with null and goes on from the handle it last gave. The first step must give
    // the application's data file and the second null, which proves that the library does not
    // follow it in the list.
    DataFileHandle* data = nextGlobalContext(nullptr);
    EXPECT_EQ(data, app.currentDataFile());
    EXPECT_EQ(nextGlobalContext(data), nullptr);
    app.closeDataFile(nullptr);
    app.closeLibrary(opened);
}

TEST_F(DesignModeWiring, TheSearchClassAndTheMenuOperationsActOnTheApplication) {
    OpenLibrary* opened = openNewLibrary("MENUS.lbs");
    ASSERT_NE(opened, nullptr);
    LibraryFile& library = opened->file();
    test::buildLibraryText(library,
                           "class 4 Unpaid\n"
                           "class 5 Orders\n"
                           "class 5 Reports\n");
    // The menus own the list of recent classes that the notices write to, so they are declared
    // first and destroyed last.
    LibraryMenus menus;
    const Service<ApplicationMenus>::Scope menusInstalled(menus);
    ApplicationClassNotices notices(menus.recentClasses());
    const auto number = [&](std::string_view name) { return library.findClass(name, {})->number; };
    const auto operate = [&](ClassNumber which, int code) {
        ClassRef ref{&library, which};
        return doClassOperation(ref, code);
    };

    ASSERT_EQ(operate(number("Unpaid"), class_operation::kMakeSearchClass), 0);
    // The search class is kept in the state that the record commands read, as an optional. Its
    // presence is asserted before the two lines below look inside it.
    ASSERT_TRUE(recordCommandState().searchClass);
    EXPECT_EQ(recordCommandState().searchClass->library, &library);
    EXPECT_EQ(recordCommandState().searchClass->number, static_cast<int32_t>(number("Unpaid")));
    // The operation also leaves the search class as the current one that the notices report, so
    // this number and the one in the record command state must agree.
    EXPECT_EQ(notices.currentFileClass().number, number("Unpaid"));
    ASSERT_EQ(operate(number("Unpaid"), class_operation::kClearSearchClass), 0);
    EXPECT_FALSE(recordCommandState().searchClass);

    const ClassRef orders{&library, number("Orders")}, reports{&library, number("Reports")};
    // Installs Orders and then Reports, takes Orders out and installs it again. The order is then
    // Reports, Orders, so that the removal of the last menu below takes Orders. Without the second
    // installation it would have taken Reports.
    ASSERT_EQ(operate(orders.number, class_operation::kInstallMenu), 0);
    ASSERT_EQ(operate(reports.number, class_operation::kInstallMenu), 0);
    EXPECT_TRUE(notices.isMenuInstalled(orders));
    EXPECT_TRUE(notices.isMenuInstalled(reports));
    ASSERT_EQ(operate(orders.number, class_operation::kRemoveMenu), 0);
    EXPECT_FALSE(notices.isMenuInstalled(orders));
    ASSERT_EQ(operate(orders.number, class_operation::kInstallMenu), 0);
    // Removing the last menu and removing all of them depend on the order of installation and not
    // on a class, so the number is 0.
    ASSERT_EQ(operate(0, class_operation::kRemoveLastMenu), 0);
    EXPECT_FALSE(notices.isMenuInstalled(orders)) << "installed last";
    EXPECT_TRUE(notices.isMenuInstalled(reports));
    ASSERT_EQ(operate(0, class_operation::kRemoveAllMenus), 0);
    EXPECT_FALSE(notices.isMenuInstalled(reports));
    app.closeLibrary(opened);
}

TEST_F(DesignModeWiring, TheDataWindowOfAFileClassListsItsFieldsFromTheLineOfTheGivenOne) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    const MethodEngineServices names(dataClient());
    OpenLibrary* opened = openPeopleLibrary("DATA.lbs");
    ASSERT_NE(opened, nullptr);
    LibraryFile& library = opened->file();
    registerFieldKinds();
    LibraryMenus menus;
    const Service<ApplicationMenus>::Scope menusInstalled(menus);
    ApplicationClassNotices notices(menus.recentClasses());
    const ItemScope scope{.library = &library};
    // The item is resolved by its full name once. Its item number is used below both as the
    // position to open at and as the value expected on the chosen line.
    const ItemRef name = *itemNames().resolveItemName(scope, "People.name");
    ClassRef people{&library, library.findClass("People", {})->number};
    // Finds the list inside the window each time it is called and gives its current line. The
    // reference cast throws if the child is of another kind.
    const auto currentLine = [](ValuesWindow& window) {
        return dynamic_cast<ColumnListField&>(*window.findChild(ValuesWindow::kList, true)).currentLine();
    };

    ASSERT_EQ(doClassOperation(people, class_operation::kOpenDataWindow), 0);
    desk.run();
    ValuesWindow* window = BuiltInWindow::find<ValuesWindow>(ValuesWindow::kWindowId);
    ASSERT_NE(window, nullptr);
    // The window stands for one file class, and its group code must be the record of that class in
    // the library. This ties the window to People and not only to a list of two lines.
    EXPECT_EQ(window->groupItem().groupCode(), static_cast<int32_t>(library.fileClassRecord(people.number)));
    EXPECT_EQ(window->lineCount(), 2);
    EXPECT_EQ(currentLine(*window), 1) << "without a position";

    // The third argument, a name for the operations that take one, is left out; the fourth is the
    // item to start from. The window is already open, so the operation must move the line in it
    // and not open a second one.
    ASSERT_EQ(doClassOperation(people, class_operation::kOpenDataWindow, std::nullopt, name.itemNumber()), 0);
    desk.run();
    EXPECT_EQ(BuiltInWindow::find<ValuesWindow>(ValuesWindow::kWindowId), window) << "one window a file class";
    EXPECT_EQ(window->lineItem(currentLine(*window)).itemNumber(), name.itemNumber());

    // It is a window of the class, which closes with the class's windows, and no design window.
    EXPECT_TRUE(notices.hasOpenWindows(people));
    EXPECT_FALSE(notices.hasDesignWindows(people));
    EXPECT_FALSE(notices.hasInstances(people));
    EXPECT_EQ(doClassOperation(people, class_operation::kDelete), class_operation_error::kWindowOpen);
    // closeAllWindows covers this kind too. The window is looked for only after the desk has run.
    notices.closeAllWindows(people);
    desk.run();
    EXPECT_EQ(BuiltInWindow::find<ValuesWindow>(ValuesWindow::kWindowId), nullptr);
    app.closeLibrary(opened);
}

TEST_F(DesignModeWiring, AWindowClassOpensAnInstanceAndAReportReadsItsRecordsOnceADataFileIsOpen) {
    OpenLibrary* opened = openBuiltLibrary("RUN.lbs", "class 2 Orders\n");
    ASSERT_NE(opened, nullptr);
    LibraryFile& library = opened->file();
    RecentClasses recent;
    ApplicationClassNotices notices(recent);
    registerFieldKinds();
    // This registers openers that the posted event needs. They stay registered in the process, so
    // the end of the test replaces them with empty ones.
    registerClassRunOpening();
    ClassRef orders{&library, library.findClass("Orders", {})->number};

    // The instance appears in two steps: the operation posts the opening and the loop runs it, and
    // then the desk settles the new window before it is looked for.
    ASSERT_EQ(doClassOperation(orders, class_operation::kOpenInstance), 0);
    while (mainEventQueue().runOne()) {
    }
    desk.run();
    EXPECT_NE(findWindowInstanceOfClass(&library, orders.number), nullptr);
    notices.closeInstances(orders);
    desk.run();

    // Any open data file is closed first, so that the first answer is given without one. The
    // answer changes with the data file alone; no report class takes part.
    app.closeDataFile(nullptr);
    EXPECT_FALSE(notices.printsDirectly()) << "no data file to read";
    ASSERT_EQ(app.openDataFile((folder / "RUN.df1").native(), true, false), 0);
    EXPECT_TRUE(notices.printsDirectly());
    app.closeDataFile(nullptr);
    constexpr int kInstanceCode = 700;
    // Takes out the openers for instances and for report runs, so that later tests start without
    // them.
    registerClassOpener(kInstanceCode, {});
    registerClassOpener(OpenClassEvent::kReportRun, {});
    app.closeLibrary(opened);
}

TEST_F(DesignModeWiring, AReportOfAnSqlSessionGetsTheRowsOfItsQueryFromTheSessionsCursor) {
    const MethodEngineServices names(dataClient());
    test::RecordingDam dam;
    // The session is set up in order: a cursor named WORK is selected, the recording module is
    // logged on to, and the cursor's session is connected. The query below finds the session by
    // the name WORK.
    ASSERT_EQ(sql::sqlCursors().selectSqlCursor(false, "WORK", false), 0);
    ASSERT_EQ(sql::logon(test::RecordingDam::kName), 0);
    ASSERT_EQ(sql::connect(*sql::sqlCursors().selected()->session(), sql::ConnectKeyword::Reconnect), 0);
    OpenLibrary* opened = openPeopleLibrary("SESSION.lbs");  // the query's lines name its fields
    ASSERT_NE(opened, nullptr);
    LibraryFile& library = opened->file();
    test::buildLibraryText(library,
                           "class 4 #QUERY\n"
                           "    settings 1 0 0\n"
                           "    file People\n"
                           "    line 1 name People.age\n"
                           "    line 1 name People.name\n");
    // The scope needs only the library, because the items are named in full, with the file class
    // before the point.
    const ItemScope scope{.library = &library};
    const auto item = [&](std::string_view name) { return *itemNames().resolveItemName(scope, name); };
    const ItemRef age = item("People.age"), name = item("People.name");
    {
        // The name begins with #, and the lookup asks for classes of every sort with includeAll.
        // The query, the sessions and the values live in this block and are gone before the
        // library closes.
        RowTableSource query(library, library.findClass("#QUERY", {.includeAll = true})->number);
        constexpr int kRows = 3;
        dam.setRows(kRows);
        SessionQueries sessions;
        int32_t limit = 0;

        // An unknown session name is refused with its own code, before the real one is tried with
        // the same query and the same objects.
        EXPECT_EQ(sessions.open("NONE", query, limit), QuerySqlSource::kNoSession);
        ASSERT_EQ(sessions.open("WORK", query, limit), 0);
        EXPECT_NE(dam.prepared().find("from People"), std::string::npos) << dam.prepared();
        // The limit was 0 before the call, so the value was written by open.
        EXPECT_EQ(limit, 100'000);
        CountedString scratch;
        for (int row = 1; row <= kRows; ++row) {
            // fetch returns only whether there was a row. The row itself goes into the current
            // values of the query's fields, from where the next lines read it by item.
            ASSERT_EQ(sessions.fetch(), 0) << row;
            Value value;
            currentItems().getItemValue(age, DataType::Integer, 0, value);
            // The module numbers its rows from 1, so age is 1, 2 and 3 in turn. The names are "row
            // 1", "row 2" and, as 3 % 3 is 0, an empty text for the null of the third row.
            EXPECT_EQ(value.getInt(), row);
            currentItems().getItemValue(name, DataType::Character, 0, value);
            // The module gives "row n", and null for every third row.
            EXPECT_EQ(value.peekText(scratch), row % 3 == 0 ? "" : "row " + std::to_string(row)) << row;
        }
        // The fourth fetch finds no row after the three that were set. The end is a code of its
        // own and not 0, so a loop over the rows can stop on it.
        EXPECT_EQ(sessions.fetch(), QuerySqlSource::kEndOfRows);
        sessions.close();
        EXPECT_EQ(sessions.fetch(), QuerySqlSource::kEndOfRows) << "nothing is left open";
    }
    app.closeLibrary(opened);
}

// An older library opens converted in the application, and the class operations act on it as on any other: its
// file class keeps its number, its open data window takes its new name, and classes go with their open windows.
TEST_F(DesignModeWiring, AnOlderLibraryOpensConvertedAndItsClassesAreOperatedOn) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    const MethodEngineServices names(dataClient());
    const MethodExecutionServices execution;  // converts what does not open as a library
    registerFieldKinds();
    test::older::Library older;
    // The number 7 is given here so that it can be recognised after the conversion; a class
    // numbered afresh would hardly get it.
    test::older::Class customers{.kind = 1, .name = "Customers", .fileClassNumber = 7};
    customers.fields = {{"Name", "", 21, 0, 20, true, 0}, {"Town", "", 21, 0, 20}};
    test::older::Class orders{.kind = 2, .name = "Orders", .title = "Orders"};
    older.classes = {customers, orders};
    const std::string path = (folder / "OLDER.lbs").native();
    {
        // The stream is binary, so no byte is translated, and it is closed at the end of the
        // block. The whole file is therefore on disk before the application opens it.
        std::ofstream out(path, std::ios::binary);
        const std::vector<uint8_t> bytes = test::older::write(older).bytes;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    OpenLibrary* opened = nullptr;
    // The call is the same as for a current library; the conversion happens inside it, through the
    // services created above. Success is again 0.
    ASSERT_EQ(app.openLibrary({.path = path}, &opened), 0);
    LibraryFile& library = opened->file();
    LibraryMenus menus;
    const Service<ApplicationMenus>::Scope menusInstalled(menus);
    ApplicationClassNotices notices(menus.recentClasses());
    ClassRef people{&library, library.findClass("Customers", {})->number};
    // The file class keeps the number it had in the older library.
    EXPECT_EQ(people.number, 7U);

    ASSERT_EQ(app.openDataFile((folder / "OLDER.df1").native(), true, false), 0);
    ASSERT_EQ(doClassOperation(people, class_operation::kOpenDataWindow), 0);
    desk.run();
    ValuesWindow* window = BuiltInWindow::find<ValuesWindow>(ValuesWindow::kWindowId);
    ASSERT_NE(window, nullptr);
    // The two lines are the fields Name and Town, so the converted class has kept both.
    EXPECT_EQ(window->lineCount(), 2);
    ASSERT_EQ(doClassOperation(people, class_operation::kRename, std::string("Clients")), 0);
    constexpr TextId kFieldsTitle{20048};
    // The expected title is built from the same text with the new name filled in. The window was
    // opened under the old name and stays open through the rename.
    EXPECT_EQ(window->nativeWindow()->getTitle(), fillText(kFieldsTitle, "Clients").view()) << "follows the rename";

    ClassRef ordersRef{&library, library.findClass("Orders", {})->number};
    registerClassRunOpening();
    ASSERT_EQ(doClassOperation(ordersRef, class_operation::kOpenInstance), 0);
    while (mainEventQueue().runOne()) {
    }
    desk.run();
    EXPECT_NE(findWindowInstanceOfClass(&library, ordersRef.number), nullptr);
    // A running instance blocks the plain delete just as an editor does. The variant that closes
    // windows then removes the class, and the same is done for the file class with its data
    // window.
    EXPECT_EQ(doClassOperation(ordersRef, class_operation::kDelete), class_operation_error::kWindowOpen);
    EXPECT_EQ(doClassOperation(ordersRef, class_operation::kDeleteClosingWindows), 0);
    EXPECT_EQ(doClassOperation(people, class_operation::kDeleteClosingWindows), 0);
    desk.run();
    EXPECT_EQ(BuiltInWindow::find<ValuesWindow>(ValuesWindow::kWindowId), nullptr);
    EXPECT_EQ(findWindowInstanceOfClass(&library, ordersRef.number), nullptr);
    constexpr int kInstanceCode = 700;
    // The openers are taken out again for the tests that follow, and the data file is closed
    // before the library.
    registerClassOpener(kInstanceCode, {});
    registerClassOpener(OpenClassEvent::kReportRun, {});
    app.closeDataFile(nullptr);
    app.closeLibrary(opened);
}

}  // namespace
}  // namespace pardo
