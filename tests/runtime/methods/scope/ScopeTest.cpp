/*
 * Checks which variables and methods a scope can see, how a class keeps its list of methods and
 * its toolbar description, and how external commands are looked up. The fixture creates a library
 * in the test's data file and installs the service that finds a scope's class library. The list
 * and toolbar tests change a class through one MethodList, write the class data, drop the loaded
 * classes and read everything again through a second MethodList, so that the answers come from the
 * stored form. The test of the registry needs no library.
 */
#include <gtest/gtest.h>

#include <memory>

#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/scope/ExternalsRegistry.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

// Numbers the names from 1 in the order given, because the counter is raised before it is used.
// variables({"total", "count"}) makes total variable 1 and count variable 2, which is why a later
// test reads count with getName(2).
DefinitionList variables(std::initializer_list<std::string_view> names) {
    DefinitionList list;
    int n = 0;
    for (const std::string_view name : names) list.setName(++n, name);
    return list;
}

class Scopes : public test::DataFileTest {
protected:
    Scopes() { test::require(library.open(path.native(), {}, {.create = true})); }

    // The order of these members matters: library is initialised from a connection of server, and
    // installed refers to classes. They are destroyed the other way round, so the service is taken
    // out before the object that it refers to goes.
    DataFileServer server;
    LibraryFile library{server.connect()};
    ScopeClassLibraries classes;
    Service<ClassLibraries>::Scope installed{classes};
};

TEST_F(Scopes, ClearingTheDefinitionMarksLeavesNoVariablesMarkedChanged) {
    ClassNumber menu = 0;
    test::require(library.createClass("Marks", LibraryClassKind::Menu, menu));
    MethodList methods(library, menu);
    methods.storeClassVariables(variables({"total"}), true);
    const DefinitionList locals = variables({"%i", "%j"});
    const std::vector<uint8_t> code(4);
    // Row 1 is passed over on purpose. Selecting row 2 makes the list long enough to include it,
    // so the loop after the clearing also meets a row that was never written.
    for (const int row : {0, 2}) {
        methods.selectRow(row);
        ASSERT_EQ(methods.writeRowCode(row + 1, code, &locals), 0);
    }
    ASSERT_TRUE(methods.classVariables().isChanged());
    ASSERT_TRUE(methods.localVariables().isChanged());

    methods.clearDefinitionMarks(true);
    EXPECT_FALSE(methods.classVariables().isChanged());
    EXPECT_EQ(methods.classVariables().getName(1).view(), "total");
    for (const int row : {0, 1, 2}) {
        methods.selectRow(row);
        EXPECT_FALSE(methods.localVariables().isChanged()) << row;
    }
    // Clearing the marks must not cost the variables themselves: row 2 still has both of its
    // locals.
    methods.selectRow(2);
    EXPECT_EQ(methods.localVariables().count(), 2);
}

TEST_F(Scopes, AWordNamesItsScopeOnlyWhileItLives) {
    uintptr_t word = 0;
    {
        MethodScope scope(&library, 300, 4);
        const ItemScope seen = scope.itemScope();
        // The word is copied out because the scope ends with the block. Afterwards it has to be
        // recognised as naming nothing, just as 0 does.
        word = seen.methodWord;
        EXPECT_EQ(MethodScope::fromItemScope(seen), &scope);
        EXPECT_EQ(scopeOwnerId(seen), (ScopeOwner{&library, 300}));
    }
    EXPECT_EQ(MethodScope::fromWord(word), nullptr);
    EXPECT_EQ(MethodScope::fromWord(0), nullptr);
}

TEST_F(Scopes, EachVariableGroupIsDefinedWhereItsWordPoints) {
    ClassNumber window = 0;
    test::require(library.createClass("Orders", LibraryClassKind::Window, window));
    {
        const ClassDataUse data(library, window);
        Value stored;
        stored.setDefinitionList(std::make_unique<DefinitionList>(variables({"total", "count"})));
        // The value gives its list up to the cell, and the use of the class data ends with the
        // block, before the class's variables are looked up through a scope.
        data.row().setCell(root_column::kVariables, std::move(stored));
    }
    test::require(saveLibraryVariables(library, variables({"userName"})));
    MethodScope method(&library, window, 1);
    method.setLocalVariables(variables({"%i", "%j", "%k"}));
    const ItemScope seen = method.itemScope();

    const auto locals = classDefinitionsForScope(methodInstanceScope(), static_cast<ClassCode>(seen.methodWord));
    const auto ofClass = classDefinitionsForScope(&library, static_cast<ClassCode>(seen.classWord));
    const auto ofLibrary = classDefinitionsForScope(&library, item_group::kLibraryVariables);
    ASSERT_TRUE(locals && ofClass && ofLibrary);
    EXPECT_EQ(locals->count(), 3);
    EXPECT_EQ(ofClass->getName(2).view(), "count");
    EXPECT_EQ(ofLibrary->getName(1).view(), "userName");
    EXPECT_EQ(readLibraryVariables(library).count(), 1);
}

TEST_F(Scopes, MethodsAreSelectedGrownFoundAndTrimmed) {
    ClassNumber menu = 0;
    test::require(library.createClass("Main", LibraryClassKind::Menu, menu));
    const uint8_t code[] = {0, 0, 4, 0};
    {
        MethodList methods(library, menu);
        methods.selectRow(2);
        EXPECT_EQ(methods.rowCount(), 3);
        methods.selectRow(7);
        EXPECT_EQ(methods.rowCount(), 8);
        // Unlike 7, which lengthens the list to 8 rows, 501 is more than the list takes, so no
        // method is selected.
        methods.selectRow(501);
        EXPECT_EQ(methods.currentIndex(), MethodList::kNoMethod);

        methods.selectRow(3);
        EXPECT_EQ(methods.writeRowCode(12, code, nullptr), 0);
        const std::vector<uint8_t> tooLong(MethodList::kMaxCodeBytes + 1);
        EXPECT_EQ(methods.writeRowCode(13, tooLong, nullptr), MethodList::kCodeTooLong);
        // Only row 3 has code. The empty rows 4 to 7 behind it go, which takes the count from 8 to
        // 4, while the empty rows 0 to 2 before it stay so that row 3 keeps its index.
        methods.trimEmptyRows();
        EXPECT_EQ(methods.rowCount(), 4);
        // Row 3 was given no name here and still answers to p3. P9 finds nothing, since the list
        // ends at row 3 after the trimming.
        ASSERT_TRUE(methods.findRowByName("p3"));
        EXPECT_EQ(methods.currentIndex(), 3);
        EXPECT_FALSE(methods.findRowByName("P9"));
        // The method with code moves to row 0 and takes its number 12 along, which the second list
        // reads there after the reload.
        methods.swapRows(0, 3);
        test::require(library.writeClassData(menu, std::nullopt));
    }
    library.dropLoadedClasses();
    MethodList methods(library, menu);
    methods.selectRow(0);
    EXPECT_EQ(methods.methodNumber(), 12);
    EXPECT_TRUE(std::ranges::equal(methods.codeBytes(), code));
    methods.selectRow(3);
    // A row without code reads as one byte, not as none, although readCodeAt answers false for it.
    EXPECT_EQ(methods.codeBytes().size(), 1U);

    MethodEditBuffer read;
    EXPECT_TRUE(methods.readCodeAt(0, read));
    EXPECT_EQ(read.number(), 12);
    EXPECT_FALSE(methods.readCodeAt(3, read));
    methods.selectRow(MethodList::kNoMethod);
    methods.readIndexedCode(read, true);
    EXPECT_EQ(read.codeLength(), 1U) << "no method reads as empty code";
}

TEST_F(Scopes, AToolbarDescriptionIsMadeWhenWrittenAndReadsBackAfterItIsStored) {
    ClassNumber window = 0;
    test::require(library.createClass("Tools", LibraryClassKind::Window, window));
    const ToolbarButton save{.first = 4,
                             .second = 2,
                             .texts = {"Save", "Saves", "s"},
                             .flags = 5,
                             .number = 9,
                             .text8 = "eight",
                             .text9 = "nine"};
    {
        MethodList methods(library, window);
        EXPECT_EQ(methods.readToolbarHeader().dock, 1) << "no description reads as docked at 1";
        EXPECT_EQ(methods.toolbarControlCount(), 0);
        methods.setToolbarTitle("Editing");
        methods.setToolbarFloatable(true);
        // The count is set before the buttons are written. Buttons 3 and 1 follow and button 2 is
        // left out, so it reads back as a default button.
        methods.setToolbarControlCount(3);
        methods.writeToolbarButton(3, save);
        methods.writeToolbarButton(1, {.first = 1});
        test::require(library.writeClassData(window, std::nullopt));
    }
    library.dropLoadedClasses();
    MethodList methods(library, window);
    const ToolbarHeader header = methods.readToolbarHeader();
    EXPECT_EQ(header.dock, 1);
    EXPECT_EQ(header.title, "Editing");
    EXPECT_TRUE(header.floatable);
    EXPECT_FALSE(header.tooltips);
    EXPECT_EQ(methods.toolbarControlCount(), 3);
    EXPECT_EQ(methods.readToolbarButton(3), save);
    EXPECT_EQ(methods.readToolbarButton(2), ToolbarButton());
    // Deleting a button moves the later ones down by one, so the button written as number 3 is
    // then number 2.
    methods.deleteToolbarButton(1);
    EXPECT_EQ(methods.readToolbarButton(2), save);
    EXPECT_EQ(methods.readToolbarButton(9), ToolbarButton());
}

TEST(Externals, NamesAreFoundWithoutCaseAndIdsStayUnique) {
    ExternalsRegistry registry;
    EXPECT_EQ(registry.findCommand("DB Connect"), nullptr);
    registry.addCommand({.id = 2001, .name = "DB Connect"});
    // A second command with an id already in use replaces the first: the registry still holds one
    // command, now called DB Open.
    registry.addCommand({.id = 2001, .name = "DB Open"});
    registry.addFunction({.id = 7, .name = "dbRows"});
    EXPECT_EQ(registry.commands().size(), 1U);
    EXPECT_EQ(registry.findCommand("db open")->id, 2001);
    EXPECT_EQ(registry.commandById(2001)->name, "DB Open");
    EXPECT_EQ(registry.findFunction("DBROWS")->id, 7);
}

}  // namespace
}  // namespace pardo
