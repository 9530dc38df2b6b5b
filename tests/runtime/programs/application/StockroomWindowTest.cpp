// The stockroom's window as a user meets it: the library of examples/stockroom, its items inserted and listed by its
// own start-up methods, then looked up through the window with clicks and typing.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "../../windows/WindowTestbed.h"
#include "runtime/datafiles/commands/RecordCommands.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/devtools/editor/EditedClass.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/library/views/ItemFonts.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/livewindows/InstanceWindows.h"
#include "runtime/notation/NotationService.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

/// The stockroom's fields, by their numbers in its window.
constexpr int32_t kWantedField = 1;
constexpr int32_t kFindButton = 2;
constexpr int32_t kShelfList = 3;
constexpr int32_t kShelfGrid = 4;

/// The library's text with its runner's blanks filled in: no grid node is started here.
std::string stockroomText(const std::filesystem::path& folder) {
    std::ifstream in(STOCKROOM_TEXT);
    std::stringstream text;
    text << in.rdbuf();
    const std::string ported = std::regex_replace(text.str(), std::regex("@PORT@"), "0");
    return std::regex_replace(ported, std::regex("@FOLDER@"), folder.string()) + R"(class 5 Drill
    method 1 1
        Create data file {)" +
           (folder / "stockroom.df1").string() +
           R"(,STOCKROOM}
        Set read/write files {Items,Received}
        Set main file {Items}
        Do method Startup/1
        Do method Startup/2
        Open window Stock
        Calculate $topwind.$height as 262
        Calculate $topwind.$width as 540
)";
}

class StockroomWindow : public WindowTestbed {
protected:
    /// Methods and the method editor reach the runtime's objects by notation.
    paths::NotationService notation;
    Service<Notation>::Scope notationInstalled{notation};
    Service<ItemHooks>::Scope hooksInstalled{notation};
    InstanceWindows windows;
    Service<paths::LiveWindows>::Scope windowsInstalled{windows};

    StockroomWindow() {
        registerRecordCommands();
        openLibrary(stockroomText(folder.path()), "stockroom");
        runMethod("Drill", 1);
        EXPECT_EQ(takeErrors(), std::vector<int32_t>{});
    }

    /// Whether the list and the grid each have the shelf's current line among the rows in view.
    bool currentLineInView() {
        for (const int32_t number : {kShelfList, kShelfGrid}) {
            auto* view = dynamic_cast<ListViewField*>(top().findField(number));
            if (view == nullptr || view->list() == nullptr) return false;
            const int32_t line = view->list()->currentLine();
            const int32_t first = view->firstVisibleRow();
            if (line < first || line >= first + view->rowsInView()) return false;
        }
        return true;
    }

    /// The name in the shelf's current line, as the list field shows it, and that line.
    std::pair<std::string, int32_t> shownLine() {
        auto* list = dynamic_cast<ListField*>(top().findField(kShelfList));
        if (list == nullptr || list->list() == nullptr) return {};
        const int32_t line = list->currentLine();
        return {std::string(list->list()->copyOfCell(line, 1).toText().view()), line};
    }

    void find(std::string_view text) {
        clickField(kWantedField);
        typeText(text);
        clickField(kFindButton);
        runQueuedMethods();
    }
};

TEST_F(StockroomWindow, FindShowsTheFirstItemWhoseNameBeginsWithTheTypedText) {
    // The shelf is sorted by name: "item 1", "item 10", "item 100", ...
    const struct {
        const char* typed;
        const char* found;
        int32_t line;
    } cases[] = {
        {"item 50", "item 50", 4447},
        {"item 500", "item 500", 4448},
        {"item 9", "item 9", 8890},
    };
    const Service<AlertPresenter>::Scope noted(alerts);
    for (const auto& lookUp : cases) {
        SCOPED_TRACE(lookUp.typed);
        find(lookUp.typed);
        EXPECT_EQ(shownLine(), std::make_pair(std::string(lookUp.found), lookUp.line));
        EXPECT_EQ(variable("Stock", "wanted"), lookUp.found);
        EXPECT_TRUE(currentLineInView());
    }
    EXPECT_TRUE(alerts.texts.empty());
    saveShot("stockroom-find");
}

TEST_F(StockroomWindow, FindSaysSoWhenNoNameBeginsWithTheTypedTextAndLeavesTheLineAsItWas) {
    const Service<AlertPresenter>::Scope noted(alerts);
    find("item 50");
    find("item 50x");
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "No item's name begins with \"item 50x\".");
    EXPECT_EQ(shownLine(), std::make_pair(std::string("item 50"), 4447));
}

/// The item window's fields and buttons, by their numbers in its window.
constexpr int32_t kItemCode = 1, kItemName = 2, kFindItem = 5, kInsertItem = 8, kDeleteItem = 10;

/// The item window as a person uses it: an item inserted in data entry, where a code that another item has already
/// is refused and corrected, then found by its name and deleted after the question, after which it is found no more.
TEST_F(StockroomWindow, TheItemWindowInsertsFindsAndDeletesAnItem) {
    const Service<AlertPresenter>::Scope noted(alerts);
    runMethod("Startup", 11);
    const auto press = [&](int32_t button) {
        clickField(button);
        runQueuedMethods();
    };
    const auto accept = [&] {
        pressKey(KeyNumber::Enter);
        runQueuedMethods();
    };
    press(kInsertItem);
    typeText("7");
    tab();
    typeText("spare part");
    accept();
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts[0].find("in the index already"), std::string::npos) << alerts.texts[0];
    clickField(kItemCode);
    pressKey(KeyNumber::End);
    pressKey(KeyNumber::Backspace);
    typeText("20001");
    accept();

    press(kFindItem);
    clickField(kItemName);
    typeText("spare");
    accept();
    EXPECT_EQ(variable("Startup", "Items.code"), "20001");
    EXPECT_EQ(variable("Startup", "Items.name"), "spare part");

    press(kDeleteItem);
    ASSERT_EQ(alerts.texts.size(), 2u);
    EXPECT_EQ(alerts.texts[1], "Delete item 20001, spare part?");
    EXPECT_EQ(variable("Startup", "Items.code"), "0");
    press(kFindItem);
    clickField(kItemName);
    typeText("spare");
    accept();
    EXPECT_EQ(alerts.texts.size(), 3u);
    EXPECT_EQ(variable("Startup", "Items.name"), "");
}

/// The grid's headings and columns in their fonts, which the window and its layout view take alike: each heading one
/// line high inside the header, each column's line no higher than a row.
TEST_F(StockroomWindow, TheGridsHeadingsFitItsHeaderAndItsColumnsItsRows) {
    WindowInstance& window = top();
    const GridPanes& panes = window.findField(kShelfGrid)->definition().panes;
    NativeDrawing* measure = window.drawing();
    ASSERT_NE(measure, nullptr);
    ItemList items(window.library(), window.classNumber(), false);
    int headings = 0, columns = 0;
    while (items.nextItem(false)) {
        if (items.itemOrder() != kShelfGrid) continue;
        SCOPED_TRACE(items.currentItem());
        // A heading's top is counted from the grid's top.
        const int top = items.getItemColumn(item_column::kTop), height = items.getItemColumn(item_column::kHeight);
        if (items.isKind16()) {
            ++headings;
            EXPECT_LE(top + height, panes.headerBottom());
            EXPECT_LE(measure->fontHeight(itemFont(items).spec), height);
        } else {
            ++columns;
            EXPECT_LE(measure->fontHeight(fieldFont(items).spec), panes.rowHeight());
        }
    }
    EXPECT_EQ(headings, 2);
    EXPECT_EQ(columns, 2);
}

/// A method line that names the window in front reads as it was written, also while that window is open: as the
/// method editor shows it, and as compiling that text again would take it.
TEST_F(StockroomWindow, ALinesPathThroughTheWindowInFrontReadsAsWrittenWhileTheWindowIsOpen) {
    const auto startup = library->findClass("Startup", {.includeOrdinary = true, .includeAll = true});
    ASSERT_TRUE(startup);
    EditedClass edited(*library, startup->number);
    edited.loadMethod(0);
    std::vector<std::string> sizing;
    for (int line = 1; line <= editor_limits::kLineCount; ++line)
        if (const std::string text = edited.fullLineText(line);
            text.find("$topwind") != std::string::npos || text.find("Stock.") != std::string::npos)
            sizing.push_back(text);
    EXPECT_EQ(sizing,
              (std::vector<std::string>{"Calculate $topwind.$height as 262", "Calculate $topwind.$width as 540"}));
}

}  // namespace
}  // namespace pardo
