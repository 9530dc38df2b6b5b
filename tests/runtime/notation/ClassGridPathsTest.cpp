#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/system/AttrValue.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/widgets/attributes/GridRecord.h"
#include "tests/runtime/notation/support/MethodRuns.h"
#include "tests/runtime/notation/support/OneLibrary.h"

namespace pardo::paths {
namespace {

/// A window class whose grid (its field 1) holds a column in its first pane and one in its second; the panes are
/// 100, 200 and 300 high and the grid has no split lines.
class ClassGridPaths : public test::MethodRuns {
protected:
    std::string libraryText(std::string_view method) const override {
        return exampleClass(method) +
               "class 2 Grids\n"
               "    item 12 10 10 100 200\n"
               "    item 0 0 0 20 120 in 1\n"
               "    item 0 150 0 20 120 in 1\n"
               "    item 0 40 300 20 120\n"
               "class 2 Other\n"
               "    item 4 5 6 30 40\n";
    }

    void libraryOpen(Library* library) override {
        application.library = library;
        if (!library) return;
        std::vector<uint8_t> record(kRecordSize, 0);
        const uint16_t boundaries[] = {100, 300, 600};
        for (int i = 0; i < 3; ++i) storeBig<uint16_t>(MutableBytes(record), kFirstBoundary + 2 * i, boundaries[i]);
        ItemList items(*library, library->findClass("Grids", {})->number, false);
        ASSERT_TRUE(items.selectItem(1));
        writeGridLayout(items, GridLayout(record));
        ASSERT_EQ(library->writeClassData(library->findClass("Grids", {})->number, std::nullopt), DataFileError::None);
    }

    /// The grid's layout as the library file holds it once the method has run.
    std::optional<GridLayout> storedLayout() {
        LibraryFile library(client);
        if (library.open(built.string(), {}, {}) != DataFileError::None) return std::nullopt;
        std::optional<GridLayout> layout;
        {
            ItemList items(library, library.findClass("Grids", {})->number, false);
            if (items.selectItem(1)) layout = readGridLayout(items);
        }
        EXPECT_EQ(library.close(), DataFileError::None);
        return layout;
    }

    test::OneLibrary application;
    Service<ApplicationLayer>::Scope applicationInstalled{application};

    static constexpr size_t kRecordSize = 40;
    static constexpr size_t kFirstBoundary = 30;
};

constexpr std::string_view kGrid = "$clib.$classes.Grids.$objs.1";

std::string onGrid(std::string_view calculation) {
    std::string line(calculation);
    for (size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at)) line.replace(at, 1, kGrid);
    return "        Calculate result as " + line + "\n";
}

TEST_F(ClassGridPaths, APanesObjectsAreTheClassesItemsInIt) {
    const Case cases[] = {
        {onGrid("con(@.$pane1objs.$first().$ident,'/',@.$pane2objs.$first().$ident,'/',@.$pane3objs.$first().$ident)"),
         "1002/1003/0"},
        // The item that stands in the class itself belongs to no pane, nor does the grid.
        {onGrid("con(@.$pane1objs.$next(@.$pane1objs.$first()).$ident,'/',@.$pane1objs.$findident(1004).$ident,'/',"
                "@.$pane2objs.$findident(1003).$ident,'/',@.$pane2objs.$findident(3).$ident,'/',"
                "@.$pane1objs.$findident(1).$ident)"),
         "0/0/1003/1003/0"},
        {onGrid("con(@.$pane1bobjs.$first().$ident,'/',@.$pane1objs.$add.$cando,'/',@.$hsplitlines.$add.$cando)"),
         "0/1/1"},
        // An object of a pane, made afresh, hangs below its pane of the grid.
        {onGrid("con(@.$pane2objs.$first().$window().$fullname,'/',$clib.$classes.Grids.$objs.4.$window().$fullname)"),
         "$root.$libs.shop.$formats.Grids.$objs.1001.$pane2objs.1003/$root.$libs.shop.$formats.Grids.$objs.1004"},
    };
    expectResults(cases);
}

TEST_F(ClassGridPaths, ObjectsAddedToAndRemovedFromAPaneReachTheFile) {
    // The top is counted from the pane's start; a grid inside a grid is refused.
    EXPECT_EQ(run(onGrid("con(@.$pane2objs.$add(KindEntry,10,5,20,50).$ident,'/',"
                         "@.$pane2objs.$add(KindGrid,10,5,20,50).$ident)")),
              "1005/0");
    EXPECT_EQ(reports.errors, "");
    const std::string added = dumped();
    EXPECT_NE(added.find("    item 0 110 5 20 50"), std::string::npos) << added;
    EXPECT_EQ(added.find("    item 12 110"), std::string::npos) << added;

    // Only an object of the pane is removed from it.
    EXPECT_EQ(run(onGrid("con(@.$pane1objs.$remove(@.$pane1objs.$first()),'/',@.$pane1objs.$remove(@),'/',"
                         "@.$pane2objs.$remove(@.$pane1objs.$first()))")),
              "1/0/0");
    const std::string removed = dumped();
    EXPECT_EQ(removed.find("    item 0 0 0 20 120"), std::string::npos) << removed;
    EXPECT_NE(removed.find("    item 0 150 0 20 120"), std::string::npos) << removed;
}

TEST_F(ClassGridPaths, SplitLinesKeepTheirOrderAndReachTheFile) {
    // A line goes before any line further down; the first is removed, and the line after the last is none.
    EXPECT_EQ(run(onGrid("con(@.$hsplitlines.$add(50).$ident,'/',@.$hsplitlines.$add(20).$ident,'/',"
                         "@.$vsplitlines.$add(5,1).$ident,'/',@.$hsplitlines.$remove(@.$hsplitlines.$first()),'/',"
                         "@.$hsplitlines.$first().$ident,'/',@.$hsplitlines.$next(@.$hsplitlines.$first()).$ident,'/',"
                         "@.$hsplitlines.$remove(@.$vsplitlines.$first()))")),
              "1/1/1/1/1/0/0");
    EXPECT_EQ(reports.errors, "");
    const std::optional<GridLayout> layout = storedLayout();
    ASSERT_TRUE(layout.has_value());
    // The first section's columns are table 1; the second's, table 0, are measured from the second boundary.
    EXPECT_EQ(layout->lineCount(1), 1);
    EXPECT_EQ(layout->linePosition(1, 1), 50);
    EXPECT_EQ(layout->lineCount(0), 1);
    EXPECT_EQ(layout->linePosition(0, 1), 305);
}

/// The method adds a column to each section of the grid first: at 50 in the first, at 5 in the second.
std::string withColumns(std::string_view calculation) {
    return onGrid("con(@.$hsplitlines.$add(50).$ident,@.$vsplitlines.$add(5).$ident)") + onGrid(calculation);
}

TEST_F(ClassGridPaths, AColumnsSettingsAreReadAndSetInItsSectionsMeasure) {
    const Case cases[] = {
        // A column's name is its number; it knows its section.
        {withColumns("con(@.$hsplitlines.1.$name,'/',@.$hsplitlines.1.$firstsection,'/',"
                     "@.$vsplitlines.1.$firstsection,'/',@.$vsplitlines.1.$ident)"),
         "1/1/0/1"},
        // Colours and patterns go from 1 to 16; outside that nothing changes.
        {withColumns("con(@.$hsplitlines.1.$backcolour.$assign(16),'/',@.$hsplitlines.1.$backcolour.$assign(17),'/',"
                     "@.$hsplitlines.1.$backcolour.$assign(0),'/',@.$hsplitlines.1.$backcolour,'/',"
                     "@.$hsplitlines.1.$linestyle.$assign(3),'/',@.$hsplitlines.1.$linestyle)"),
         "1/0/0/16/1/3"},
        // A column of the first section added without the flag is hidden; only such columns can be shown.
        {withColumns("con(@.$hsplitlines.1.$colshown,'/',@.$hsplitlines.$add(60,1).$colshown,'/',"
                     "@.$hsplitlines.1.$colshown.$assign(1),'/',@.$hsplitlines.1.$colshown,'/',"
                     "@.$hsplitlines.2.$colshown.$assign(0),'/',@.$hsplitlines.2.$colshown,'/',"
                     "@.$vsplitlines.1.$colshown.$assign(1),'/',@.$vsplitlines.1.$colshown,'/',"
                     "@.$vsplitlines.1.$colshown.$canassign,'/',@.$hsplitlines.1.$colshown.$canassign)"),
         "0/1/1/1/1/0/0/0/0/1"},
        // The second section's widths are measured from its boundary at 300; a column that is none is not changed.
        {withColumns("con(@.$vsplitlines.1.$colwidth,'/',@.$vsplitlines.1.$colwidth.$assign(20),'/',"
                     "@.$vsplitlines.1.$colwidth,'/',@.$vsplitlines.1.$colwidth.$assign(29701),'/',"
                     "@.$vsplitlines.1.$colwidth.$assign(-301),'/',@.$hsplitlines.1.$colwidth)"),
         "5/1/20/0/0/50"},
    };
    expectResults(cases);
}

TEST_F(ClassGridPaths, AColumnsChangeReachesTheFile) {
    EXPECT_EQ(run(withColumns("con(@.$hsplitlines.1.$backcolour.$assign(16),@.$hsplitlines.1.$colshown.$assign(1),"
                              "@.$vsplitlines.1.$colwidth.$assign(20))")),
              "111");
    EXPECT_EQ(reports.errors, "");
    const std::optional<GridLayout> layout = storedLayout();
    ASSERT_TRUE(layout.has_value());
    const auto first = readGridColumns(*layout, 1);
    const auto second = readGridColumns(*layout, 0);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->size(), 1U);
    ASSERT_EQ(second->size(), 1U);
    AttrValue colour;
    colour.set(AttrValue::Kind::ForeColour, (*first)[0].colour);
    EXPECT_EQ(colour.payload(), 15U);  // colour 16 is stored as 15
    EXPECT_EQ((*first)[0].flagA, 0);
    EXPECT_EQ((*second)[0].width, 320);
}

/// The class's part of the library as another process writes it out.
std::string classText(const std::string& dump, std::string_view name) {
    const size_t start = dump.find("class 2 " + std::string(name) + "\n");
    if (start == std::string::npos) return {};
    return dump.substr(start, dump.find("\nclass ", start + 1) - start);
}

TEST_F(ClassGridPaths, AnItemTakesACopyOfAnotherKeepingItsIdentifierPlaceAndContainer) {
    // Within one class: the copy of a grid's column stands in the class itself, where the item did.
    EXPECT_EQ(run("        Calculate result as con($clib.$classes.Grids.$objs.4.$assign(" + std::string(kGrid) +
                  ".$pane2objs.$first()),'/',$clib.$classes.Grids.$objs.4.$ident,'/'," + std::string(kGrid) +
                  ".$pane2objs.$first().$ident)\n"),
              "1/1004/1003");
    const std::string within = classText(dumped(), "Grids");
    EXPECT_NE(within.find("    item 0 150 0 20 120 34 in 1\n    item 0 150 0 20 120 34"), std::string::npos) << within;
    EXPECT_EQ(within.find("    item 0 40 300"), std::string::npos) << within;

    // From another window class; a class is no item to copy.
    EXPECT_EQ(run("        Calculate result as con($clib.$classes.Grids.$objs.4.$assign($clib.$classes.Other.$objs.1),"
                  "'/',$clib.$classes.Grids.$objs.1.$assign($clib.$classes.Other),'/',"
                  "$clib.$classes.Grids.$objs.4.$ident)\n"),
              "1/0/1004");
    const std::string across = classText(dumped(), "Grids");
    EXPECT_NE(across.find("    item 4 5 6 30 40"), std::string::npos) << across;
    EXPECT_NE(across.find("    item 0 150 0 20 120 34 in 1"), std::string::npos) << across;
    EXPECT_EQ(reports.errors, "");
}

}  // namespace
}  // namespace pardo::paths
