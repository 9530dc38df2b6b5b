/*
 * Runs methods that read and change a library through notation paths, then checks the text they
 * leave, the runtime error and a dump of the library. Lines given to run() become method 0 of
 * class Example in the text that libraryText() makes, and what the method leaves in the variable
 * result is compared. Other tests open the built library themselves and resolve paths directly,
 * with application.library pointing to it meanwhile. The fixtures build on each other: a derived
 * one adds classes to libraryText() or steps to libraryOpen(), such as registering file classes or
 * loading tables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/ClassMemberItems.h"
#include "runtime/notation/LibraryItem.h"
#include "runtime/notation/MethodItem.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PathParser.h"
#include "runtime/shell/app/LibraryPreferences.h"
#include "runtime/systemtables/SystemTables.h"
#include "tests/runtime/notation/support/MethodRuns.h"
#include "tests/runtime/notation/support/OneLibrary.h"
#include "tests/support/LibraryProgram.h"

namespace pardo::paths {
namespace {

using test::OneLibrary;

/// The method line with every shorthand mark written out as the path it stands for.
std::string withShorthand(std::string_view line, std::string_view mark, std::string_view path) {
    std::string method(line);
    // The search goes on behind the path just put in, so a mark that occurred inside the path
    // would not be replaced again. With "@" standing for the 42 characters of the stored variables
    // of Orders, a mark at position 0 makes the search resume at 42.
    for (size_t at = 0; (at = method.find(mark, at)) != std::string::npos; at += path.size())
        method.replace(at, mark.size(), path);
    return method;
}

/// A library of three classes. The application has it open while the method runs.
class LibraryPaths : public test::MethodRuns {
protected:
    // The method's lines come directly after the head of method 0 and before that of method 1. A
    // test may therefore end its lines with a head such as "method 2 2 Deeper" and add a further
    // method to Example. The order of the variables counts too: result is number 1 and count is
    // number 2, and some tests name count by that number or compare the number in a stored path.
    std::string libraryText(std::string_view method) const override {
        return "class 5 Example\n"
               "    variables\n"
               "        Class variable result (Character 255) = \"\"\n"
               "        Class variable count (Long integer) = 5\n"
               "    method 0 0\n" +
               std::string(method) +
               "    method 1 1 Add one\n"
               "        Calculate count as count+1\n"
               "class 2 Orders\n"
               "    method 0 0\n"
               "        Local variable n (Long integer) = 1\n"
               "    method 1 1 total\n"
               "    method 2 2 amount\n"
               "    item 16 8 8 16 120\n"
               "        Heading\n"
               "    item 0 32 8 20 160\n"
               "    item 0 60 8 20 80\n"
               "class 3 Sales\n";
    }
    // The argument may be null, once the library is no longer open. Storing the null takes the
    // pointer away from the application; fixtures that do more here have to test for it.
    void libraryOpen(Library* library) override { application.library = library; }

    /// Runs the method's lines with "@" standing for the stored variables of method 0 of Orders.
    std::string runOnStoredLocals(std::string_view lines) {
        return run(withShorthand(lines, "@", "$clib.$classes.Orders.$methods.0.$ivardefs"));
    }
    /// Opens the built library as the application's; false when it does not open.
    bool openBuilt(LibraryFile& library) {
        // The application gets the library only after it has opened, so a failed open leaves its
        // pointer as it was. It holds a plain pointer to an object of the caller, which has to be
        // cleared before paths are resolved without that library.
        if (library.open(built.string(), {}, {}) != DataFileError::None) return false;
        application.library = &library;
        return true;
    }
    /// Builds a library whose method does nothing and opens it; the number of its class Example, 0 when that failed.
    ClassNumber openExample(LibraryFile& library) {
        if (!build("        Calculate result as 1\n") || !openBuilt(library)) return 0;
        return classNamed(library, "Example");
    }
    /// The path read in the scope and resolved there; no item when it cannot be read.
    static Resolution resolvedIn(const ItemScope& scope, const std::string& path) {
        // Two kinds of failure come back in the same form: a path that cannot be read carries the
        // parser's error code, and one that reads but leads nowhere carries the error of
        // resolveChain. The item found belongs to the result, so it outlives the parsed path that
        // it came from.
        const ParsedPath parsed = parseNotationPath(nullptr, scope, path, 0, {});
        if (!parsed.last) return {nullptr, parsed.error.code, {}};
        return parsed.last->resolveChain(scope);
    }
    /// The number of the built library's class of that name, 0 for none.
    static ClassNumber classNamed(LibraryFile& library, std::string_view name) {
        const auto found = library.findClass(name, {.includeOrdinary = true, .includeAll = true});
        return found ? found->number : 0;
    }

    OneLibrary application;
    // Declared after application, to which it refers, and so taken down before it.
    Service<ApplicationLayer>::Scope applicationInstalled{application};
};

// A library reached by a word such as $clib answers with that word as its name, while one found in
// the group of libraries answers with its own name, shop. $cclass and $cinst follow the same rule
// in later tests.
TEST_F(LibraryPaths, LibrariesAreFoundByNameAndAsTheRunningMethodsOrTheCurrentOne) {
    // In the last case the file can grow but is not set to the size that it already has. The
    // assignment of count answers 0, the one of count+1000 answers 1, the size is then at least
    // that large and there is free space, which gives 0111.
    const Case cases[] = {
        {"        Calculate result as con($libs.$first().$name,'/',$clib.$name,'/',$curlib.$name)\n",
         "shop/$clib/$curlib"},
        {"        Calculate result as con($libs.shop.$name,'/',$libs.$findname('SHOP').$name)\n", "shop/shop"},
        {"        Calculate result as $libs.$next($libs.shop).$name\n", ""},
        {"        Calculate result as con($clib.$readonly,$clib.$readonly.$canassign,$clib.$name.$canassign)\n", "011"},
        {"        Calculate result as con($clib.$fullname,'/',$libs.shop.$classes.$fullname)\n",
         "$clib/$libs.shop.$classes"},
        {"        Calculate result as $clib.$pathname.$length\n", "255"},
        {"        Calculate count as $clib.$filesize\n"
         "        Calculate result as con($clib.$filesize.$assign(count),$clib.$filesize.$assign(count+1000),"
         "$clib.$filesize>=count+1000,$clib.$freespace>0)\n",
         "0111"},
    };
    expectResults(cases);
}

TEST_F(LibraryPaths, ClassGroupsHoldTheClassesOfTheirKind) {
    // A class belongs to $classes and to the group of its own kind, and another kind's group does
    // not find it even by its right number. Sales is a report, so its number finds it in $classes
    // but gives an empty name in $formats, the group of the window classes: "Sales/".
    const Case cases[] = {
        {"        Calculate result as con($clib.$classes.Orders.$name,'/',$clib.$formats.Orders.$classtype)\n",
         "Orders/ClassWindow"},
        {"        Calculate result as "
         "con($clib.$reports.$findname('Orders').$name,'/',$clib.$reports.$first().$name)\n",
         "/Sales"},
        {"        Calculate result as "
         "con($clib.$classes.$first().$name,'/',$clib.$classes.$next($clib.$classes.$first()).$name)\n",
         "Example/Orders"},
        {"        Calculate count as $clib.$classes.Sales.$ident\n"
         "        Calculate result as "
         "con($clib.$classes.$findident(count).$name,'/',$clib.$formats.$findident(count).$name)\n",
         "Sales/"},
        {"        Calculate result as $clib.$classes.$add.$cando\n", "1"},
        {"        Calculate result as con($clib.$classes.$addafter.$cando,$clib.$classes.$add.$minargs)\n", "02"},
    };
    expectResults(cases);
}

TEST_F(LibraryPaths, TheClassOfTheRunningMethodGivesItsVariablesAndMethods) {
    // Reading and assigning through $cclass.$vars reaches the same variable as its plain name:
    // count starts at 5, the path adds 2, and the plain name reads 7. A method without a name of
    // its own, such as method 0, gives its number as its name.
    const Case cases[] = {
        {"        Calculate result as $root.$cclass.$vars.count\n", "5"},
        {"        Calculate $cclass.$vars.count as $cclass.$vars.count+2\n"
         "        Calculate result as count\n",
         "7"},
        {"        Calculate result as "
         "con($cclass.$name,'/',$cclass.$methods.1.$name,'/',$cclass.$methods.$findname('Add one').$ident)\n",
         "$cclass/Add one/1"},
        {"        Calculate result as $clib.$classes.Orders.$vars.$first().$name\n", ""},
        {"        Calculate result as $clib.$classes.Example.$vardefs.count.$name\n", "count"},
        {"        Calculate result as $cclass.$methods.0.$name\n", "0"},
    };
    expectResults(cases);
}

TEST_F(LibraryPaths, TheInstanceIsTheRunningMethodAndReachesItsOwnVariables) {
    // Method 2 calls itself: each instance sets its local through the instance and reads it back after the calls
    // below it have set theirs.
    const std::string calling =
        "        Do method Example/2 (1)\n"
        "    method 2 2 Deeper\n"
        "        Parameter level (Long integer)\n"
        "        Local variable mine (Long integer)\n"
        "        Calculate $cinst.$ivars.mine as level*10\n"
        "        If level<3\n"
        "            Do method Example/2 (level+1)\n"
        "        End if\n"
        "        Calculate result as con(result,$cinst.$ident,':',$cinst.$ivars.mine,';')\n";
    // Level 1 sets its local to 10, level 2 to 20 and level 3 to 30, where the calls stop. Each
    // level adds its text after the call below it has returned, so the deepest comes first. Were
    // the local shared between the instances, all three would show 30.
    const Case cases[] = {
        {calling, "2:30;2:20;2:10;"},
        {"        Local variable n (Long integer)\n"
         "        Calculate n as 4\n"
         "        Calculate result as con($cinst.$name,'/',$cinst.$ident,'/',$cinst.$class().$name,'/',"
         "$cinst.$ivars.n,'/',$cinst.$ivars.$first().$name,'/',mid($cinst.$methodtext,1,9))\n",
         "$cinst/0/Example/4/n/Local var"},
        // A local variable's instance is its method, an item of the class's group of methods.
        {"        Local variable n (Long integer)\n"
         "        Calculate result as con($ivars.n.$container.$ident,'/',$ivars.n.$container.$class().$name,'/',"
         "$ivars.n.$container.$owner().$name,'/',$ivars.n.$window.$container().$class().$name)\n",
         "0/Example/$methods/Example"},
    };
    expectResults(cases);
}

TEST_F(LibraryPaths, WithoutARunningMethodTheInstanceNamesNoObject) {
    LibraryFile library(client);
    const ClassNumber example = openExample(library);
    ASSERT_NE(example, 0);
    // The class's own scope, as a field's calculation of a window class sees it, runs no method.
    const ItemScope scopes[] = {makeScopeRef(&library, static_cast<int32_t>(example)), ItemScope{&library}};
    // Neither scope names a method, the first because it stands for the class alone and the second
    // because it names just the library. $cinst must fail with the same error in both, and without
    // giving an item.
    for (const ItemScope& scope : scopes) {
        const Resolution resolved = resolvedIn(scope, "$cinst");
        EXPECT_EQ(resolved.item, nullptr);
        EXPECT_EQ(resolved.error, ErrorCode{835});
    }
    // The library is a local of this test, so the application has to let go of it before it is
    // closed and destroyed.
    application.library = nullptr;
    (void)library.close();
}

TEST_F(LibraryPaths, ChangesThroughPathsReachTheFileThatAnotherProcessReads) {
    // The second line already finds the class under its new name, so a rename takes effect within
    // the running method. The dump then shows that it was also written to the file.
    EXPECT_EQ(run("        Calculate $clib.$classes.Orders.$name as 'Customers'\n"
                  "        Calculate result as $clib.$classes.Customers.$name\n"),
              "Customers");
    EXPECT_NE(dumped().find("class 2 Customers\n"), std::string::npos) << dumped();

    EXPECT_EQ(run("        Calculate result as $clib.$formats.$add('Invoices').$name\n"), "Invoices");
    EXPECT_NE(dumped().find("class 2 Invoices\n"), std::string::npos) << dumped();

    // A class takes the contents of another of its own kind. Orders is a window class like Copy,
    // so that assignment answers 1; Example is a menu class and is refused with 0. The class's
    // binary form can be copied as well, which gives the final 1.
    EXPECT_EQ(run("        Calculate result as con($clib.$formats.$add('Copy').$name,'/',"
                  "$clib.$formats.Copy.$assign($clib.$formats.Orders),'/',"
                  "$clib.$formats.Copy.$assign($clib.$menus.Example),'/',"
                  "$clib.$formats.Copy.$classbinary.$assign($clib.$formats.Orders.$classbinary))\n"),
              "Copy/1/0/1");
    // Only Orders declares the local n, so finding it under Copy proves that the contents were
    // copied and not just the name.
    EXPECT_NE(dumped().find("class 2 Copy\n    method 0 0\n        Local variable n (Long integer) = 1\n"),
              std::string::npos)
        << dumped();

    EXPECT_EQ(run("        Calculate result as $clib.$classes.$remove($clib.$classes.Sales)\n"), "1");
    EXPECT_EQ(dumped().find("class 3 Sales"), std::string::npos) << dumped();
    // The refused assignment above answered 0 to the method; it was not reported as an error.
    EXPECT_EQ(reports.errors, "");
}

TEST_F(LibraryPaths, AKeptPathLooksAgainAfterTheClassIsRenamed) {
    // Cleared first, so that the number checked at the end can only come from this run.
    setRuntimeError(0);
    // Both passes run the same stored path. In the first it finds Orders, a window class, which is
    // then renamed to Bills; in the second no class has the name Orders any more and the answer is
    // empty. A path that held on to the class found first would show ClassWindow twice.
    EXPECT_EQ(run("        Calculate result as ''\n"
                  "        For count from 1 to 2 step 1\n"
                  "            Calculate result as con(result,'[',$clib.$formats.Orders.$classtype,']')\n"
                  "            Calculate $clib.$formats.Orders.$name as 'Bills'\n"
                  "        End for\n"),
              "[ClassWindow][]");
    EXPECT_EQ(currentRuntimeError().number, 25207);
}

TEST_F(LibraryPaths, AVariableReachedThroughTheCallingClassIsLentResolvedWhileNothingChanges) {
    ASSERT_TRUE(build("        Calculate result as 1\n"));
    LibraryFile library(client);
    ASSERT_TRUE(openBuilt(library));
    const ClassNumber example = classNamed(library, "Example");
    ASSERT_NE(example, 0);
    const ItemScope scope = MethodScope(&library, example, 0).itemScope();
    // Gives the stored form of a path, or an empty handle when the path cannot be read. The kept
    // paths are looked up by these bytes.
    const auto storedBytes = [&](std::string_view path) {
        const ParsedPath parsed = parseNotationPath(nullptr, scope, path, 0, {});
        return parsed.last ? parsed.last->objectPath() : MemHandle();
    };
    // The plain name count is looked up in the same scope, because the group and number that it
    // gives are what the path has to come to.
    const std::optional<ItemRef> count = itemNames().findItemByName(scope, "count", {});
    ASSERT_TRUE(count);
    const MemHandle variable = storedBytes("$cclass.$vars.count");

    const Notation::KeptPath first = notation.keptObjectPath(scope, variable.bytes());
    ASSERT_TRUE(first.object && first.plain);
    // A path to a variable is answered as a plain reference as well, and that reference must name
    // the same group and number as the variable's bare name.
    EXPECT_EQ(std::pair(first.plain->group, first.plain->item), std::pair(count->groupCode(), count->itemNumber()));
    // Read again, the path answers from what it resolved to, and reading the class directory moved nothing.
    const uint64_t unchanged = item_places::changeCount();
    EXPECT_EQ(notation.keptObjectPath(scope, variable.bytes()).object, first.object);
    EXPECT_EQ(item_places::changeCount(), unchanged);
    // Nothing has really moved here. Noting a change makes what was kept out of date, so the path
    // has to be resolved once more and must arrive at the same variable.
    item_places::noteChange();
    const Notation::KeptPath afresh = notation.keptObjectPath(scope, variable.bytes());
    ASSERT_TRUE(afresh.plain);
    EXPECT_EQ(afresh.plain->item, count->itemNumber());

    // A path to anything but a variable is not lent, and looking at it raises no error.
    setRuntimeError(0);
    EXPECT_EQ(notation.keptObjectPath(scope, storedBytes("$cclass.$methods.1").bytes()).object, nullptr);
    EXPECT_EQ(currentRuntimeError().number, 0);
    application.library = nullptr;
    (void)library.close();
}

TEST_F(LibraryPaths, PreferencesShowTheSwitchesOfTheRunningProcess) {
    ExecutionState& state = pardo::execution();
    // Turned on before the run so that $recordchecks starts at 0, and the test can switch it the
    // opposite way from the other two.
    state.recordChecksOff = true;
    // The preferences read as the opposite of the flags behind them. $breakpends reads 1, is set
    // to 0 and reads 0, which leaves breakCancels true; $recordchecks goes from 0 to 1, which
    // leaves recordChecksOff false. $libraryopen refuses the assignment, which gives the 0 before
    // the last 1.
    EXPECT_EQ(run("        Calculate result as con($prefs.$libraryopen,'/',$prefs.$breakpends,"
                  "$prefs.$breakpends.$assign(0),$prefs.$breakpends,'/',$prefs.$shortcuts,$prefs.$shortcuts.$assign(0),"
                  "$prefs.$shortcuts,'/',$prefs.$recordchecks,$prefs.$recordchecks.$assign(1),$prefs.$recordchecks,'/',"
                  "$prefs.$libraryopen.$assign(0),$prefs.$recordchecks.$canassign)\n"),
              "1/110/110/011/01");
    EXPECT_TRUE(state.breakCancels);
    EXPECT_TRUE(state.keyboardShortcutsOff);
    EXPECT_FALSE(state.recordChecksOff);
    // The state belongs to the process and not to the fixture, so it is put back for the tests
    // that follow. The checks above are expectations, which do not end the test, so this line is
    // reached after a failed one too.
    state = ExecutionState();
}

/// The same, with the data file Sales open and current.
class DataFilePaths : public LibraryPaths {
protected:
    // The record contexts start first; then the file is created on the server and opened into
    // application.dataFile, which makes it the data file that $cdata and $datas.Sales name.
    DataFilePaths() {
        startRecordContexts();
        EXPECT_EQ(dataClient().server().createDataFile(path.native(), {}), DataFileError::None);
        EXPECT_EQ(dataClient().openDataFile(application.dataFile, path.native()), DataFileError::None);
    }
    // A destructor of a derived class runs before the members of its base go, so the application
    // and the client still exist while the record contexts are stopped.
    ~DataFilePaths() override { stopRecordContexts(); }
};

TEST_F(DataFilePaths, SharedUseOfTheDataFileAndTheLibraryIsReadAndSwitched) {
    // For each of the two files the answers are the state at first, then the result of an
    // assignment and the state after it, twice: 0, then 1 and 1, then 1 and 0. Both cases leave
    // the files unshared again, which the check with a second handle starts from.
    const Case cases[] = {
        {"        Calculate result as con($cdata.$shared,'/',$cdata.$shared.$assign(1),$cdata.$shared,'/',"
         "$cdata.$shared.$assign(0),$cdata.$shared,'/',$cdata.$shared.$canassign)\n",
         "0/11/10/1"},
        {"        Calculate result as con($clib.$shared,'/',$clib.$shared.$assign(1),$clib.$shared,'/',"
         "$clib.$shared.$assign(0),$clib.$shared)\n",
         "0/11/10"},
    };
    expectResults(cases);

    // Another open of the file keeps it as it is.
    DataFileHandle* other = nullptr;
    ASSERT_EQ(dataClient().openDataFile(other, path.native()), DataFileError::None);
    // With the second handle open the assignment answers 0 and the value read after it is still 0.
    EXPECT_EQ(run("        Calculate result as con($cdata.$shared.$assign(1),$cdata.$shared)\n"), "00");
    dataClient().closeDataFile(*other);
}

/// The size of a data file, a slot or a segment.
constexpr int16_t kSizeProperty = 180;

TEST_F(DataFilePaths, ItemsOfAClosedDataFileAnswerOnlyWhatEveryItemDoes) {
    ASSERT_TRUE(build("        Calculate result as 1\n"));
    LibraryFile library(client);
    ASSERT_TRUE(openBuilt(library));
    const ItemScope scope{&library};
    // One item of each sort is kept: the data file itself, one of its slots and one of its
    // segments. Each name is checked while the file is open, so that the empty answers later can
    // only come from the closing.
    const std::pair<std::string, std::string> paths[] = {
        {"$datas.Sales", "Sales"}, {"$datas.Sales.$slots.$first()", "#INDEXES"}, {"$datas.Sales.$segments.1", "1"}};
    std::vector<std::unique_ptr<NotationItem>> items;
    CallRecord call;
    for (const auto& [path, name] : paths) {
        items.push_back(resolvedIn(scope, path).item);
        ASSERT_TRUE(items.back()) << path;
        Value answer;
        items.back()->sendRequest(Request{{property::kName}}, call, answer);
        EXPECT_EQ(answer.toText().view(), name) << path;
    }
    dataClient().closeDataFile(*application.dataFile);
    application.dataFile = nullptr;
    // The items were made before the file was closed and outlive it. Asked for their name or size,
    // they have to notice this and answer with an empty text instead of following the handle that
    // is gone.
    for (const auto& item : items) {
        for (const int16_t asked : {property::kName, kSizeProperty}) {
            Value answer;
            item->sendRequest(Request{{asked}}, call, answer);
            EXPECT_EQ(answer.toText().view(), "") << item->pathText().view() << " " << asked;
        }
    }
    application.library = nullptr;
    (void)library.close();
}

/// The text of a method.
constexpr int16_t kMethodText = 490;

TEST_F(LibraryPaths, AVariablesDefinitionReachedThroughItsWindowIsWrittenSoAndReadBackAsItself) {
    LibraryFile library(client);
    const ClassNumber example = openExample(library);
    ASSERT_NE(example, 0);
    const ItemScope scope = MethodScope(&library, example, 0).itemScope();
    // Both paths lead to the definition of count, one through the variable's window and one
    // through the group of definitions. The item must write itself by the way on which it was
    // reached, or reading its text again could give another item.
    for (const std::string path : {"$cclass.$vars.count.$window", "$cclass.$vardefs.count"}) {
        const Resolution first = resolvedIn(scope, path);
        ASSERT_TRUE(first.item) << path;
        const CountedString text = first.item->pathTextIn(scope);
        EXPECT_EQ(text.view(), path);
        const Resolution again = resolvedIn(scope, std::string(text.view()));
        ASSERT_TRUE(again.item) << text.view();
        // The text is compared above; this compares the item, since an equal text need not lead to
        // the same object when it is read again.
        EXPECT_TRUE(again.item->isSame(*first.item)) << text.view();
        Value name;
        again.item->sendRequest(Request{{property::kName}}, {}, name);
        EXPECT_EQ(name.toText().view(), "count") << "the definition's name is still the variable's";
    }
    application.library = nullptr;
    (void)library.close();
}

TEST_F(LibraryPaths, ItemsOfADeletedClassOrMethodAnswerOnlyWhatEveryItemDoes) {
    LibraryFile library(client);
    ASSERT_NE(openExample(library), 0);
    ClassRef sales{&library, classNamed(library, "Sales")};
    const ClassRef orders{&library, classNamed(library, "Orders")};
    std::unique_ptr<NotationItem> items[] = {makeGenericClassItem(sales, LibraryClassKind::Report),
                                             makeClassMethodItem(orders, 2)};
    const auto name = [](NotationItem& item) {
        Value answer;
        item.sendRequest(Request{{property::kName}}, {}, answer);
        return std::string(answer.toText().view());
    };
    EXPECT_EQ(name(*items[0]), "Sales");
    EXPECT_EQ(name(*items[1]), "amount");
    Value held;
    // A copy of the chain is held in a value, as a variable of a method could hold it. It has to
    // find out about the deleted class by itself, apart from the item that it was copied from.
    held.setObject(MaybeOwned<NotationObject>(items[0]->cloneChain()));

    ASSERT_EQ(doClassOperation(sales, class_operation::kDelete, std::string()), 0);
    // Moving a row to no method takes the method out of the class, so method 2 of Orders loses
    // both its name and its text.
    MethodList(library, orders.number).moveRow(2, MethodList::kNoMethod);
    // The class's item is no longer valid; a method's place stays, and a method without a name answers its number.
    EXPECT_EQ(name(*items[0]), "");
    ASSERT_TRUE(held.heldObject());
    EXPECT_EQ(name(dynamic_cast<NotationItem&>(*held.heldObject())), "");
    Value value;
    items[0]->sendRequest(Request{}, {}, value);
    // A request that names no property asks for the item itself. Either no object or a blank chain
    // will do as an answer; a chain that still names the deleted class will not.
    EXPECT_FALSE(value.heldObject() && !value.heldObject()->isBlankChain());
    EXPECT_EQ(name(*items[1]), "2");
    Value text;
    items[1]->sendRequest(Request{{kMethodText}}, {}, text);
    EXPECT_EQ(text.toText().view(), "");
    application.library = nullptr;
    (void)library.close();
}

/// The same, with a file class whose records live in the data file.
class FileClassPaths : public DataFilePaths {
protected:
    // The file class is added behind the class of the method, whose lines therefore reach its
    // fields by paths. A fixture further down puts the file class first, because its lines name
    // the fields directly.
    std::string libraryText(std::string_view method) const override {
        return LibraryPaths::libraryText(method) + "class 1 Customers\n    field code (Character 10)\n";
    }
    // The base has to hand the library to the application first; the file classes are registered
    // after that, and only on opening, since the call with null has no library to take them from.
    void libraryOpen(Library* library) override {
        DataFilePaths::libraryOpen(library);
        if (library) registerFileClasses(*library);
    }
};

std::string onFileClass(std::string_view calculation) {
    // The mark includes its point, so "$f." is not found at the start of $files, $formats or
    // $filedata, all of which begin with the same two characters.
    return withShorthand("        Calculate result as " + std::string(calculation) + "\n", "$f.",
                         "$clib.$files.Customers.$filedata.");
}

TEST_F(FileClassPaths, AFileClassGivesItsDataFileItsModeAndItsSlot) {
    // An assignment that does not fit answers 0 and leaves the old value. TypeDate is a constant,
    // but none of the file modes, so the mode stays ReadOnlyFile after it; a library given as the
    // bound file is refused in the same way. Orders is a window class and has no data side, so its
    // name there is empty.
    const Case cases[] = {
        {onFileClass("con($f.$ident,'/',$f.$subtype,'/',$f.$boundfile().$name,'/',$f.$datafile().$name,'/',"
                     "$f.$boundfile.$subtype)"),
         "1/21/Sales/Sales/30"},
        {onFileClass("con($f.$filemode,'/',$f.$filemode.$assign(ReadOnlyFile),'/',$f.$filemode,'/',"
                     "$f.$filemode.$assign(TypeDate),'/',$f.$filemode)"),
         "ReadWriteFile/1/ReadOnlyFile/0/ReadOnlyFile"},
        {onFileClass("con($f.$slot().$name,'/',$f.$slot.$subtype,'/',$f.$boundfile.$assign($datas.Sales),'/',"
                     "$f.$boundfile.$assign($clib))"),
         "Customers/31/1/0"},
        // Only a file class has the data client's side.
        {"        Calculate result as con($clib.$classes.Orders.$filedata().$name,'/',$clib.$classes.Orders.$name)\n",
         "/Orders"},
    };
    expectResults(cases);
}

TEST_F(FileClassPaths, AFieldsDefinitionTakesItsFlagsIndexAndNumber) {
    // Only a file class's fields have flags, an index and a stored number to change; no initial calculation.
    const std::string line =
        "        Calculate result as con(@.$defflag1,@.$defflag2,@.$defindexed,@.$classword,'/',"
        "@.$defflag1.$assign(0),@.$defflag2.$assign(1),@.$defindexed.$assign(1),@.$classword.$assign(7),'/',"
        "@.$defflag1,@.$defflag2,@.$defindexed,@.$classword,@.$index().$ident,'/',"
        "@.$definitial.$canassign,@.$definitial.$assign('1'),@.$defref.$canassign,@.$index.$canassign,"
        "@.$classword.$canassign,'/',$cclass.$vardefs.count.$window().$classword,"
        "$cclass.$vardefs.count.$window().$classword.$canassign,"
        "$cclass.$vardefs.count.$window().$defflag1.$assign(0),$cclass.$vardefs.count.$window().$defflag1)\n";
    // The groups read as follows. The field starts with 1, 0, 0 and 0; all four assignments answer
    // 1; the values are then 0, 1, 1 and 7, with the new index as number 1. Of the last properties
    // of the field only the class word can be assigned. The variable count reads 0 for the class
    // word, cannot change it, refuses the change of its flag with 0 and keeps the flag at 1.
    EXPECT_EQ(run(withShorthand(line, "@", "$clib.$files.Customers.$objs.code.$window()")),
              "1000/1111/01171/00001/0001");
    EXPECT_NE(dumped().find("    field code (Character   10) indexed nullable empty-as-null access 7\n"),
              std::string::npos)
        << dumped();
    EXPECT_EQ(reports.errors, "");
    // The library file keeps the number too.
    LibraryFile library(client);
    // The file is opened afresh, so the number read from the field comes from what was stored and
    // not from the library in which the method ran.
    ASSERT_TRUE(openBuilt(library));
    const std::unique_ptr<DefinitionList> fields = fileClassDefinitions(library, classNamed(library, "Customers"));
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->getAccess(1), 7);
}

TEST_F(FileClassPaths, AFieldsDefinitionIsRetypedLosesItsIndexAndIsRenamed) {
    // The path names the field, so the renaming comes last.
    const std::string line =
        "        Calculate result as con(@.$defindexed.$assign(1),@.$deflength.$assign(20),'/',"
        "@.$defindexed.$assign(0),@.$defindexed,@.$index().$ident,@.$defindexed.$assign(0),'/',"
        "@.$name.$assign('CODE'),@.$name.$assign(''),@.$name.$assign('key'),'/',"
        "$clib.$files.Customers.$objs.$first().$name)\n";
    // The second group has four answers but three characters: the index is removed with 1,
    // $defindexed reads 0, the missing index has an empty number, and removing it once more still
    // answers 1. In the third, a name that differs only in case is taken, the empty name is
    // refused and key is taken, after which the group gives the field as key.
    EXPECT_EQ(run(withShorthand(line, "@", "$clib.$files.Customers.$objs.code.$window()")), "11/101/101/key");
    EXPECT_NE(dumped().find("    field key (Character   20)\n"), std::string::npos) << dumped();
    EXPECT_EQ(reports.errors, "");
}

TEST_F(FileClassPaths, TheGroupsSeenFromOutsideGiveDefinitions) {
    // A definition added without a type becomes a character one: $add('shared') names no type and
    // reads TypeCharacter. Its description is then set in one path and read through another, which
    // gives "1kept".
    EXPECT_EQ(
        run("        Calculate result as con($cclass.$vardefs.count.$objtype,'/',$cclass.$vardefs.count.$definitial,"
            "'/',$clib.$files.Customers.$objs.code.$objtype,'/',$clib.$libvardefs.$add('shared').$objtype,'/',"
            "$clib.$libvardefs.shared.$desc.$assign('kept'),$clib.$libvardefs.$first().$desc,'/',"
            "$cclass.$vars.count)\n"),
        "TypeInteger/5/TypeCharacter/TypeCharacter/1kept/5");
    EXPECT_EQ(reports.errors, "");
}

TEST_F(FileClassPaths, ADefinitionDescribesItsDataTypeAndItsIndexInItsOwnWords) {
    // A variable item, unlike its definition, describes its data type in the words of any field.
    EXPECT_EQ(run("        Calculate result as con($cclass.$vardefs.count.$objtype.$desc,'/',"
                  "$clib.$files.Customers.$objs.code.$window().$index.$desc,'/',$cclass.$vars.count.$objtype.$desc)\n"),
              "The data type of the variable or field/The index whose first part is the field/The kind of the field");
    EXPECT_EQ(reports.errors, "");
}

TEST_F(FileClassPaths, AKeptPathAnswersAfreshAfterEachChangeOfWhatItNames) {
    struct KeptCase {
        std::string path;
        std::string change;
        std::string seen;
    };
    // Each case has what the path reads before the change and after it. Two of them begin with a
    // name that does not exist yet, because a kept failure must be looked at again as well:
    // otherwise "[][extra]" would read "[][]". The paths that lose their object by a rename are
    // those that are stored by name.
    const KeptCase cases[] = {
        {"$clib.$files.Customers.$objs.code.$deflength", "$clib.$files.Customers.$objs.code.$name.$assign('key')",
         "[10][]"},
        // A variable is stored by its number, which renaming keeps and removing empties.
        {"$cclass.$vars.count", "$cclass.$vardefs.count.$name.$assign('total')", "[5][5]"},
        {"$cclass.$vars.count", "$cclass.$vardefs.$remove($cclass.$vardefs.count)", "[5][]"},
        {"$cclass.$vardefs.extra.$name", "$cclass.$vardefs.$add('extra').$ident", "[][extra]"},
        {"$clib.$classes.Orders.$methods.total.$ident", "$clib.$classes.Orders.$methods.1.$name.$assign('sum')",
         "[1][]"},
        {"$clib.$classes.Sales.$classtype", "$clib.$classes.$remove($clib.$classes.Sales)", "[ClassReport][]"},
        {"$clib.$classes.Bills.$classtype", "$clib.$formats.$add('Bills').$ident", "[][ClassWindow]"},
    };
    for (const auto& [path, change, seen] : cases) {
        // The path stands in a loop, so that both passes read the same stored path. The change is
        // made in the first pass only, and is multiplied by 0 and added to pass: it is carried out
        // for its effect while the loop variable keeps its value.
        const std::string method =
            "        Local variable pass (Long integer)\n"
            "        Calculate result as ''\n"
            "        For pass from 1 to 2 step 1\n"
            "            Calculate result as con(result,'[',$root." +
            path +
            ",']')\n"
            "            If pass=1\n"
            "                Calculate pass as pass+0*" +
            change +
            "\n"
            "            End if\n"
            "        End for\n";
        EXPECT_EQ(run(method), seen) << path;
        // Some of these paths lead nowhere in one of the two passes. What was reported meanwhile
        // is dropped, so each case is judged by its values alone.
        reports.errors.clear();
    }
}

TEST_F(FileClassPaths, PathsThroughEveryKindOfItemReadBackAsTheyWereWritten) {
    // By name, by number, computed and with arguments: the library, its classes and their methods, members,
    // variables and definitions, a file class with its fields, data and indexes, the data file with its slots and
    // segments, the preferences, the runtime options and the root's groups.
    const Case paths[] = {
        {"$libs.shop.$name", "shop"},
        {"$clib.$classes.Orders.$name", "Orders"},
        {"$clib.$classes.258.$name", "Orders"},
        {"$clib.$classes.[258].$name", "Orders"},
        {"$clib.$classes.$findname('Orders').$ident", "258"},
        {"$clib.$classes.Example.$methods.1.$name", "Add one"},
        {"$cclass.$methods.[count-4].$name", "Add one"},
        {"$clib.$classes.Orders.$methods.$findname('total').$ident", "1"},
        {"$clib.$classes.Orders.$objs.1.$name", "total"},
        {"$clib.$formats.Orders.$objs.2.$ident", "1003"},
        {"$cclass.$vars.count", "5"},
        {"$cclass.$vars.[con('co','unt')]", "5"},
        {"$cclass.$vardefs.count.$objtype", "TypeInteger"},
        {"$cclass.$methods.0.$ivardefs.$first().$name", ""},
        {"$clib.$files.Customers.$name", "Customers"},
        {"$clib.$files.Customers.$objs.code.$deflength", "10"},
        {"$clib.$files.Customers.$filedata.$filemode", "ReadWriteFile"},
        {"$clib.$files.Customers.$classdata.$indexes.$first().$name", ""},
        {"$datas.Sales.$name", "Sales"},
        {"$cdata.$slots.$first().$name", "#INDEXES"},
        {"$cdata.$segments.1.$name", "1"},
        {"$prefs.$libraryopen", "1"},
        {"$hashdefs.$first().$name", "#1"},
        {"$root.$libs.$first().$classes.Sales.$classtype", "ClassReport"},
    };
    // All the paths go into one calculation, each behind a bar, so that a single run reads them
    // all and a wrong answer shows by its place. The leading empty text lets every path be added
    // in the same way, with a comma before it.
    std::string line = "        Calculate result as con(''";
    std::string values;
    for (const auto& [path, value] : paths) {
        // A computed member is worked out when the path runs: count is 5, so [count-4] names
        // method 1, and con('co','unt') names the variable count.
        line += ",'|'," + path;
        values += "|" + value;
    }
    line += ")\n";
    EXPECT_EQ(run(line), values);
    // The dump has to show the line exactly as it was written, so a class named by number, by a
    // computed number or by name keeps the form that was used for it.
    EXPECT_NE(dumped().find(line), std::string::npos) << dumped();
    EXPECT_EQ(reports.errors, "");

    // A file class is stored by its number, a variable by its number, a member found by number with the flag that
    // says so; the root before a property is implicit.
    LibraryFile library(client);
    ASSERT_TRUE(openBuilt(library));
    const ItemScope scope = MethodScope(&library, classNamed(library, "Example"), 0).itemScope();
    const struct {
        std::string path;
        std::vector<int> bytes;
    } stored[] = {
        {"$clib.$files.Customers.$objs.code",
         {0, 6, 0x48, 60, 0x08, 64, 0x08, 108, 0x0B, 1, 0x08, 151, 0x24, 'c', 'o', 'd', 'e'}},
        {"$cclass.$vars.count", {0, 4, 0x48, 60, 0x08, 63, 0x08, 146, 0x0B, 2}},
        {"$cclass.$methods.1", {0, 4, 0x48, 60, 0x08, 63, 0x08, 153, 0x8B, 1}},
        {"$clib.$classes.258", {0, 4, 0x48, 60, 0x08, 64, 0x08, 113, 0xA9, 6, 'O', 'r', 'd', 'e', 'r', 's'}},
    };
    for (const auto& [path, bytes] : stored) {
        const ParsedPath parsed = parseNotationPath(nullptr, scope, path, 0, {});
        ASSERT_TRUE(parsed.last) << path;
        const MemHandle objectPath = parsed.last->objectPath();
        std::vector<int> written;
        // The bytes are taken as unsigned: 0x8B has to arrive as 139 and not as -117, or it would
        // not equal the int in the table.
        for (const unsigned char byte : objectPath.text()) written.push_back(byte);
        EXPECT_EQ(written, bytes) << path;
    }
    application.library = nullptr;
    (void)library.close();
}

TEST_F(FileClassPaths, ReadingAndRefusedChangesLeaveTheLibraryFileAsItWas) {
    // Reading a file class's fields among them, which once wrote the class back.
    const std::string refusals =
        "        Calculate result as con($clib.$files.Customers.$objs.code.$deflength,'/',"
        "$clib.$classes.Orders.$name.$assign(''),$cclass.$methods.1.$methodtext.$assign('No such command'),"
        "$cclass.$vardefs.count.$name.$assign('result'),$cclass.$vardefs.count.$defref.$assign(3),"
        "$clib.$files.Customers.$objs.code.$definitial.$assign('1'),$cclass.$locked.$assign(0),"
        "$clib.$formats.Orders.$assign($clib.$menus.Example),'/',$cclass.$vardefs.$add('count').$name,"
        "$clib.$files.Customers.$objs.$add('more').$name,$cdata.$segments.$add('more.df2',0).$name)\n";
    ASSERT_TRUE(build(refusals));
    // The bytes are read after the build and before the run. runBuilt() then uses that same file,
    // where run() would build the library again and hide a change.
    const std::string before = test::readFile(built);
    setRuntimeError(0);
    // The deflength reads 10, the seven refused assignments each answer 0, and the three additions
    // give empty names. The first addition is refused because count exists already.
    EXPECT_EQ(runBuilt(), "10/0000000/");
    EXPECT_EQ(currentRuntimeError().number, 25208);
    // Compared inside an EXPECT_TRUE so that a failure prints the short message and not the bytes
    // of two library files.
    EXPECT_TRUE(test::readFile(built) == before) << "the library file changed";
    EXPECT_FALSE(std::filesystem::exists(folder / "more.df2"));
    EXPECT_EQ(reports.errors, "");
}

/// The same, with a locked file class and a locked class of variables.
class LockedClassPaths : public FileClassPaths {
protected:
    std::string libraryText(std::string_view method) const override {
        return FileClassPaths::libraryText(method) +
               "class 1 Sealed\n    locked\n    field id (Long integer)\n"
               "class 5 Vault\n    locked\n    variables\n        Class variable kept (Long integer) = 3\n";
    }
};

TEST_F(LockedClassPaths, ALockedClassKeepsItsVariablesAndFieldsAsTheyAre) {
    const std::string line =
        "        Calculate result as con(@f.$name,@f.$objtype,'/',@f.$name.$canassign,@f.$name.$assign('key'),"
        "@f.$deflength.$assign(30),@f.$defflag1.$assign(0),@f.$defindexed.$assign(1),@f.$classword.$assign(7),'/',"
        "@v.$name,'/',@v.$desc.$canassign,@v.$desc.$assign('new'),@v.$definitial.$assign('9'),"
        "$clib.$classes.Vault.$vardefs.$add('more').$name,$clib.$classes.Vault.$vardefs.$remove(@v))\n";
    // The two marks are replaced one after the other. Neither path contains a mark, so the second
    // replacement cannot touch what the first one put in.
    const std::string fields = withShorthand(line, "@f", "$clib.$files.Sealed.$objs.id");
    // Reading still works in a locked class: id, its type and kept are given. The six zeros are
    // the field's $canassign and its five assignments; the last four are the variable's
    // $canassign, its two assignments and the removal. The refused addition stands before the last
    // zero and shows as nothing.
    EXPECT_EQ(run(withShorthand(fields, "@v", "$clib.$classes.Vault.$vardefs.kept")), "idTypeInteger/000000/kept/0000");
    const std::string text = dumped();
    EXPECT_NE(text.find("class 1 Sealed\n    locked\n    field id (Long integer)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("class 5 Vault\n    locked\n    variables\n        Class variable kept (Long integer) = 3\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(reports.errors, "");
}

/// The application has the library of the method open and the library that holds the definitions of its file
/// classes, to which the library is linked.
class LinkedFileClassPaths : public DataFilePaths {
protected:
    /// Both libraries are open.
    class TwoLibraries final : public ApplicationLayer {
    public:
        explicit TwoLibraries(OneLibrary& application) : m_application(application) {}
        std::vector<Library*> openLibraries() override {
            std::vector<Library*> open = m_application.openLibraries();
            // The holder comes after the application's own library, so the first open library is
            // still the one that the method runs in.
            if (holder) open.push_back(holder);
            return open;
        }
        Library* defaultLibrary() override { return m_application.defaultLibrary(); }
        std::string libraryName(const Library* open) override {
            // The argument is tested before the comparison because holder is null while no second
            // library is open. A null argument would otherwise equal it and be called holder
            // instead of being passed on.
            return open && open == holder ? "holder" : m_application.libraryName(open);
        }
        DataFileHandle* currentDataFile() override { return m_application.currentDataFile(); }
        Library* holder = nullptr;

    private:
        OneLibrary& m_application;
    };

    std::string libraryText(std::string_view method) const override {
        return LibraryPaths::libraryText(method) + "class 1 Customers\n    field code (Character 10)\n";
    }
    // The order is what this fixture is about. The holder is opened, made known to the application
    // and entered as the owner of the method's library before the file classes are registered. The
    // fixture derives from DataFilePaths and not from FileClassPaths, whose libraryOpen() would
    // register them before the link exists.
    void libraryOpen(Library* library) override {
        DataFilePaths::libraryOpen(library);
        if (library) {
            ASSERT_EQ(holder.open(holderPath.string(), {}, {}), DataFileError::None);
            layer.holder = &holder;
            library->settings().ownerLibrary = &holder;
            registerFileClasses(*library);
        } else {
            // On closing, the layer forgets the holder before it is closed, so that it is not
            // listed as open any longer.
            layer.holder = nullptr;
            EXPECT_EQ(holder.close(), DataFileError::None);
        }
    }
    /// Builds the library that holds the definitions; a failure carries the builder's message.
    testing::AssertionResult buildHolder() {
        const auto text = folder / "holder.txt";
        // The stream is a temporary and is closed at the end of this statement. The text is
        // therefore complete on disk when the builder reads it in the next one.
        std::ofstream(text)
            << "class 1 Customers\n    field id (Long integer) indexed\n    field code (Character 12)\n";
        return test::buildLibraryFile(text, holderPath);
    }
    std::string holderDumped() {
        // Another process makes the dump, so it shows what has reached the holder's file and not
        // what this process has in memory.
        return test::run({{test::installedPath("pardolib").string(), "dump", holderPath.string()}}).output;
    }

    std::filesystem::path holderPath = folder / "holder.lbs";
    LibraryFile holder{client};
    TwoLibraries layer{application};
    // Installed for the same service as the base fixture's application and after it, so the paths
    // see both libraries. It is also destroyed first, which takes the layer out before the
    // application that it passes its calls to.
    Service<ApplicationLayer>::Scope layerInstalled{layer};
};

TEST_F(LinkedFileClassPaths, AFieldsDefinitionIsThatOfTheLibraryThatHoldsIt) {
    ASSERT_TRUE(buildHolder());
    // The method's own library names no field id, so the fields are found by name when the method runs.
    const std::string line =
        "        Calculate result as con($clib.$files.Customers.$objs.$first().$name,'/',@id.$defindexed,"
        "@id.$index().$name,@id.$index().$components.$first().$dataname,'/',@code.$deflength,"
        "@code.$deflength.$assign(30),@code.$defindexed.$assign(1),'/',@code.$index().$ident)\n";
    const std::string named = withShorthand(line, "@id", "$clib.$files.Customers.$objs.$findname('id')");
    // The first field is id, which only the holder has. It is indexed, its index has the name 1
    // and is made on id: "11id". Then code reads the holder's length 12, takes 30 and an index,
    // each with 1, and the index is number 2 because id already has number 1.
    EXPECT_EQ(run(withShorthand(named, "@code", "$clib.$files.Customers.$objs.$findname('code')")), "id/11id/1211/2");
    const std::string text = holderDumped();
    EXPECT_NE(text.find("    field id (Long integer) indexed\n    field code (Character   30) indexed\n"),
              std::string::npos)
        << text;
    // The method's own library also has a field code, of length 10. It must stay at 10, since the
    // change belongs to the library that holds the definitions.
    EXPECT_NE(dumped().find("class 1 Customers\n    field code (Character   10)\n"), std::string::npos) << dumped();
    EXPECT_EQ(reports.errors, "");
}

/// The application keeps what the record, list and print commands work on.
class ChoiceHost final : public NotationHost {
public:
    ItemRef mainFile() override { return main; }
    // Takes whatever it is given, as the other setters of this host do. A refusal that a test sees
    // was therefore decided before the host was asked.
    bool setMainFile(const ItemRef& fileClass) override {
        main = fileClass;
        return true;
    }
    ItemRef currentList() override { return list; }
    bool setCurrentList(const ItemRef& chosen) override {
        list = chosen;
        return true;
    }
    // The value of the choice serves as the index. The array has two places, so the host can
    // answer for choices numbered 0 and 1.
    std::optional<ClassRef> chosenClass(ClassChoice choice) override { return classes[static_cast<size_t>(choice)]; }
    bool chooseClass(ClassChoice choice, const ClassRef& chosen) override {
        classes[static_cast<size_t>(choice)] = chosen;
        return true;
    }
    // Height and width differ, so that a mix-up of the two would show: $height has to read 300 and
    // $width 400.
    AreaSize workAreaSize() override { return {300, 400}; }
    ItemRef main;
    ItemRef list;
    std::optional<ClassRef> classes[2];
};

/// The same, with a second file class and a search class.
class ChoicePaths : public FileClassPaths {
protected:
    std::string libraryText(std::string_view method) const override {
        return FileClassPaths::libraryText(method) + "class 1 Visits\n    field day (Character 10)\nclass 4 Finder\n";
    }
    ChoiceHost host;
    Service<NotationHost>::Scope hostInstalled{host};
};

TEST_F(ChoicePaths, AnIndexAndAConnectionAddedThroughPathsReachTheFileThatAnotherProcessReads) {
    EXPECT_EQ(run("        Calculate result as con($clib.$files.Customers.$classdata.$indexes.$add('code').$name,'/',"
                  "$clib.$files.Customers.$classdata.$connections.$add('Visits').$name)\n"),
              "code/Visits");
    const std::string text = dumped();
    EXPECT_NE(text.find("class 1 Customers\n    field code (Character   10) indexed named code\n    linked Visits\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(reports.errors, "");
}

TEST_F(ChoicePaths, ThePreferencesNameAndChooseWhatTheCommandsWorkOn) {
    // In the first case the main file is empty, refuses the window class Orders and takes
    // Customers. As the main file, Customers then refuses two modes that would take it out of its
    // data file and accepts ReadOnlyFile: "001ReadOnlyFile". Visits becomes memory-only without
    // trouble and is for that reason refused as the main file, which remains Customers. In the
    // last case an option byte given 5 reads back as 1.
    const Case cases[] = {
        // Only a file class kept in a data file becomes the main file, which then stays in one.
        {onFileClass("con($prefs.$mainfile,'/',$prefs.$mainfile.$assign('Orders'),"
                     "$prefs.$mainfile.$assign('Customers'),$prefs.$mainfile,'/',"
                     "$f.$filemode.$assign(MemoryOnlyFile),$f.$filemode.$assign(UnavailableFile),"
                     "$f.$filemode.$assign(ReadOnlyFile),$f.$filemode,'/',"
                     "$clib.$files.Visits.$filedata.$filemode.$assign(MemoryOnlyFile),"
                     "$prefs.$mainfile.$assign('Visits'),$prefs.$mainfile)"),
         "/01Customers/001ReadOnlyFile/10Customers"},
        {"        Local variable rows (List)\n"
         "        Calculate result as con($prefs.$currentlist.$assign('rows'),$prefs.$currentlist,'/',"
         "$prefs.$currentlist.$assign('count'),$prefs.$currentlist.$assign('nothing'),$prefs.$currentlist)\n",
         "1rows/00rows"},
        {"        Calculate result as con($prefs.$currentsearch.$assign('Finder'),$prefs.$currentsearch,'/',"
         "$prefs.$currentsearch.$assign('Orders'),$prefs.$currentsearch,'/',"
         "$prefs.$currentreport.$assign('Sales'),$prefs.$currentreport,'/',"
         "$prefs.$currentreport.$assign('Finder'),$prefs.$currentreport,'/',$prefs.$currentreport.$length)\n",
         "1Finder/0Finder/1Sales/0Sales/255"},
        {"        Calculate result as con($prefs.$height,'/',$prefs.$width,'/',$prefs.$width.$desc,'/',"
         "$prefs.$height.$assign(1),$prefs.$height)\n",
         "300/400/The width of the main window's work area, less the docks on show/0300"},
        // A shape that no constant names reads as the arrow.
        {"        Calculate result as con($prefs.$cursor.$assign(CrossCursor),$prefs.$cursor,'/',"
         "$prefs.$cursor.$assign(TypeDate),$prefs.$cursor.$assign(7),$prefs.$cursor,'/',"
         "$prefs.$cursor.$assign(ArrowCursor),$prefs.$cursor)\n",
         "1CrossCursor/00CrossCursor/1ArrowCursor"},
        {"        Calculate result as con($prefs.$optionbyte2.$assign(5),$prefs.$optionbyte2,$prefs.$optionbyte3,"
         "$prefs.$optionbyte4.$canassign,'/',$prefs.$optionbyte2.$assign(0),$prefs.$optionbyte2)\n",
         "1101/10"},
    };
    expectResults(cases);
    // The option bytes and the cursor shape outlive the fixture, so both are put back before the
    // test ends.
    pardo::execution().outputOptionBytes = {};
    setCursorShape(CursorShape::Tool);
    EXPECT_EQ(run("        Calculate result as $prefs.$cursor\n"), "ArrowCursor");
    setCursorShape(CursorShape::Arrow);
}

/// A desktop whose front window is a window instance, and which notes the shapes it shows.
class InstanceInFront final : public Desktop {
public:
    bool frontIsWindowInstance() const override { return true; }
    void showCursor(CursorShape shape) override { shown.push_back(shape); }
    std::vector<CursorShape> shown;
};

TEST_F(ChoicePaths, AHeldCursorKeepsTheShapeAMethodGaveItWhileAWindowInstanceIsInFront) {
    InstanceInFront desk;
    // The desktop is declared before the scope that installs it and so outlives it. It always
    // reports a window instance in front, the condition under which a held cursor keeps its shape.
    const Service<Desktop>::Scope installed{desk};
    EXPECT_EQ(run("        Calculate result as con($prefs.$holdcursor.$assign(1),$prefs.$holdcursor,'/',"
                  "$prefs.$cursor.$assign(CrossCursor),$prefs.$holdcursor)\n"),
              "11/11");
    // The runtime's own changes are passed over; the arrow that the windows ask for shows the held shape again.
    setCursorShape(CursorShape::Busy);
    setCursorShape(CursorShape::Arrow);
    EXPECT_EQ(currentCursorShape(), CursorShape::Cross);
    // The first entry comes from the method's own assignment. Busy is passed over and adds
    // nothing; Arrow makes the held cross be shown once more. Two entries therefore stand for
    // three changes.
    EXPECT_EQ(desk.shown, (std::vector<CursorShape>{CursorShape::Cross, CursorShape::Cross}));
    // Once the cursor is no longer held, the busy shape set next is taken, unlike the same call
    // above.
    EXPECT_EQ(run("        Calculate result as con($prefs.$holdcursor.$assign(0),$prefs.$holdcursor)\n"), "10");
    setCursorShape(CursorShape::Busy);
    EXPECT_EQ(currentCursorShape(), CursorShape::Busy);
    setCursorShape(CursorShape::Arrow);
}

TEST_F(DataFilePaths, TheCurrentDataFileGivesItsSizesSlotsAndSegments) {
    // The new data file has one segment. That is why the size of segment 1 equals the size of the
    // whole file, and why segment 2 has an empty name.
    const Case cases[] = {
        {"        Calculate result as con($cdata.$name,'/',$datas.$first().$name,'/',$datas.Sales.$name)\n",
         "$cdata/Sales/Sales"},
        {"        Calculate result as "
         "con($cdata.$slots.$findname('#SLOTS').$builtin,$cdata.$slots.$first().$fieldcount>0)\n",
         "11"},
        {"        Calculate result as con($cdata.$segments.1.$name,'/',$cdata.$segments.$first().$ident,'/',"
         "$cdata.$segments.2.$name)\n",
         "1/1/"},
        {"        Calculate result as con($cdata.$filesize>0,$cdata.$freespace<$cdata.$filesize,"
         "$cdata.$segments.1.$filesize=$cdata.$filesize)\n",
         "111"},
        {"        Calculate result as con($cdata.$slots.$first().$name,'/',$cdata.$pathname.$length)\n",
         "#INDEXES/255"},
        {"        Calculate result as $cdata.$segments.$add.$cando\n", "1"},
    };
    expectResults(cases);
}

TEST_F(DataFilePaths, ASegmentAddedThroughItsGroupIsMadeOnDisk) {
    // The cases depend on each other, because the data file stays open between them: the second
    // and third use the segment that the first one added. A size asked for is raised, 1 to 512 and
    // 767 to 1024. Segment 3 does not exist, so removing it answers 0.
    const Case cases[] = {
        {"        Calculate result as con($cdata.$segments.$add('',1).$filesize,'/',$cdata.$segments.2.$ident)\n",
         "512/2"},
        {"        Calculate result as "
         "con($cdata.$segments.2.$filesize.$assign(767),'/',$cdata.$segments.2.$filesize)\n",
         "1/1024"},
        {"        Calculate result as con($cdata.$segments.$next($cdata.$segments.1).$ident,'/',"
         "$cdata.$segments.$remove($cdata.$segments.3))\n",
         "2/0"},
    };
    expectResults(cases);
    // The segment was added with an empty name, and its file then takes the name of the data file
    // and stands in the same folder.
    EXPECT_TRUE(std::filesystem::exists(folder / "Sales.df2"));
}

TEST_F(LibraryPaths, APathNamesAClassOrAMethodOfOne) {
    ASSERT_TRUE(build("        Calculate result as 1\n"));
    LibraryFile library(client);
    ASSERT_TRUE(openBuilt(library));
    const ClassNumber example = classNamed(library, "Example");
    const ClassNumber orders = classNamed(library, "Orders");
    ASSERT_TRUE(example != 0 && orders != 0);
    // Kept as a variable for the whole test: the word by which an item scope names its method
    // holds only as long as the MethodScope lives.
    const MethodScope scope(&library, example, 0);
    // A class is answered with its kind, 2 for the window class Orders and 5 for the menu class
    // Example, and a method with kMethodPath and its number. A library is neither of these and
    // gives nothing, and text left over behind a good path spoils the whole.
    const struct {
        std::string_view path;
        std::optional<NotationClass> named;
    } cases[] = {
        {"$clib.$classes.Orders", NotationClass{{&library, orders}, 2}},
        {"Orders", NotationClass{{&library, orders}, 2}},
        {"$cclass.$methods.1", NotationClass{{&library, example}, NotationClass::kMethodPath, 1}},
        {"$cclass", NotationClass{{&library, example}, 5}},
        {"$clib", std::nullopt},
        {"$clib.$classes.Nothing", std::nullopt},
        {"$clib.$classes.Orders extra", std::nullopt},
    };
    for (const auto& [path, named] : cases) {
        const std::optional<NotationClass> found = classNotation().resolveClassReferenceText(scope.itemScope(), path);
        ASSERT_EQ(found.has_value(), named.has_value()) << path;
        if (!found) continue;
        EXPECT_EQ(found->owner.library, named->owner.library) << path;
        EXPECT_EQ(found->owner.number, named->owner.number) << path;
        EXPECT_EQ(found->kind, named->kind) << path;
        EXPECT_EQ(found->method, named->method) << path;
    }
    application.library = nullptr;
    (void)library.close();
}

TEST_F(LibraryPaths, AMethodsTextIsReadAndReplacedAndAnotherProcessSeesIt) {
    // Every run() builds the library again, so the changes of one run are not there in the next.
    // The dump after the refused text therefore shows the method with its first name and its first
    // code.
    EXPECT_EQ(run("        Calculate result as $cclass.$methods.1.$methodtext\n"), "Calculate count as count+1");

    EXPECT_EQ(run("        Calculate result as $cclass.$methods.1.$methodtext.$assign('Calculate count as count+10')\n"
                  "        Calculate $cclass.$methods.1.$name as 'Add ten'\n"),
              "1");
    EXPECT_NE(dumped().find("    method 1 1 Add ten\n        Calculate count as count+10\n"), std::string::npos)
        << dumped();

    setRuntimeError(0);
    EXPECT_EQ(run("        Calculate result as $cclass.$methods.1.$methodtext.$assign('No such command')\n"), "0");
    EXPECT_EQ(currentRuntimeError().number, 25208);
    // Searching backwards from position 0 can match at the very start only, so this tests how the
    // message begins and leaves open what the compiler adds behind the colon.
    EXPECT_EQ(currentRuntimeError().text.rfind("The method text does not compile: ", 0), 0u)
        << currentRuntimeError().text;
    EXPECT_NE(dumped().find("    method 1 1 Add one\n        Calculate count as count+1\n"), std::string::npos)
        << dumped();

    // The empty text is no error: it leaves the method with its name and without lines, so that in
    // the dump the next class follows directly on the method's head.
    EXPECT_EQ(run("        Calculate result as $cclass.$methods.1.$methodtext.$assign('')\n"), "1");
    EXPECT_NE(dumped().find("    method 1 1 Add one\nclass"), std::string::npos) << dumped();
    EXPECT_EQ(reports.errors, "");
}

/// A method line that doubles `text` so many times, the lines joined by a line end.
std::string doubledLines(int times) {
    // Each pass makes a text of L characters 2L+2 long. The 26 characters used by the test become
    // 54, 110, 222 and 446 in four passes, which are 16 lines, and 458750 in fourteen, which are
    // 16384 lines. count serves as the loop variable, so its own value is lost.
    return "        For count from 1 to " + std::to_string(times) +
           " step 1\n"
           "            Calculate text as con(text,chr(13),chr(10),text)\n"
           "        End for\n";
}

TEST_F(LibraryPaths, AMethodTextIsTakenWholeOrNotAtAll) {
    // Far longer than a name: every line of it is compiled.
    EXPECT_EQ(run("        Local variable text (Character 10000000)\n"
                  "        Calculate text as 'Calculate count as count+1'\n" +
                  doubledLines(4) +
                  "        Calculate result as con($cclass.$methods.1.$methodtext.$assign(text),'/',"
                  "len($cclass.$methods.1.$methodtext),'/',len(text))\n"),
              "1/446/446");
    // Code too long to keep: the method and the class's variables stay as they were, though the text declares one.
    EXPECT_EQ(
        run("        Local variable text (Character 10000000)\n"
            "        Calculate text as 'Calculate count as count+1'\n" +
            doubledLines(14) +
            "        Calculate text as con('Class variable ','ex','tra (Long integer) = 1',chr(13),chr(10),text)\n"
            "        Calculate result as con($cclass.$methods.1.$methodtext.$assign(text),'/',"
            "$cclass.$methods.1.$methodtext)\n"),
        "0/Calculate count as count+1");
    // The second run is the one that is dumped. The method still has its single line, although the
    // code for the long text was compiled before it proved too long to keep.
    const std::string stored = dumped();
    EXPECT_NE(stored.find("    method 1 1 Add one\n        Calculate count as count+1\nclass"), std::string::npos)
        << stored;
    // The method builds the name from 'ex' and 'tra', so its own lines do not contain the whole
    // word. A match could only be the declaration of the variable in the class.
    EXPECT_EQ(stored.find("extra"), std::string::npos) << stored;
    EXPECT_EQ(reports.errors, "");
}

TEST_F(LibraryPaths, ItemsOfAClosedLibraryAnswerOnlyWhatEveryItemDoes) {
    ASSERT_TRUE(build("        Calculate result as 1\n"));
    // Held by pointer so that it can be destroyed in the middle of the test, while the items made
    // from it live on.
    auto library = std::make_unique<LibraryFile>(client);
    ASSERT_EQ(library->open(built.string(), {}, {}), DataFileError::None);
    application.library = library.get();
    const auto example = library->findClass("Example", {.includeOrdinary = true, .includeAll = true});
    ASSERT_TRUE(example);
    const ClassRef ref{library.get(), example->number};
    std::unique_ptr<NotationItem> items[] = {
        makeLibraryItem(library.get()), makeGenericClassItem(ref, LibraryClassKind::Menu), makeClassMethodItem(ref, 1)};
    const std::string_view names[] = {"shop", "Example", "Add one"};
    CallRecord call;
    // The names are checked while the library is open, so that the empty answers afterwards are
    // known to come from its closing.
    for (size_t n = 0; n < std::size(items); ++n) {
        Value name;
        items[n]->sendRequest(Request{{property::kName}}, call, name);
        EXPECT_EQ(name.toText().view(), names[n]);
    }
    application.library = nullptr;
    EXPECT_EQ(library->close(), DataFileError::None);
    // From here on the items hold the address of a library that no longer exists. They have to
    // find that out without following it.
    library.reset();
    for (const auto& item : items) {
        Value name;
        item->sendRequest(Request{{property::kName}}, call, name);
        EXPECT_EQ(name.toText().view(), "");
        Value value;
        item->sendRequest(Request{}, call, value);
        EXPECT_FALSE(value.heldObject() && !value.heldObject()->isBlankChain());
    }
}

// A window class's style is one of the window styles; a number that none of them names is refused.
TEST_F(LibraryPaths, AWindowClassTakesAWindowStyle) {
    const std::string style = "$clib.$formats.Orders.$classdata.$style";
    // The style is first WindowDocument. WindowTool is taken with 1; the number 7 and ButtonRadio,
    // a constant of another group, both answer 0 and leave WindowTool; WindowDialog is then taken.
    EXPECT_EQ(run("        Calculate result as con(" + style + ",'/'," + style + ".$assign(WindowTool)," + style +
                  ",'/'," + style + ".$assign(7)," + style + ".$assign(ButtonRadio)," + style + ",'/'," + style +
                  ".$assign(WindowDialog)," + style + ")\n"),
              "WindowDocument/1WindowTool/00WindowTool/1WindowDialog");
    EXPECT_EQ(reports.errors, "");
}

// The style bits of a window class are described by what they do to its windows.
TEST_F(LibraryPaths, AWindowClassesStyleBitsAreDescribedAsWhatTheyDo) {
    // These properties stand under $classdata, the view of a class that has what belongs to its
    // kind alone. The class in its group does not offer them, as a test below shows with
    // $toolbarpos.
    const std::string data = "$clib.$formats.Orders.$classdata";
    EXPECT_EQ(run("        Calculate result as con(" + data + ".$modal.$desc,'/'," + data +
                  ".$staysinentry.$desc,'/'," + data + ".$minbox.$desc,'/'," + data + ".$levelflag.$desc)\n"),
              "Whether a dialog window has a caption and is modal, or a tool window a title of its own/"
              "Whether data entry goes on while the window is in front/Whether the window has a minimise box/"
              "Whether the toolbar has large buttons");
    EXPECT_EQ(reports.errors, "");
}

TEST_F(LibraryPaths, AWindowClassesObjectsAreMembersOfItsGroups) {
    const std::string objs = "$clib.$formats.Orders.$objs";
    // Orders has three items, but $objs counts only the two entry fields: total is 1, amount is 2,
    // and after amount there is none. The heading is a background object and is reached through
    // $bobjs. The position 60 in the answer is the first number of the line of amount in the
    // library text.
    const Case cases[] = {
        {"        Calculate result as con(" + objs + ".$first().$name,'/'," + objs + ".2.$name,'/'," + objs +
             ".amount.$top,'/'," + objs + ".$next(" + objs + ".1).$name,'/'," + objs + ".$next(" + objs +
             ".2).$name)\n",
         "total/amount/60/amount/"},
        {"        Calculate result as con($clib.$formats.Orders.$bobjs.$first().$objtype,'/'," + objs +
             ".$findname('AMOUNT').$ident=" + objs + ".2.$ident,'/'," + objs + ".2.$ident>=1000)\n",
         "KindText/1/1"},
        {"        Calculate result as $clib.$formats.Orders.$classdata.$title.$assign('Daily orders')\n"
         "        Calculate result as con(result,'/',$clib.$formats.Orders.$classdata.$title,'/',"
         "$clib.$formats.Orders.$classdata.$title.$canassign)\n",
         "1/Daily orders/Yes"},
        // A report class has no group of background objects.
        {"        Calculate result as con($clib.$reports.Sales.$bobjs.$first(),'/'," + objs +
             ".$findname('nothing'))\n",
         "0/0"},
    };
    expectResults(cases);

    // One method both moves an object and adds another. The result is the top read from the object
    // that $add returned, without looking it up again.
    EXPECT_EQ(run("        Calculate " + objs +
                  ".amount.$top as 90\n"
                  "        Calculate result as " +
                  objs + ".$add(KindEntry,120,8,20,50).$top\n"),
              "120");
    const std::string text = dumped();
    const size_t moved = text.find("    item 0 90 8 20 80 ");
    EXPECT_NE(moved, std::string::npos) << text;
    EXPECT_GT(text.find("    item 0 120 8 20 50 "), moved) << text;

    // With total gone, amount moves up and is the first object, so the numbers of the objects
    // shift on a removal.
    EXPECT_EQ(run("        Calculate result as con(" + objs + ".$remove(" + objs + ".total),'/'," + objs +
                  ".$first().$name)\n"),
              "1/amount");
    EXPECT_EQ(dumped().find("    item 0 32 8 20 160 "), std::string::npos) << dumped();
}

TEST_F(LibraryPaths, AClassMemberIsFoundAgainByItsIdentifierAfterTheObjectsMove) {
    ASSERT_TRUE(build("        Calculate result as 1\n"));
    LibraryFile library(client);
    ASSERT_TRUE(openBuilt(library));
    const ClassNumber orders = classNamed(library, "Orders");
    ASSERT_NE(orders, 0);
    const ClassRef ref{&library, orders};
    // The item is made for number 2, which is amount at this time.
    const auto amount = makeClassMemberItem(ref, LibraryClassKind::Window, 2);
    {
        ItemList items(library, orders, false);
        ASSERT_TRUE(items.selectItem(1));
        // The new object goes in before amount, whose number rises from 2 to 3 while the item
        // above still has its old one.
        ASSERT_EQ(items.addItem(0, false, 1, 1, 10, 10, true), ItemList::Error::None);
    }
    constexpr int16_t kTop = 401;
    Value top;
    amount->sendRequest(Request{{kTop}}, CallRecord{}, top);
    // Number 2 now belongs to another object. The 60 is the top of amount, so the item was found
    // by its identifier and not by the number that it was made with.
    EXPECT_EQ(top.getInt(), 60);
    EXPECT_EQ(static_cast<const ClassMemberItem&>(*amount).currentNumber(), 3);
    // Its method is that of its new number.
    Value method;
    // Objects and methods go together by number, so the method has to be worked out from the
    // current number 3 and not from the 2 that was given at first.
    amount->sendRequest(Request{{property::kMethod}}, CallRecord{}, method);
    const auto* methodItem = dynamic_cast<const ClassMethodItem*>(method.heldObject());
    ASSERT_NE(methodItem, nullptr);
    EXPECT_EQ(methodItem->method(), 3);
    application.library = nullptr;
    EXPECT_EQ(library.close(), DataFileError::None);
}

/// Method lines that make the file classes Customers and Items, and name Customers' connections `$c`.
std::string withFileClasses(std::string_view lines) {
    std::string method =
        "        Calculate result as con($clib.$files.$add('Customers').$name,$clib.$files.$add('Items').$name)\n";
    for (std::string_view rest = lines; !rest.empty();) {
        // Cuts off one line together with its line end, so each line passed in has to end with
        // one. Without it find() would give npos, end would be 0 and rest would not get shorter.
        const size_t end = rest.find('\n') + 1;
        std::string line(rest.substr(0, end));
        // Here the search starts at the front again after each replacement. It comes to an end
        // because the path put in has $clib, $classdata and $connections, but nowhere "$c.".
        for (size_t at; (at = line.find("$c.")) != std::string::npos;)
            line.replace(at, 3, "$clib.$files.Customers.$classdata.$connections.");
        method += line;
        rest.remove_prefix(end);
    }
    return method;
}

TEST_F(LibraryPaths, AFileClassConnectsToOtherFileClassesOnce) {
    // Adding the same class twice gives its name twice but makes one connection, since there is
    // none after the first. Orders is no file class and Nothing does not exist, so neither is
    // connected and all four names are empty. Removing Items answers 1 the first time and 0 the
    // second, when it is no longer in the list.
    const Case cases[] = {
        {withFileClasses("        Calculate result as con($c.$add('Items').$name,'/',$c.$add('Items').$name,'/',"
                         "$c.$first().$name,'/',$c.$next($c.$first()).$name,'/',$c.$findname('ITEMS').$name)\n"),
         "Items/Items/Items//Items"},
        {withFileClasses("        Calculate result as con($c.$add('Orders').$name,'/',$c.$add('Nothing').$name,'/',"
                         "$c.$first().$name,'/',$c.$findname('Orders').$name)\n"),
         "///"},
        {withFileClasses("        Calculate result as con($c.$add('Items').$name,'/',"
                         "$c.$findident($clib.$files.Items.$ident).$name,'/',"
                         "$c.$findident($clib.$files.Customers.$ident).$name,'/',"
                         "$c.$remove($clib.$files.Items),$c.$remove($clib.$files.Items),'/',$c.$first().$name)\n"),
         "Items/Items//10/"},
    };
    expectResults(cases);
    EXPECT_EQ(reports.errors, "");
}

TEST_F(LibraryPaths, AFullListOfConnectionsTakesAnotherOnceOneIsRemoved) {
    // Each pass makes a file class and connects it. The thirteenth finds no room, so result is
    // empty after the loop, which shows as the nothing before the first stroke. Once F1 is removed
    // F13 can be connected, and F2 is then the first.
    const std::string method = withFileClasses(
        "        For count from 1 to 13 step 1\n"
        "            Calculate result as $clib.$files.$add(con('F',count)).$name\n"
        "            Calculate result as $c.$add(con('F',count)).$name\n"
        "        End for\n"
        "        Calculate result as con(result,'/',$c.$remove($clib.$files.F1),'/',$c.$add('F13').$name,'/',"
        "$c.$first().$name)\n");
    EXPECT_EQ(run(method), "/1/F13/F2");
    EXPECT_EQ(reports.errors, "");
}

TEST_F(LibraryPaths, AFileClassKeepsItsModeAndClassWord) {
    // The class word takes 7 and the mode takes ReadOnlyFile, each with 1, while the mode 5
    // answers 0 and changes nothing. A window class has no file mode, so reading one there gives
    // an empty text.
    const Case cases[] = {
        {withFileClasses("        Calculate result as con($clib.$files.Items.$classdata.$classword.$assign(7),"
                         "$clib.$files.Items.$classdata.$classword,'/',"
                         "$clib.$files.Items.$classdata.$filemode.$assign(ReadOnlyFile),"
                         "$clib.$files.Items.$classdata.$filemode.$assign(5),'/',"
                         "$clib.$files.Items.$classdata.$filemode)\n"),
         "17/10/ReadOnlyFile"},
        {withFileClasses("        Calculate result as con($clib.$formats.Orders.$classdata.$filemode,'/',"
                         "$clib.$files.Items.$classdata().$name)\n"),
         "/$classdata"},
    };
    expectResults(cases);
}

/// The library with a file class Items of the fields code, name and price, and one index on code, made before the
/// method runs.
class FileIndexPaths : public LibraryPaths {
protected:
    // Makes the file class directly and not through the library text, after the base has handed
    // over the library. The call on closing comes with null and must stop before anything is made.
    void libraryOpen(Library* library) override {
        LibraryPaths::libraryOpen(library);
        if (!library) return;
        ClassRef ref{library, 0};
        // ref goes in with the number 0 and has the number of the new class afterwards, which the
        // definitions and the writing below rely on.
        ASSERT_EQ(doClassOperation(ref, class_operation::kCreateBase + 1, "Items"), 0);
        ClassDefinitions definitions(*library, ref.number);
        // Fields are numbered from 1 in the order of the names: code is 1, name is 2 and price is
        // 3.
        for (int field = 1; const char* name : {"code", "name", "price"}) {
            ASSERT_TRUE(definitions.select(field++));
            definitions.setName(name, false);
        }
        ASSERT_TRUE(definitions.selectIndex(1));
        definitions.setIndexName("bycode", false);
        // The index bycode has one component, field 1, and so stands on code. The test further
        // down finds it as index 1 with any case of its name.
        definitions.setIndexComponent(1, {.field = 1});
        definitions.save(true);
        // Saving puts the definitions into the class, and writing the class data then takes the
        // class to the library's file, before the method runs.
        ASSERT_EQ(library->writeClassData(ref.number, std::nullopt), DataFileError::None);
    }
};

std::string onIndexes(std::string_view line) {
    return withShorthand(line, "$i.", "$clib.$files.Items.$classdata.$indexes.");
}

TEST_F(FileIndexPaths, IndexesAreAddedOnAFieldFoundAndRemoved) {
    // In the first case the arguments 1, 0 and 3 of $add come back as $indexoption, $fieldoption6
    // and the order of the component: "price103". In the second, removing index 1 moves the one
    // behind it down, so $i.1 is then name. In the third, a second component turns $singlefield
    // from 1 to 0, and when the first is removed the second takes its place, so the index stands
    // on name.
    const Case cases[] = {
        {onIndexes("        Calculate result as con($i.$add('price',1,0,3).$name,'/',$i.$findname('BYCODE').$ident,'/',"
                   "$i.2.$dataname,$i.2.$indexoption,$i.2.$fieldoption6,$i.2.$components.1.$componentorder,'/',"
                   "$i.$add('none').$name,'/',$i.$next($i.1).$name,'/',$i.$next($i.2).$name)\n"),
         "price/1/price103//price/"},
        {onIndexes("        Calculate result as con($i.$addafter($i.1,'name').$ident,'/',$i.$remove($i.1),'/',"
                   "$i.1.$name,'/',$i.$remove($i.5),'/',$i.$first().$ident,'/',$i.$next($i.1).$ident)\n"),
         "2/1/name/0/1/0"},
        {onIndexes("        Calculate result as con($i.1.$singlefield,$i.1.$components.$add('name',1).$ident,"
                   "$i.1.$singlefield,'/',$i.1.$components.2.$componentorder.$assign(4),"
                   "$i.1.$components.1.$componentorder,$i.1.$components.2.$componentorder,'/',"
                   "$i.1.$components.$remove($i.1.$components.1),$i.1.$dataname,'/',"
                   "$i.1.$name.$assign('renamed'),$i.1.$name,'/',$i.1.$dataname.$assign('price'),$i.1.$dataname)\n"),
         "120/104/1name/1renamed/1price"},
    };
    expectResults(cases);
    EXPECT_EQ(reports.errors, "");
}

TEST_F(LibraryPaths, AWindowClassTakesItsToolbarPositionThroughItsOwnView) {
    // The number 3 that is assigned reads back as the constant DockLeft, while the dump shows it
    // as the number.
    EXPECT_EQ(run("        Calculate result as $clib.$classes.Orders.$classdata.$toolbarpos.$assign(3)\n"
                  "        Calculate result as con(result,'/',$clib.$classes.Orders.$classdata.$toolbarpos)\n"),
              "1/DockLeft");
    EXPECT_NE(dumped().find("    bars 0 0 3 0\n"), std::string::npos) << dumped();
    EXPECT_EQ(reports.errors, "");

    // A class of the library's groups has no such property: the path stops there, also where the class is named
    // from the root and found as the stored path is read.
    for (const std::string library : {"$clib", "$root.$libs.shop"}) {
        setRuntimeError(0);
        const std::string path = library + ".$classes.Orders.$toolbarpos.$assign(1)";
        EXPECT_EQ(run("        Calculate result as " + path + "\n"), "");
        EXPECT_EQ(currentRuntimeError().number, 25207) << path;
        EXPECT_EQ(currentRuntimeError().text,
                  "The path " + path + " cannot be followed at $toolbarpos: The object has no property of this name.");
        // The library was built again for this run, so the bars of the first run are gone. A line
        // of bars here could only come from the path that was to be refused.
        EXPECT_EQ(dumped().find("    bars "), std::string::npos) << dumped();
    }
}

// The loop's own variable is changed inside it. count is set to 9 and the loop starts from it; the
// body makes 10, the step 14, the body 15, the step 19, the body 20 and the step 24, which is
// beyond 20. The last line adds 1, hence 25. Every change is made through the path, so the answer
// also shows that path and plain name are one variable.
TEST_F(LibraryPaths, AVariableOfTheRunningClassIsStoredWithItsPath) {
    EXPECT_EQ(
        run("        Calculate result as con($cclass.$vars.count.$name,'/',$cclass.$vars.count.$ref.$fullname)\n"),
        "count/$cclass.$vars.count.$ref");
    EXPECT_NE(dumped().find("con($cclass.$vars.count.$name,'/',$cclass.$vars.count.$ref.$fullname)"), std::string::npos)
        << dumped();
    // The variable that a command assigns keeps its path too, as stored and as shown, in a loop and out of one; only a
    // plain name is stored plainly. A member is shown as it was written: by its name, or by its number.
    EXPECT_EQ(run("        Calculate $cclass.$vars.count as 9\n"
                  "        For count from count to 20 step 4\n"
                  "            Calculate $cclass.$vars.count as $cclass.$vars.count+1\n"
                  "        End for\n"
                  "        Calculate count as count+1\n"
                  "        Calculate result as con(count,'/',$cclass.$methods.1.$methodtext.$assign("
                  "'Calculate $cclass.$vars.count as $cclass.$vars.2+2'),'/',$cclass.$methods.1.$methodtext)\n"),
              "25/1/Calculate $cclass.$vars.count as $cclass.$vars.2+2");
    const std::string stored = dumped();
    EXPECT_NE(stored.find("        Calculate $cclass.$vars.count as 9\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("            Calculate $cclass.$vars.count as $cclass.$vars.count+1\n"), std::string::npos)
        << stored;
    EXPECT_NE(stored.find("        Calculate count as count+1\n"), std::string::npos) << stored;
    EXPECT_EQ(reports.errors, "");
}

TEST_F(LibraryPaths, ALockedClassStaysLocked) {
    // Locking can be done but not undone: the second assignment has no effect, so $locked reads 1,
    // and neither it nor $listed can be assigned afterwards. In the other case the empty name is
    // refused both for a new class and for an existing one.
    const Case cases[] = {
        {"        Calculate $cclass.$locked as 1\n"
         "        Calculate $cclass.$locked as 0\n"
         "        Calculate result as con($cclass.$locked,$cclass.$locked.$canassign,$cclass.$listed.$canassign)\n",
         "100"},
        {"        Calculate result as "
         "con($clib.$formats.$add('').$name,'/',$clib.$classes.Example.$name.$assign(''))\n",
         "/0"},
    };
    expectResults(cases);
}

TEST_F(LibraryPaths, AClassMadeAlwaysListedIsBuiltSoAgainFromTheDump) {
    EXPECT_EQ(
        run("        Calculate result as con($clib.$classes.Sales.$listed.$assign(1),$clib.$classes.Sales.$listed)\n"),
        "11");
    const std::string dump = dumped();
    EXPECT_NE(dump.find("class 3 Sales\n    listed\n"), std::string::npos) << dump;
    // The dump is built into a library again and dumped a second time. Equal texts show that the
    // dump leaves out nothing of what it has to carry, the listed mark among it.
    ASSERT_TRUE(rebuiltFrom(dump));
    EXPECT_EQ(dumped(), dump);
}

TEST_F(LibraryPaths, TheRunningMethodGivesItsOwnVariables) {
    // Method 0 is running, so its own group of variables has k. Method 1 is not running and gives
    // no variable of that name, which leaves the text empty behind the stroke.
    EXPECT_EQ(run("        Local variable k (Long integer) = 7\n"
                  "        Calculate result as con($cclass.$methods.$findident(0).$ivars.$findname('k').$name,'/',"
                  "$cclass.$methods.$findident(1).$ivars.$findname('k').$name)\n"),
              "k/");
    EXPECT_EQ(reports.errors, "");
}

// count is 5 and the first call, with the old text, makes it 6. The new text adds 10, so the two
// later calls give 16 and 26. Had the old code been kept, they would give 7 and 8; had the class's
// variables started again, the 6 would be lost.
TEST_F(LibraryPaths, AMethodRunsWithTheTextAssignedToItAndItsClassKeepsTheValuesOfItsVariables) {
    // The method ran once before: the text replaces the code that it ran with.
    EXPECT_EQ(run("        Do method Example/1\n"
                  "        Calculate result as $cclass.$methods.1.$methodtext.$assign('Calculate count as count+10')\n"
                  "        Do method Example/1\n"
                  "        Calculate result as con(count,'/',$cclass.$methods.1.$methodtext)\n"
                  "        Do method Example/1\n"
                  "        Calculate result as con(result,'/',count)\n"),
              "16/Calculate count as count+10/26");
    EXPECT_EQ(reports.errors, "");
}

TEST_F(LibraryPaths, AMethodsStoredVariablesAreReadAddedChangedAndRemoved) {
    const std::string stored = "$clib.$classes.Orders.$methods.0.$ivardefs";
    const auto lines = [&](std::string_view text) { return withShorthand(text, "@", stored); };
    // The container of a stored variable is its method, here number 0, and the class above that is
    // Orders. The variable n is the only one, so number 2 finds nothing.
    EXPECT_EQ(run(lines("        Calculate result as con(@.n.$name,'/',@.1.$name,'/',@.$first().$ident,'/',"
                        "@.n.$container.$ident,'/',@.n.$container.$class().$name,'/',@.$findident(2).$name)\n")),
              "n/n/1/0/Orders/");
    EXPECT_EQ(reports.errors, "");

    // New variables take the next numbers, tally 2 and note 3. The name N is refused because n
    // differs from it only in case, and the empty name is refused as well; both show as nothing
    // between the strokes.
    EXPECT_EQ(run(lines("        Calculate result as con(@.$add('tally',TypeInteger).$ident,'/',"
                        "@.$add('note',TypeCharacter,0,40).$name,'/',@.$add('N').$name,'/',@.$add('').$name,'/',"
                        "@.$next(@.n).$name,'/',@.$next(@.tally).$name,'/',@.$next(@.note).$name)\n")),
              "2/note///tally/note/");
    EXPECT_NE(
        dumped().find("class 2 Orders\n    method 0 0\n        Local variable n (Long integer) = 1\n"
                      "        Local variable tally (Long integer)\n        Local variable note (Character   40)\n"),
        std::string::npos)
        << dumped();

    // A name that another variable has is refused; removing leaves the numbers of the others as they were.
    EXPECT_EQ(run(lines("        Calculate result as con(@.$add('tally',TypeInteger).$name.$assign('total'),'/',"
                        "@.total.$name.$assign('n'),'/',@.$remove(@.n),'/',@.$remove(@.n),'/',@.$first().$ident,'/',"
                        "@.$remove($cclass.$methods.0.$ivardefs.$first()))\n")),
              "1/0/1/0/2/0");
    // At this point n is removed and total, added as tally, is the first variable but still has
    // number 2. The dump has to keep a line for the empty place 1, or total would become number 1
    // when the text is built.
    const std::string dump = dumped();
    // The line that declared the variable stays and declares none; the text builds the same library again.
    EXPECT_NE(dump.find("class 2 Orders\n    method 0 0\n        Local variable\n"
                        "        Local variable total (Long integer)\n    method 1"),
              std::string::npos)
        << dump;
    EXPECT_EQ(reports.errors, "");
    // Building from the dump and dumping again has to give the same text, the empty declaration
    // included.
    ASSERT_TRUE(rebuiltFrom(dump));
    EXPECT_EQ(dumped(), dump);
}

TEST_F(LibraryPaths, TheRootGivesTheDefinitionsOfTheHashVariables) {
    // The definitions of the hash variables are fixed: a name cannot be assigned, which gives the
    // two zeros, and adding one gives an empty name.
    EXPECT_EQ(run("        Calculate result as con($hashdefs.1.$name,'/',$hashdefs.$first().$objtype,'/',"
                  "$hashdefs.$findname('#2').$ident,'/',$hashdefs.$next($hashdefs.1).$name,'/',"
                  "$hashdefs.1.$name.$canassign,$hashdefs.1.$name.$assign('x'),'/',$hashdefs.$add('y').$name)\n"),
              "#1/TypeNumber/2/#2/00/");
    EXPECT_EQ(reports.errors, "");
}

TEST_F(LibraryPaths, ADefinitionGivesItsInitialCalculationAndTakesANewOne) {
    // A text that does not compile is refused; the empty text leaves no initial value.
    const std::string line =
        "        Calculate result as con(@.$definitial,'/',@.$definitial.$canassign,@.$definitial.$assign('2+3'),"
        "@.$definitial.$assign('con('),'/',@.$definitial,'/',$clib.$classes.Orders.$methods.0.$ivardefs.n.$definitial,"
        "'/',$hashvars.1.$window().$definitial.$canassign,$hashvars.1.$window().$definitial.$assign('1'))\n";
    // The initial calculation is kept as its text: after the assignment it reads 2+3 and not 5.
    // The three digits are $canassign, the accepted text and the refused 'con(', which leaves 2+3
    // in place. The definition of a hash variable cannot take one, hence 00.
    EXPECT_EQ(run(withShorthand(line, "@", "$cclass.$vardefs.count.$window()")), "5/110/2+3/1/00");
    EXPECT_NE(dumped().find("Class variable count (Long integer) = 2+3\n"), std::string::npos) << dumped();
    // The empty text is accepted with 1 and reads back empty, so the answer is that single
    // character. The dump then has the declaration without an equals sign.
    EXPECT_EQ(run("        Calculate result as con($cclass.$vardefs.count.$window().$definitial.$assign(''),"
                  "$cclass.$vardefs.count.$window().$definitial)\n"),
              "1");
    EXPECT_NE(dumped().find("Class variable count (Long integer)\n"), std::string::npos) << dumped();
    EXPECT_EQ(reports.errors, "");
}

TEST_F(LibraryPaths, AStoredVariableIsAddedInAPlaceBelow400) {
    // n has place 1 and the loop fills the places 2 to 399 with v2 to v399. The next addition is
    // refused with an empty name, and number 400 finds nothing.
    EXPECT_EQ(runOnStoredLocals("        For count from 2 to 399 step 1\n"
                                "            Calculate result as @.$add(con('v',count)).$name\n"
                                "        End for\n"
                                "        Calculate result as con(result,'/',@.$findident(399).$name,'/',"
                                "@.$add('more').$name,'/',@.$findident(400).$name)\n"),
              "v399/v399//");
    EXPECT_EQ(reports.errors, "");
}

TEST_F(LibraryPaths, TheStoredVariablesOfALockedClassStayAsTheyAre) {
    // The class is locked by the first path, and every change after it in the same calculation is
    // already refused: the addition gives no name and the four that follow give 0. Reading goes on
    // as before, with n as the only variable.
    EXPECT_EQ(runOnStoredLocals("        Calculate result as con($clib.$classes.Orders.$locked.$assign(1),'/',"
                                "@.$add('z').$name,'/',@.n.$name.$canassign,@.n.$name.$assign('m'),"
                                "@.n.$deflength.$assign(8),@.$remove(@.n),'/',@.$first().$name,'/',"
                                "@.$next(@.n).$name,'/',@.n.$objtype)\n"),
              "1//0000/n//TypeInteger");
    EXPECT_EQ(reports.errors, "");
}

TEST_F(LibraryPaths, ARunOfAMethodStartsFromTheVariablesItKeeps) {
    // The first line adds a variable to the stored ones of method 2 before that method is called.
    // Its own lines do not declare later, so finding it in the running instance shows that the run
    // started from the stored variables.
    EXPECT_EQ(run("        Calculate result as $cclass.$methods.2.$ivardefs.$add('later',TypeInteger).$name\n"
                  "        Do method Example/2\n"
                  "    method 2 2 Later\n"
                  "        Calculate result as con(result,'/',$cinst.$ivars.$first().$name,'/',"
                  "$cinst.$ivardefs.$first().$objtype)\n"),
              "later/later/TypeInteger");
    EXPECT_EQ(reports.errors, "");
}

// count stays 5, so count*2+3 gives 13 in each run, although the first run ends by setting the
// variable to 0. The leading 1 is the answer to the assignment of the calculation.
TEST_F(LibraryPaths, AStoredVariableAddedWithAnInitialCalculationStartsWithItsValue) {
    // Each run calculates it afresh: the first run's change does not reach the second.
    EXPECT_EQ(run("        Calculate result as "
                  "$cclass.$methods.2.$ivardefs.$add('later',TypeInteger).$definitial.$assign('count*2+3')\n"
                  "        Do method Example/2\n"
                  "        Do method Example/2\n"
                  "    method 2 2 Later\n"
                  "        Calculate result as con(result,'/',$cinst.$ivars.$first())\n"
                  "        Calculate $cinst.$ivars.$first() as 0\n"),
              "1/13/13");
    EXPECT_EQ(reports.errors, "");
}

/// The library with a toolbar in the class of the running method.
class ToolbarPaths : public LibraryPaths {
protected:
    std::string libraryText(std::string_view method) const override {
        // In a control's line the first number reads back as $controlkind and the fourth as
        // $controlwidth. The third holds the marks: 1 for a disabled control and 2 for a checked
        // one, as the tests below show. Tools has a toolbar with an equal first control, which
        // lets a test tell a control's place from its class.
        return exampleClass(method) +
               "    toolbar 2 1 0 Editing\n"
               "        2 12 0 24 count | Count |  | Example/1 | Count once more\n"
               "        5 0 1 80 size |  | sizes | Example/1 | Sizes\n"
               "class 5 Tools\n"
               "    toolbar 2 1 0 Editing\n"
               "        2 12 0 24 count | Count |  | Example/1 | Count once more\n";
    }
};

TEST_F(ToolbarPaths, TheToolbarAndItsControlsAreRead) {
    // Controls are compared by their toolbar as well as their number. In the last case control 1
    // equals the first control of its own toolbar but not control 1 of Tools, which this toolbar
    // therefore neither removes nor finds a successor for.
    const Case cases[] = {
        {"        Calculate result as con($cclass.$toolbar.$toolbartitle,'/',$cclass.$toolbar.$toolbardock,'/',"
         "$cclass.$toolbar.$buttonstate,$cclass.$toolbar.$buttonchecked)\n",
         "Editing/2/10"},
        {"        Calculate result as con($cclass.$toolbar.$controls.$first().$name,'/',"
         "$cclass.$toolbar.$controls.2.$controlwidth,'/',$cclass.$toolbar.$controls.$findname('size').$controlkind,"
         "'/',$cclass.$toolbar.$controls.1.$controltip,'/',$cclass.$toolbar.$controls.2.$controldisabled,'/',"
         "$cclass.$toolbar.$controls.$add.$cando)\n",
         "count/80/5/Count once more/1/1"},
        // After the last control there is none.
        {"        Calculate result as "
         "con($cclass.$toolbar.$controls.$next($cclass.$toolbar.$controls.2).$name,'/',"
         "$cclass.$toolbar.$controls.$next($cclass.$toolbar.$controls.1).$name)\n",
         "/size"},
        // A control of another class's toolbar is another control, though it has the same number.
        {"        Calculate result as con($cclass.$toolbar.$controls.1=$cclass.$toolbar.$controls.$first(),"
         "$cclass.$toolbar.$controls.1=$clib.$classes.Tools.$toolbar.$controls.1,'/',"
         "$cclass.$toolbar.$controls.$remove($clib.$classes.Tools.$toolbar.$controls.1),"
         "$cclass.$toolbar.$controls.$next($clib.$classes.Tools.$toolbar.$controls.1).$name,'/',"
         "$cclass.$toolbar.$controls.$first().$name)\n",
         "10/0/count"},
    };
    expectResults(cases);
    EXPECT_EQ(reports.errors, "");
}

TEST_F(ToolbarPaths, ItsSettingsAreDescribedAsWhatTheyAre) {
    // On a toolbar these two properties keep names that suit a button, so their descriptions have
    // to say what they stand for here: floating and the showing of tips.
    EXPECT_EQ(run("        Calculate result as con($cclass.$toolbar.$buttonstate.$desc,'/',"
                  "$cclass.$toolbar.$buttonchecked.$desc)\n"),
              "Whether the toolbar can float in a frame of its own/Whether the toolbar shows tips over its controls");
    EXPECT_EQ(reports.errors, "");
}

TEST_F(ToolbarPaths, ChangesToTheToolbarReachTheFileThatAnotherProcessReads) {
    // The three digits at the end are the kind of the control added with 7, which becomes 1, and
    // two refused assignments to control 1, for its width and its kind.
    EXPECT_EQ(run("        Calculate $cclass.$toolbar.$toolbartitle as 'Tools'\n"
                  "        Calculate $cclass.$toolbar.$buttonchecked as 1\n"
                  "        Calculate $cclass.$toolbar.$controls.2.$controlwidth as 10\n"
                  "        Calculate $cclass.$toolbar.$controls.1.$controlchecked as 1\n"
                  "        Calculate $cclass.$toolbar.$controls.1.$name as 'again'\n"
                  "        Calculate result as con($cclass.$toolbar.$controls.$add(7).$controlkind,"
                  "$cclass.$toolbar.$controls.1.$controlwidth.$assign(100),"
                  "$cclass.$toolbar.$controls.1.$controlkind.$assign(6))\n"),
              "100");
    // The width 10 given to control 2 is raised to 40. Control 1 still has its width of 24, since
    // the 100 was refused, and its third number is now 2 because it was checked.
    EXPECT_NE(dumped().find("    toolbar 2 1 1 Tools\n"
                            "        2 12 2 24 again | Count |  | Example/1 | Count once more\n"
                            "        5 0 1 40 size |  | sizes | Example/1 | Sizes\n"
                            "        1 0 0 0  |  |  |  | \n"),
              std::string::npos)
        << dumped();

    // Removing what is no control of the toolbar answers false.
    EXPECT_EQ(run("        Calculate result as con($cclass.$toolbar.$controls.$remove($cclass.$toolbar.$controls.1),"
                  "$cclass.$toolbar.$controls.$remove($cclass.$toolbar.$controls.$next($cclass.$toolbar.$controls.2)),"
                  "$cclass.$toolbar.$controls.$first().$name)\n"),
              "10size");
    // The title is Editing again because this run began with a library built anew. Of the two
    // controls only size is left, so the one behind the removed control moves to the first place.
    EXPECT_NE(dumped().find("    toolbar 2 1 0 Editing\n"
                            "        5 0 1 80 size |  | sizes | Example/1 | Sizes\n"),
              std::string::npos)
        << dumped();
    EXPECT_EQ(reports.errors, "");
}

/// The library with a menu class of three lines, whose items are fields of a file class.
class MenuLinePaths : public FileClassPaths {
protected:
    std::string libraryText(std::string_view method) const override {
        // The file class comes first, so that the method can name its fields.
        return "class 1 Customers\n"
               "    field code (Character 10)\n"
               "    field town (Character 20)\n" +
               LibraryPaths::libraryText(method) +
               "class 4 Finder\n"
               "    line 1 name Customers.code\n"
               "    line 12 name Customers.code\n"
               "        'B'\n"
               "    line 4\n";
    }
};

/// The method's lines with `$o.` standing for the lines of the menu class Finder.
std::string onLines(std::string_view line) {
    return withShorthand(line, "$o.", "$clib.$classes.Finder.$objs.");
}

TEST_F(MenuLinePaths, AMenuClassesLinesAreMembersOfItsGroup) {
    const Case cases[] = {
        {onLines("        Calculate result as con($o.$first().$linekind,'/',$o.2.$dataname,'/',$o.2.$text,'/',"
                 "$o.$next($o.2).$linekind,'/',$o.$next($o.3).$linekind,$o.$findident(4).$linekind,'/',"
                 "$o.2.$ident,'/',$o.2.$subtype,'/',$o.$first().$owner().$name)\n"),
         "LineField/code/'B'/LineAnd//2/18/$objs"},
        {onLines("        Calculate result as con($o.$add.$minargs,$o.$add.$maxargs,'/',$o.2=$o.$findident(2),"
                 "$o.2=$o.1,'/',$o.$remove($clib.$classes.Orders.$objs.1))\n"),
         "13/10/0"},
    };
    expectResults(cases);
}

TEST_F(MenuLinePaths, LinesChangedThroughPathsReachTheFileThatAnotherProcessReads) {
    EXPECT_EQ(run(onLines("        Calculate $o.1.$linekind as LineGreater\n"
                          "        Calculate $o.1.$text as '5'\n"
                          "        Calculate $o.2.$dataname as 'Customers.town'\n"
                          "        Calculate result as con($o.$add(LineEqual,Customers.town,'7').$ident,"
                          "$o.$addbefore($o.1,LineOr).$ident,'/',$o.$remove($o.$findident(4)),'/',"
                          "$o.1.$linekind.$assign(TypeDate),$o.$add(TypeDate).$ident)\n")),
              "41/1/00");
    // Four lines are left, in the order of their places: the one put in front, the two changed
    // ones and the added one. The removed line of kind 4 no longer stands before the last.
    EXPECT_NE(dumped().find("    line 5 level 0\n"
                            "    line 14 name code\n"
                            "        5\n"
                            "    line 12 name town\n"
                            "        'B'\n"
                            "    line 10 name town\n"
                            "        7\n"
                            "class 2 Orders\n"),
              std::string::npos)
        << dumped();
    EXPECT_EQ(reports.errors, "");
}

/// The method's lines with `$s.` standing for the sort fields of the report class Sales.
std::string onSortFields(std::string_view line) {
    std::string method(line);
    // Starts from the front after each replacement, which ends because the path put in closes with
    // "$sorts." and does not contain the mark "$s.".
    for (size_t at; (at = method.find("$s.")) != std::string::npos;)
        method.replace(at, 3, "$clib.$reports.Sales.$classdata.$sorts.");
    return method;
}

// In the first case code goes into entry 1 and price is set in entry 3, so name is added as entry
// 2. Entry 4 is then the first free one: putting price before entry 1 moves entries 1 to 3 up to 2
// to 4, and the order is price, code, name, price. An entry's name is its number, hence 1121 with
// the answer of the assignment in second place.
TEST_F(FileIndexPaths, SortFieldsAreInsertedIntoTheFirstFreeEntryAndRemoved) {
    // In the second case entry 9 holds price, which falls out when name is inserted as entry 2:
    // entry 9 then reads code, moved up from entry 8. Removing entry 4 moves the rest down and
    // empties entry 9, but the entry still exists and is found after entry 8 under the name 9.
    const Case cases[] = {
        // With entries 1 and 3 in use, an added field fills entry 2 and one put before entry 1 moves entries up only
        // as far as the first free one; a name that names nothing adds nothing.
        {onSortFields(
             "        Calculate result as con($s.$add('Items.code').$name,$s.3.$dataname.$assign('Items.price'),"
             "$s.$add('Items.name').$name,$s.$addbefore($s.1,'Items.price').$name,'/',"
             "$s.$add('nothing').$name,'/',$s.1.$dataname,'/',$s.2.$dataname,'/',$s.3.$dataname,'/',"
             "$s.4.$dataname,'/',$s.5.$dataname)\n"),
         "1121//price/code/name/price/"},
        // A full table drops entry 9 on an insertion, and refuses an addition; a removal leaves entry 9 empty.
        {onSortFields("        For count from 1 to 9 step 1\n"
                      "            Calculate result as $s.$add('Items.code')\n"
                      "        End for\n"
                      "        Calculate $s.9.$dataname as 'Items.price'\n"
                      "        Calculate result as con($s.$add('Items.name').$name,'/',"
                      "$s.$addafter($s.1,'Items.name').$name,'/',$s.2.$dataname,$s.9.$dataname,'/',"
                      "$s.$remove($s.4),$s.9.$dataname,$s.$remove($s.$next($s.9)),'/',$s.$next($s.8).$name,'/',"
                      "$s.2.$flag3.$assign(1),$s.2.$flag3,$s.3.$flag3,'/',$s.9.$name)\n"),
         "/2/namecode/10/9/110/9"},
    };
    expectResults(cases);
    EXPECT_EQ(
        run(onSortFields("        Calculate result as con($s.$add('Items.code').$name,$s.1.$flag2.$assign(1))\n")),
        "11");
    // The flag set through the path is the 2 behind the field's name.
    EXPECT_NE(dumped().find("\n    sort code 2\n"), std::string::npos) << dumped();
    EXPECT_EQ(reports.errors, "");
}

/// The application keeps the library's preferences, and carries out every checked change.
class PreferencesHost final : public NotationHost {
public:
    LibraryPreferences* libraryPreferences(const Library& library) override {
        // The preferences belong to the opened library, and a question about another one is
        // answered with null.
        return opened == &library ? &preferences : nullptr;
    }
    bool changeLibraryPreference(Library& /*library*/, int preference, bool on) override {
        preferences.set(preference, on ? 1 : 0);
        return true;
    }
    bool includesReservedClasses(const Library& /*library*/) override { return includesReserved; }
    bool setIncludesReservedClasses(Library& /*library*/, bool include) override {
        includesReserved = include;
        return true;
    }
    const Library* opened = nullptr;
    LibraryPreferences preferences;
    bool includesReserved = false;
};

class PreferencePaths : public LibraryPaths {
protected:
    void libraryOpen(Library* library) override {
        LibraryPaths::libraryOpen(library);
        // The tables loaded for the library that was open before are dropped while host.opened
        // still points to it. When the call comes with null this is all that is left to do.
        if (host.opened) system_tables::forget(*host.opened);
        host.opened = library;
        if (!library) return;
        host.preferences.read(*library);
        system_tables::loadSystemTables(*library);
    }
    PreferencesHost host;
    Service<NotationHost>::Scope hostInstalled{host};
};

TEST_F(PreferencePaths, TheLibrarysSettingsAreReadAndChanged) {
    // In the first case preference 40 reads 1980, refuses 9900 with 0 and takes 2001: "012001". In
    // the second $nopref4 starts at 0, so preference 5 cannot be changed; setting $nopref4 to 1
    // clears preference 4 and the same assignment then succeeds, which turns 000 into 11111.
    const Case cases[] = {
        {"        Calculate result as con($clib.$runtime.$pref7.$assign(1),$clib.$runtime.$pref7,'/',"
         "$clib.$runtime.$pref12.$assign(42),$clib.$runtime.$pref12,'/',$clib.$runtime.$pref40,'/',"
         "$clib.$runtime.$pref40.$assign(9900),$clib.$runtime.$pref40.$assign(2001),$clib.$runtime.$pref40)\n",
         "11/142/1980/012001"},
        // Preference 5 changes only while preference 4, set in a new library, is clear; the negated property shows it.
        {"        Calculate result as con($clib.$runtime.$nopref4,$clib.$runtime.$pref5.$canassign,"
         "$clib.$runtime.$pref5.$assign(1),'/',$clib.$runtime.$nopref4.$assign(1),$clib.$runtime.$nopref4,"
         "$clib.$runtime.$pref5.$canassign,$clib.$runtime.$pref5.$assign(1),$clib.$runtime.$pref5)\n",
         "000/11111"},
        {"        Calculate result as con($clib.$openmode,'/',$clib.$showreserved,$clib.$showreserved.$assign(1),"
         "$clib.$showreserved)\n",
         "0/011"},
    };
    expectResults(cases);
}

TEST_F(PreferencePaths, AFormatChangedThroughItsPathReachesTheFileThatAnotherProcessReads) {
    EXPECT_EQ(run("        Calculate result as $clib.$runtime.$dateformats.3.$text.$assign('Y/D/m')\n"), "1");
    // The table is dumped as a block of hexadecimal digits, broken into lines.
    std::string text = dumped();
    const size_t table = text.find("class 13 #DFORMS\n");
    ASSERT_NE(table, std::string::npos) << text;
    // Cuts the text down to this one table, so that a match in another class does not count. When
    // no class follows, find() gives npos and substr() takes everything to the end.
    text = text.substr(table, text.find("class", table + 1) - table);
    // An entry may be split by a line break or the indentation, so both are taken out before the
    // search.
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    EXPECT_NE(text.find("05592F442F6D"), std::string::npos) << "the entry, its length first";
}

TEST_F(PreferencePaths, TheEntriesOfTheLibrarysTablesAreReadAndChanged) {
    // Entry 1 of the colours answers 1 to the assignment but still reads 0, so an answer of 1 does
    // not mean that the colour changed; entry 2 takes the same 255. The colours end at 16, which
    // has no successor, while entry 15 is followed by it. The first input mask refuses its new
    // text with 0.
    const Case cases[] = {
        // Entry 1 of the colours is black, which is kept; the others are the library's own.
        {"        Calculate result as "
         "con($clib.$runtime.$colours.1.$colour.$assign(255),$clib.$runtime.$colours.1.$colour,"
         "'/',$clib.$runtime.$colours.2.$colour.$assign(255),$clib.$runtime.$colours.2.$colour,'/',"
         "$clib.$runtime.$colours.$next($clib.$runtime.$colours.16).$name,"
         "$clib.$runtime.$colours.$next($clib.$runtime.$colours.15).$name)\n",
         "10/1255/16"},
        {"        Calculate result as con($clib.$runtime.$dateformats.3.$text.$assign('D m Y'),"
         "$clib.$runtime.$dateformats.3.$text,'/',$clib.$runtime.$numberformats.2.$text.$assign('0.00'),"
         "$clib.$runtime.$numberformats.2.$text,'/',$clib.$runtime.$inputmasks.1.$text.$assign('000'))\n",
         "1D m Y/10.00/0"},
        // The palette has 272 entries; the group finds no entry 273.
        {"        Calculate result as con($clib.$runtime.$palette.$findident(272).$name,'/',"
         "$clib.$runtime.$palette.$findident(273).$name,'/',$clib.$runtime.$palette.$first().$name)\n",
         "272//1"},
    };
    expectResults(cases);
}

TEST_F(LibraryPaths, AMemberFoundWhileReadingStaysItselfWhenTheRestOfThePathResolves) {
    LibraryFile library(client);
    const ClassNumber example = openExample(library);
    ASSERT_NE(example, 0);
    // Kept as a variable and not as a temporary, because the scopes taken from it below name the
    // method by a word that lasts no longer than this object.
    const MethodScope scope(&library, example, 0);
    const std::string exampleNumber = std::to_string(example);
    // The library and the class are members found as the text is read; the call after them makes
    // the chain resolve again from the root.
    const struct {
        std::string path;
        std::optional<std::string> name;
    } cases[] = {
        {"$root.$libs.shop.$classes.$first()", "Example"},
        {"$root.$libs.shop.$classes." + exampleNumber + ".$methods.$findident(1)", "Add one"},
        {"$root.$libs.shop.$classes.Example.$methods.$findname('Add one')", "Add one"},
        {"$clib.$classes." + exampleNumber + ".$methods.$findident(1)", "Add one"},
        // The libraries group finds no member by number.
        {"$root.$libs.1.$classes.$first()", std::nullopt},
    };
    for (const auto& [path, name] : cases) {
        const Resolution resolved = resolvedIn(scope.itemScope(), path);
        // Whether an item was found is compared first, so the case that has to find nothing ends
        // here and is not asked for a name.
        ASSERT_EQ(resolved.item != nullptr, name.has_value()) << path;
        if (!name) continue;
        Value answer;
        CallRecord call;
        // The request is sent with the same scope in which the path was resolved.
        call.scope = scope.itemScope();
        resolved.item->sendRequest(Request{{property::kName}}, call, answer);
        EXPECT_EQ(answer.toText().view(), *name) << path;
    }
    application.library = nullptr;
    (void)library.close();
}

}  // namespace
}  // namespace pardo::paths
