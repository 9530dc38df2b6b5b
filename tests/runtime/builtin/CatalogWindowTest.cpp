#include <gtest/gtest.h>

#include <string>

#include "runtime/builtin/catalog/CatalogWindow.h"
#include "runtime/builtin/searchlines/SearchClassWindow.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/events/Focus.h"
#include "support/TableWindowTesting.h"
#include "tests/runtime/methods/support/BuildLibraryText.h"

namespace pardo {
namespace {

std::string catalogueOf(std::initializer_list<std::string_view> entries) {
    std::string table;
    for (const std::string_view entry : entries) table.append(1, static_cast<char>(entry.size())).append(entry);
    return table;
}

const CatalogGroup* groupNamed(const std::vector<CatalogGroup>& groups, std::string_view name) {
    const auto found = std::ranges::find(groups, name, &CatalogGroup::name);
    return found != groups.end() ? &*found : nullptr;
}

TEST(CatalogGroups, ExternalsJoinTheirGroupOrTheOtherExternalsAndTheGroupsAreSortedByName) {
    const std::string table = catalogueOf({"Text~=SHOUT", "~ALONE", "WHISPER", "Maps~PLOT"});
    const std::vector<CatalogGroup> groups = buildCatalogGroups(30000, 30499, table);
    for (size_t n = 1; n < groups.size(); ++n) EXPECT_LT(groups[n - 1].name, groups[n].name);
    const CatalogGroup* text = groupNamed(groups, "Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(catalogEntryText(text->entries.front(), true, table), "len(") << "built-in names in lower case";
    EXPECT_EQ(catalogEntryText(text->entries.back(), true, table), "SHOUT(") << "an external loses its \"=\"";
    const CatalogGroup* other = groupNamed(groups, resourceText(TextId{31030}));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->entries.size(), 2u) << "an entry without a group goes with the one before it";
    EXPECT_EQ(catalogEntryText(other->entries[1], true, table), "WHISPER(");
}

TEST(CatalogGroups, EveryConstantHasAGroupAndShowsItsName) {
    size_t count = 0;
    for (const CatalogGroup& group : constantGroups()) {
        count += group.entries.size();
        for (const uint16_t entry : group.entries)
            EXPECT_EQ(catalogEntryText(entry, false, {}).find(':'), std::string::npos) << entry;
    }
    EXPECT_GT(count, 100u);
}

constexpr const char* kOrdersText = R"(class 1 Orders
    field amount (Number 2 dp)
)";

/// The catalog in front of a search class window, whose calculation field takes what it pastes.
class Catalog : public builtin_test::TableWindowTest {
protected:
    Catalog() : TableWindowTest("Orders.df1") {
        test::buildLibraryText(library, kOrdersText);
        ClassNumber number = 0;
        EXPECT_EQ(library.createClass("Find", LibraryClassKind::RowTable, number), DataFileError::None);
        {
            RowTableSource source(library, number);
            SearchLineTable lines(source);
            (void)lines.insertLine(
                row_line::kField, 0,
                ItemRef(source.classScope(), static_cast<int32_t>(library.findClass("Orders", {})->number), 1));
        }
        openSearchClassWindow(library, number, 1);
        desk.run();
        behind = SearchClassWindow::findFor(library, number);
    }
    ~Catalog() override {
        if (CatalogWindow* open = catalog()) open->closeWindow();
        if (behind) behind->closeWindow();
        desk.run();
    }
    CatalogWindow* catalog() { return BuiltInWindow::find<CatalogWindow>(CatalogWindow::kWindowId); }
    void chooseGroup(std::string_view name) {
        ListField& groups = catalog()->groups();
        const int32_t line = groups.findLineByText(name);
        ASSERT_NE(line, 0) << name;
        groups.setCurrentLine(line);
        tell(*catalog(), builtin_test::clickOn(TwoListBrowserWindow::kGroupList));
    }

    SearchClassWindow* behind = nullptr;
};

TEST_F(Catalog, ADoubleClickPastesAFunctionIntoTheFieldBehindAndCloses) {
    ASSERT_NE(behind, nullptr);
    TextField& field = behind->editor().calculationField();
    (void)field.setText("", false);
    behind->setCurrentChild(&field);
    setCurrentField(&field);
    ASSERT_EQ(openCatalogWindow(), 0);
    desk.run();
    ASSERT_NE(catalog(), nullptr);
    catalog()->choosePage(CatalogWindow::kFunctions);
    chooseGroup("Text");
    ListField& entries = catalog()->entries();
    const int32_t line = entries.findLineByText("mid(");
    ASSERT_NE(line, 0);
    entries.setCurrentLine(line);
    shoot("catalog");
    tell(*catalog(), builtin_test::doubleClickOn(TwoListBrowserWindow::kEntryList));
    EXPECT_EQ(std::string(field.text()), "mid(");
    EXPECT_EQ(catalog(), nullptr);
}

TEST_F(Catalog, ThePageAndTheLinesOutliveTheWindowAndKeepOpenKeepsIt) {
    ASSERT_EQ(openCatalogWindow(), 0);
    desk.run();
    catalog()->choosePage(CatalogWindow::kConstants);
    chooseGroup("Colours");
    EXPECT_GT(catalog()->entries().lineCount(), 5);
    tell(*catalog(), builtin_test::clickOn(CatalogWindow::kKeepOpen));
    tell(*catalog(), builtin_test::doubleClickOn(TwoListBrowserWindow::kEntryList));
    ASSERT_NE(catalog(), nullptr) << "keep-open leaves it open";
    const std::string group = catalog()->groups().lineText(catalog()->groups().currentLine());
    tell(*catalog(), builtin_test::clickOn(CatalogWindow::kKeepOpen));
    catalog()->closeWindow();
    desk.run();
    ASSERT_EQ(openCatalogWindow(), 0);
    desk.run();
    EXPECT_EQ(catalog()->page(), CatalogWindow::kConstants);
    EXPECT_EQ(catalog()->groups().lineText(catalog()->groups().currentLine()), group);
    catalog()->choosePage(CatalogWindow::kVariables);
    EXPECT_NE(catalog()->groups().findLineByText("Orders"), 0) << "the file classes of the library behind";
}

}  // namespace
}  // namespace pardo
