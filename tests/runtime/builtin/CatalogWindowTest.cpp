/*
 * Tests the catalog, a window that lists functions, constants, variables and words in groups and
 * pastes a chosen entry into a field behind it. The grouping is checked first on plain data,
 * without a window. The fixtures then put a search class window behind the catalog and make its
 * calculation field current, so that a double-click has a target. A page is chosen first, then one
 * of its groups, then an entry; the paste closes the catalog unless keep-open is on.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/builtin/catalog/CatalogWindow.h"
#include "runtime/builtin/searchlines/SearchClassWindow.h"
#include "runtime/builtin/values/ValuesWindow.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/widgets/help/HelpManager.h"
#include "support/TableWindowTesting.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

// Packs the entries one after another, each behind a byte with its length: "WHISPER" becomes a
// byte of value 7 and its seven letters. One byte holds the length, so an entry may have at most
// 255 characters.
std::string catalogueOf(std::initializer_list<std::string_view> entries) {
    std::string table;
    for (const std::string_view entry : entries) table.append(1, static_cast<char>(entry.size())).append(entry);
    return table;
}

// The pointer leads into the caller's vector and is good only as long as that lives unchanged.
// Null means that there is no such group.
const CatalogGroup* groupNamed(const std::vector<CatalogGroup>& groups, std::string_view name) {
    const auto found = std::ranges::find(groups, name, &CatalogGroup::name);
    return found != groups.end() ? &*found : nullptr;
}

TEST(CatalogGroups, ExternalsJoinTheirGroupOrTheOtherExternalsAndTheGroupsAreSortedByName) {
    // The part before "~" names the group. "Text~=SHOUT" joins the built-in group Text and
    // "Maps~PLOT" goes to Maps; "~ALONE" names none and goes to the other externals, where
    // "WHISPER", without a "~", follows it.
    const std::string table = catalogueOf({"Text~=SHOUT", "~ALONE", "WHISPER", "Maps~PLOT"});
    const std::vector<CatalogGroup> groups = buildCatalogGroups(30000, 30499, table);
    // A strict comparison also rules out two groups with the same name.
    for (size_t n = 1; n < groups.size(); ++n) EXPECT_LT(groups[n - 1].name, groups[n].name);
    const CatalogGroup* text = groupNamed(groups, "Text");
    ASSERT_NE(text, nullptr);
    // The first entry is built in and the last is the external, so externals stand behind the
    // built-in functions of their group.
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
    // The loop would pass without checking anything if there were no groups, so the count has to
    // show that there were many.
    EXPECT_GT(count, 100u);
}

constexpr const char* kOrdersText = R"(class 1 Orders
    field amount (Number 2 dp)
)";

/// The catalog in front of a search class window, whose calculation field takes what it pastes.
class Catalog : public builtin_test::TableWindowTest {
protected:
    Catalog() : TableWindowTest("Orders.df1") {
        // The file class must exist before the search class can refer to it; the line inserted
        // below points to item 1 of Orders, the field amount.
        test::buildLibraryText(library, kOrdersText);
        ClassNumber number = 0;
        EXPECT_EQ(library.createClass("Find", LibraryClassKind::RowTable, number), DataFileError::None);
        {
            // The block ends the life of the source and its line table before the window opens on
            // the same class.
            RowTableSource source(library, number);
            SearchLineTable lines(source);
            (void)lines.insertLine(
                row_line::kField, 0,
                ItemRef(source.classScope(), static_cast<int32_t>(library.findClass("Orders", {})->number), 1));
        }
        openSearchClassWindow(library, number, 1);
        desk.run();
        // The lookup comes after desk.run(), once the opening has been handled. Tests that use the
        // pointer check it for null first.
        behind = SearchClassWindow::findFor(library, number);
    }
    // The catalog goes before the window it pastes into, and desk.run() completes both closings
    // while the base class still exists.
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
        pressLine(groups, line);
    }

    SearchClassWindow* behind = nullptr;
};

TEST_F(Catalog, ADoubleClickPastesAFunctionIntoTheFieldBehindAndCloses) {
    ASSERT_NE(behind, nullptr);
    TextField& field = behind->editor().calculationField();
    (void)field.setText("", false);
    // The field has to be both the current child of its window and the current field before the
    // catalog opens, as the catalog takes that place afterwards.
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
    // The double-click lands on the pixels of the line, so the line has to be in view first.
    entries.scrollRowIntoView(line);
    shoot("catalog");
    doubleClickLine(entries, line);
    EXPECT_EQ(std::string(field.text()), "mid(");
    EXPECT_EQ(catalog(), nullptr);
}

TEST_F(Catalog, ThePageAndTheLinesOutliveTheWindowAndKeepOpenKeepsIt) {
    ASSERT_EQ(openCatalogWindow(), 0);
    desk.run();
    catalog()->choosePage(CatalogWindow::kConstants);
    chooseGroup("Colours");
    EXPECT_GT(catalog()->entries().lineCount(), 5);
    // Turns keep-open on, so the double-click that follows must not close the window; the same
    // click further down turns it off again.
    clickControl(*catalog(), CatalogWindow::kKeepOpen);
    doubleClickLine(catalog()->entries(), 1);
    ASSERT_NE(catalog(), nullptr) << "keep-open leaves it open";
    const std::string group = catalog()->groups().lineText(catalog()->groups().currentLine());
    clickControl(*catalog(), CatalogWindow::kKeepOpen);
    catalog()->closeWindow();
    desk.run();
    // This is a new window, so the page and the group it shows must have been kept outside the
    // closed one.
    ASSERT_EQ(openCatalogWindow(), 0);
    desk.run();
    EXPECT_EQ(catalog()->page(), CatalogWindow::kConstants);
    EXPECT_EQ(catalog()->groups().lineText(catalog()->groups().currentLine()), group);
    catalog()->choosePage(CatalogWindow::kVariables);
    EXPECT_NE(catalog()->groups().findLineByText("Orders"), 0) << "the file classes of the library behind";
}

/// Whether the library behind prefixes its field names, as its preference 2 says.
class PrefixingLayer final : public ApplicationLayer {
public:
    bool hasPreference(const Library* /*library*/, LibraryPreference preference) override {
        // Answers yes for the one preference, and only while a test has switched it on; any other
        // preference counts as not set.
        return preference == LibraryPreference::PrefixNames && prefixes;
    }
    bool prefixes = false;
};

/// The catalog opened on a page with a group chosen, before a window whose calculation field takes what it pastes.
class CatalogPasting : public Catalog {
protected:
    // Makes the calculation field current again and returns it. It has to be called before open(),
    // because the catalog takes the focus.
    TextField& fieldBehind() {
        TextField& field = behind->editor().calculationField();
        behind->setCurrentChild(&field);
        setCurrentField(&field);
        return field;
    }
    void open(int32_t page, std::string_view group) {
        // A paste closes the catalog, so each round of a test may have to open a new one; one that
        // is still open is used as it is.
        if (!catalog()) {
            EXPECT_EQ(openCatalogWindow(), 0);
            desk.run();
        }
        // The page comes first, since it decides which groups the list holds.
        catalog()->choosePage(page);
        chooseGroup(group);
    }
    // Pastes the first entry that begins with the prefix. The blank in "u " makes sure that only
    // the code "u" fits and not a longer one that starts with the same letter.
    void pasteEntry(std::string_view prefix) {
        ListField& entries = catalog()->entries();
        for (int32_t line = 1; line <= entries.lineCount(); ++line)
            if (entries.lineText(line).starts_with(prefix)) {
                doubleClickLine(entries, line);
                return;
            }
        ADD_FAILURE() << "no entry " << prefix;
    }

    // Declared before its scope, because members are destroyed in reverse order: the scope ends
    // first and no longer hands out the layer when that goes.
    PrefixingLayer layer;
    Service<ApplicationLayer>::Scope layerScope{layer};
};

TEST_F(CatalogPasting, AFieldIsPastedWithItsClassUnlessTheLibraryPrefixesAndADateCodeAsItsLetter) {
    struct Case {
        int32_t page;
        std::string_view group;
        std::string_view entry;
        bool prefixes;
        std::string expected;
    };
    // The cases hold only a view of this text, so the string must outlive them.
    const std::string dateCodes(resourceText(TextId{31020}));
    const Case cases[] = {
        {CatalogWindow::kVariables, "Orders", "amount", false, "Orders.amount"},
        {CatalogWindow::kVariables, "Orders", "amount", true, "amount"},
        {CatalogWindow::kWords, dateCodes, "u ", false, "u"},
    };
    ASSERT_NE(behind, nullptr);
    for (const Case& c : cases) {
        layer.prefixes = c.prefixes;
        TextField& field = fieldBehind();
        (void)field.setText("", false);
        open(c.page, c.group);
        pasteEntry(c.entry);
        EXPECT_EQ(std::string(field.text()), c.expected) << c.entry << (c.prefixes ? ", prefixing" : "");
    }
}

TEST_F(CatalogPasting, NumberedVariablesListFromTheSixtyFirstOnThenFromTheFirstAndAlwaysTheTwoHundredAndFortieth) {
    open(CatalogWindow::kVariables, resourceText(TextId{31013}));
    const ListField& entries = catalog()->entries();
    ASSERT_GT(entries.lineCount(), 1);
    EXPECT_EQ(entries.getLineDatum(1), 61);
    bool sawFirst = false;
    bool sawShownAlways = false;
    int32_t previous = 0;
    for (int32_t line = 1; line <= entries.lineCount(); ++line) {
        const int32_t item = entries.getLineDatum(line);
        if (item == 1) sawFirst = true;
        // The expected order is 61 and up, then 1 to 60. Until item 1 turns up each number must be
        // at least 61, and from there on below 61.
        EXPECT_TRUE(sawFirst ? item < 61 : item >= 61) << item;
        // Numbers must rise from line to line, except at item 1, where the second run starts and
        // the number drops.
        if (line > 1 && item != 1) {
            EXPECT_GT(item, previous) << "in item order";
        }
        previous = item;
        // Item 240 is listed in any case and may show a "?"; no other line may.
        if (item == 240) {
            sawShownAlways = true;
        } else {
            EXPECT_EQ(entries.lineText(line).find('?'), std::string::npos) << item;
        }
    }
    EXPECT_TRUE(sawFirst);
    EXPECT_TRUE(sawShownAlways);
}

TEST_F(CatalogPasting, TheMenuOfAGroupOfVariablesOpensItsValuesWindow) {
    startRecordContexts();
    // Stops the contexts also when a failed ASSERT leaves the test early.
    struct Stop {
        ~Stop() { stopRecordContexts(); }
    } stop;
    open(CatalogWindow::kVariables, resourceText(TextId{31011}));
    constexpr int32_t kDown = 40, kReturn = 13;
    // The keys are queued before the press, because the menu takes its input while it is open and
    // the press returns only afterwards. Down moves to the first line and Return chooses it.
    for (const int32_t key : {kDown, kReturn}) {
        windowManager().feed({.kind = RawInput::Kind::KeyPress, .value = key});
        windowManager().feed({.kind = RawInput::Kind::KeyRelease, .value = key});
    }
    EventSlot reply;
    catalog()->groups().mouseAction(ScreenObject::kPressed, {5, 5}, 0, 1, {}, true, reply);
    desk.run();
    ValuesWindow* values = BuiltInWindow::find<ValuesWindow>(ValuesWindow::kWindowId);
    ASSERT_NE(values, nullptr) << "the line of the class variables opens their values window";
    values->closeWindow();
}

/// Help texts that say which key they were found by.
class KeyedHelp final : public HelpTextSource {
public:
    // Registers the object by its address, so it has to stay in place until its destructor takes
    // it out again.
    KeyedHelp() { HelpManager::instance().setTextSource(this); }
    ~KeyedHelp() override {
        // The context is cleared while the source is still registered; after that the manager must
        // not keep a pointer to an object that is going.
        HelpManager::instance().clearContext();
        HelpManager::instance().setTextSource(nullptr);
    }
    std::optional<std::string> find(std::string_view key) override { return "help of " + std::string(key); }
};

TEST_F(CatalogPasting, AnEntryShowsTheHelpOfItsTopicAndDatumUnderTheMouse) {
    const KeyedHelp help;
    // Clears the old context, so that a line without help cannot return the text of the line
    // before. The point lies just below the middle of the first visible line: with a line height
    // of 16 it is 9 pixels under the top.
    const auto helpOverFirstLine = [&] {
        HelpManager::instance().clearContext();
        ListField& entries = catalog()->entries();
        const ScreenRect shown = entries.visibleRect();
        entries.mouseOver({shown.left + 4, shown.top + entries.lineHeight() / 2 + 1}, {});
        return HelpManager::instance().currentText();
    };
    open(CatalogWindow::kFunctions, "Text");
    // The key is made of the topic and the datum of the line, and KeyedHelp returns it in its
    // text, so this shows which help was looked up.
    EXPECT_EQ(helpOverFirstLine(), "help of L7/" + std::to_string(catalog()->entries().getLineDatum(1)));
    open(CatalogWindow::kWords, resourceText(TextId{31020}));
    EXPECT_EQ(helpOverFirstLine(), "help of L9/16009");
    open(CatalogWindow::kVariables, "Orders");
    EXPECT_FALSE(helpOverFirstLine().starts_with("help of L")) << "a field's line has no help of its own";
}

TEST_F(CatalogPasting, APressOnALineChoosesItAndShowsItsEntries) {
    open(CatalogWindow::kVariables, resourceText(TextId{31010}));
    ListField& groups = catalog()->groups();
    const int32_t orders = groups.findLineByText("Orders");
    // Orders must stand below the first line, so a list that always marks its first line would
    // fail here.
    ASSERT_GT(orders, 1);
    pressLine(groups, orders);
    EXPECT_EQ(groups.currentLine(), orders);
    EXPECT_NE(catalog()->entries().findLineByText("amount"), 0) << "the fields of the chosen file class";
}

}  // namespace
}  // namespace pardo
