/*
 * Checks what windows on library classes have in common: being found by sort and class, being told
 * of changes, undoing or writing class data, and composing a title. A small test window is both
 * the window object and its class-window side, so making one puts it in the walk and destroying it
 * takes it out. The fixture builds a library of two window classes from text, Orders with a method
 * and Customers with a field. The services that a title asks are installed for the one test that
 * needs them.
 */
#include "runtime/library/windows/ClassWindow.h"

#include <gtest/gtest.h>

#include "../LibraryTesting.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/shell/objects/WindowObject.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using namespace class_windows;

constexpr std::string_view kText =
    "class 2 Orders\n"
    "    method 1 1 Check\n"
    "        Quit method\n"
    "class 2 Customers\n"
    "    item 0 10 10 15 80\n";

constexpr TextId kPrefix{15800};

/// A window that keeps the notices it is sent and counts its redisplays.
class ShownClass final : public WindowObject, public ClassWindow {
public:
    // WindowObject is the first base and so is already constructed when ClassWindow receives *this
    // as its window.
    ShownClass(int32_t code, const ClassRef& ref) : WindowObject(0), ClassWindow(*this, code, ref, kPrefix) {}
    // The code is recorded before the notice goes on to the base class, which still handles it as
    // usual.
    void notify(int32_t code, int32_t a, int32_t b) override {
        notices.push_back(code);
        WindowObject::notify(code, a, b);
    }
    std::vector<int32_t> notices;
    int redisplays = 0;

private:
    void redisplay() override { ++redisplays; }
};

class NamedLibraries final : public ApplicationLayer {
public:
    std::string libraryName(const Library* /*library*/) override { return "SHOP"; }
};

class CurrentLibrary final : public ClassOperationHost {
public:
    bool isCurrentLibrary(const Library* library) override { return library == current; }
    // Null until a test sets it, so at first the fixture's library does not count as the current
    // one.
    const Library* current = nullptr;
};

class ClassWindows : public test::DataFileTest {
protected:
    void SetUp() override {
        library_test::buildLibrary(library, path, kText);
        orders = {&library, library.findClass("Orders", {})->number};
        customers = {&library, library.findClass("Customers", {})->number};
    }

    // The order of these members matters: client comes from server, and services and library are
    // built on client. They are destroyed in reverse.
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    ClassRef orders;
    ClassRef customers;
};

TEST_F(ClassWindows, TheWalkFindsTheOpenWindowsOfASortAndAClassInTheirOrder) {
    // The order of construction is the order in which the walk meets these windows. The codes
    // decide their sorts: 200 is a method editor, 400 a design editor and 700 an instance.
    ShownClass editor(200, orders), layout(400, orders), instance(700, customers), browser(900, orders);
    const ClassWindowSorts editors{.methodEditors = true, .designEditors = true};
    const ClassWindowSorts all{.methodEditors = true, .designEditors = true, .instances = true};
    // A null start begins at the first window; otherwise the search goes on after the window
    // given, so passing each result back visits the matches in turn.
    EXPECT_EQ(findClassWindow(nullptr, orders, editors), &editor);
    EXPECT_EQ(findClassWindow(&editor, orders, editors), &layout);
    EXPECT_EQ(findClassWindow(&layout, orders, editors), nullptr) << "code 900 is of no sort that is walked";
    EXPECT_EQ(findClassWindow(nullptr, customers, editors), nullptr);
    EXPECT_EQ(findClassWindow(nullptr, customers, all), &instance);
    EXPECT_EQ(findClassWindow(&layout, {&library, 0}, all), &instance) << "every class of the library";
    EXPECT_EQ(findClassWindow(nullptr, {}, {.instances = true}), &instance) << "every class";
    EXPECT_EQ(classWindowCode(layout), ClassWindowSort::DesignEditor);
    EXPECT_EQ(classWindowCode(WindowObject(0)), ClassWindowSort::Other);
    {
        // A window made later joins the end of the walk, so it is found after the instance. The
        // block then destroys it, and the same search has to come back empty.
        ShownClass later(200, customers);
        EXPECT_EQ(findClassWindow(&instance, customers, all), &later);
    }
    EXPECT_EQ(findClassWindow(&instance, customers, all), nullptr) << "a closed window is walked no more";

    EXPECT_TRUE(notifyClassEditor(orders));
    EXPECT_EQ(editor.notices, (std::vector<int32_t>{11}));
    EXPECT_TRUE(layout.notices.empty()) << "only the first editor hears of it";
    EXPECT_FALSE(notifyClassEditor(customers)) << "an instance is no editor";
}

TEST_F(ClassWindows, ASnapshotUndoesTheChangesAndACommitWritesThem) {
    ShownClass editor(200, orders);
    ASSERT_TRUE(editor.snapshotClassData());
    {
        // This list is gone before the snapshot is restored; a new list below reads the rows
        // again, so Check cannot come from rows that the old one held.
        MethodList methods(library, orders.number);
        methods.selectRow(1);
        methods.setRowName("Renamed");
        methods.notifyOwner(true);
    }
    editor.restoreSnapshot();
    EXPECT_EQ(editor.redisplays, 1);
    MethodList methods(library, orders.number);
    methods.selectRow(1);
    EXPECT_EQ(methods.getRowNameText(), "Check");

    methods.setRowName("Kept");
    methods.notifyOwner(true);
    ASSERT_EQ(editor.commitClassData(true), DataFileError::None);
    // The list lets go of its rows and the library forgets the class before another list reads it,
    // so that Kept comes from what the commit wrote.
    methods.releaseOwned();
    library.forgetClass(orders.number);
    MethodList stored(library, orders.number);
    stored.selectRow(1);
    EXPECT_EQ(stored.getRowNameText(), "Kept");
}

TEST_F(ClassWindows, TheTitleNamesTheLibraryOnlyWhenItIsNotTheCurrentOne) {
    NamedLibraries names;
    Service<ApplicationLayer>::Scope named{names};
    CurrentLibrary host;
    Service<ClassOperationHost>::Scope installed{host};
    const ShownClass editor(200, orders);
    const std::string prefix(resourceText(kPrefix));
    // The title is composed at each call: the same window gives prefix, SHOP, separator and Orders
    // here, and just prefix and Orders after the host names its library as current.
    EXPECT_EQ(editor.titleText(), prefix + "SHOP" + settings().pathSeparator + "Orders");
    host.current = &library;
    EXPECT_EQ(editor.titleText(), prefix + "Orders");
}

}  // namespace
}  // namespace pardo
