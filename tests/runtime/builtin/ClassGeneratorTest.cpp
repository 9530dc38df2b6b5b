/*
 * Makes window and report classes from a file class with the class generator and reads them back
 * item by item. The fixture builds a small library and fills in default settings and a layout; a
 * test changes some of these and calls `generate`, which leaves the number of the new class in
 * `made`. `items` then opens that class and copies its items into plain `Item` records, and
 * `ofKind` picks out labels, entry fields or sections. Positions are mostly checked relative to
 * each other, so a label can be matched with its field by index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/windows/ClassGenerator.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

// The order of the fields matters: the tests expect item numbers 1 to 4 and the same order in the
// generated class. Class 5 reads back as a menu, so it serves both as a name already taken by
// another kind and as a source that is no file class.
constexpr const char* kCustomers = R"(class 1 Customers
    field id (Sequence)
    field code (Character 10)
    field name (Character 40)
    field paid (Boolean)
class 5 Other
    method 0 0
)";

/// What a generated item is, read back from the class.
struct Item {
    int16_t kind = 0;
    int16_t top = 0, left = 0, height = 0, width = 0;
    // Stays empty, with group and number 0, for an item without a data name.
    std::string dataName;
    int32_t dataGroup = 0;
    int16_t dataNumber = 0;
    std::string text;
    int16_t section = 0;
};

/// Counts the headings that the generator asks for.
class HeadingClient : public GeneratorClient {
public:
    // Only notes the item number and adds nothing to the class, so the heading texts found in a
    // report do not come from here.
    void addHeading(int32_t item, const GeneratorSettings&) override { headings.push_back(item); }
    void addDefaultWindowMethods(Library&, ClassNumber made) override { windowsWithMethods.push_back(made); }
    std::vector<int32_t> headings;
    std::vector<ClassNumber> windowsWithMethods;
};

class PlainGenerator : public test::DataFileTest {
protected:
    PlainGenerator() {
        // A fatal ASSERT cannot be used in a constructor, so a failed open is reported and the
        // set-up still goes on.
        EXPECT_EQ(library.open(path.native(), {}, {.create = true}), DataFileError::None);
        test::buildLibraryText(library, kCustomers);
        settings.sourceClass = "Customers";
        settings.className = "CustomerEntry";
        // The expectations call these values P1 to P9, so P2 is `parameters[1]`. The first and the
        // last two give the left edges in the window test: labels at 15, entries at 15 + 68 + 5 =
        // 88.
        layout.parameters = {15, 480, -1, 10, 0, 0, 10, 5, 68};
        layout.layoutChoice = GeneratorLayout::kFirstLayoutButton;
    }

    // Returns 0 on success, otherwise one of the generator's codes. The class number comes back
    // through `made`, not as the result.
    int32_t generate(GeneratedKind kind) {
        return classGenerator().generateClass(library, kind, settings, layout, client, made);
    }

    // `report` has to fit the kind of the class: true for a report, false for a window. Foreground
    // items come first and background items after them, so the result is grouped by layer.
    std::vector<Item> items(ClassNumber number, bool report) {
        ItemList list(library, number, report);
        std::vector<Item> found;
        const auto read = [&](int n) {
            // The calls that follow take no item number; they work on the item selected here.
            list.selectItem(n);
            ItemDescriptor d;
            list.describeItem(d, false);
            Item item{d.kind, d.top, d.left, d.height, d.width, {}, 0, 0, {}, d.section[0]};
            // The name is looked up only when there is one; other items keep the blanks set above.
            if (!d.dataName.isEmpty()) {
                item.dataName = std::string(itemNames().getItemName(d.dataName).view());
                item.dataGroup = d.dataName.groupCode();
                item.dataNumber = d.dataName.itemNumber();
            }
            const ItemList::ItemData data = list.getItemData();
            if (data.kind == parameter_kind::kText) item.text = std::string(asText(data.bytes));
            found.push_back(item);
        };
        // Both layers count from 1, and a background item is addressed by adding its number to
        // `kBackgroundBase`.
        for (int n = 1; n <= list.foregroundCount(); ++n) read(n);
        for (int n = 1; n <= list.backgroundCount(); ++n) read(ItemList::kBackgroundBase + n);
        return found;
    }

    // Keeps the order of the input, which lets a test compare label `i` with entry `i`.
    static std::vector<Item> ofKind(const std::vector<Item>& all, int16_t kind) {
        std::vector<Item> found;
        for (const Item& item : all)
            if (item.kind == kind) found.push_back(item);
        return found;
    }

    // The order of these members matters: the connection comes from the server, and the services
    // and the library are built on the connection. They are destroyed in the reverse order.
    DataFileServer server;
    DataClient& client_ = server.connect();
    MethodEngineServices services{client_};
    LibraryFile library{client_};
    GeneratorSettings settings;
    GeneratorLayout layout;
    HeadingClient client;
    // Starts at 0, so a test can tell that a refused request made no class.
    ClassNumber made = 0;
};

TEST_F(PlainGenerator, AWindowClassHasALabelAndAnEntryFieldForEachFieldOneALine) {
    ASSERT_EQ(generate(GeneratedKind::Window), 0);
    const auto listed = library.findClass("CustomerEntry", {});
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->kind, LibraryClassKind::Window);
    EXPECT_EQ(made, listed->number);
    // Exactly one request for default methods, and for the new class.
    EXPECT_EQ(client.windowsWithMethods, std::vector<ClassNumber>{made});
    const auto file = library.findClass("Customers", {});
    ASSERT_TRUE(file);
    const auto customers = static_cast<int32_t>(file->number);

    const std::vector<Item> all = items(made, false);
    const std::vector<Item> entries = ofKind(all, item_kind::kEntry);
    const std::vector<Item> labels = ofKind(all, item_kind::kText);
    // Fatal, because the loop below indexes both lists up to 3.
    ASSERT_EQ(entries.size(), 4u);
    ASSERT_EQ(labels.size(), 4u);
    const char* names[] = {"id", "code", "name", "paid"};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(labels[i].text, names[i]);
        EXPECT_EQ(entries[i].dataName, names[i]);
        EXPECT_EQ(entries[i].dataGroup, customers) << "a field of the file class";
        EXPECT_EQ(entries[i].dataNumber, static_cast<int16_t>(i + 1));
        EXPECT_EQ(labels[i].top, entries[i].top) << "a label stands beside its field";
        EXPECT_EQ(labels[i].left, 15) << "at the left margin";
        EXPECT_EQ(entries[i].left, 15 + 68 + 5) << "behind the label and the gap";
        if (i > 0) {
            // The first entry is at 10, so with a height h the second is at 10 + h + 10.
            EXPECT_EQ(entries[i].top, entries[i - 1].top + entries[i - 1].height + 10);
        }
    }
    EXPECT_EQ(entries[0].top, 10);
    // As wide as the values: 40 characters are wider than 10, which are wider than a yes or no.
    EXPECT_GT(entries[2].width, entries[1].width);
    EXPECT_GT(entries[1].width, entries[3].width);
}

TEST_F(PlainGenerator, TheLayoutButtonsLayTheFieldsAcrossAndTheWidestIsCut) {
    // The first button gives one field a line; the next one gives two, so the entries pair up as 0
    // and 1, then 2 and 3.
    layout.layoutChoice = GeneratorLayout::kFirstLayoutButton + 1;
    // Lowers P2 far enough that the 40-character field reaches the limit.
    layout.parameters[1] = 100;
    ASSERT_EQ(generate(GeneratedKind::Window), 0);
    const std::vector<Item> entries = ofKind(items(made, false), item_kind::kEntry);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].top, entries[1].top) << "two fields a line";
    EXPECT_GT(entries[1].left, entries[0].left);
    EXPECT_GT(entries[2].top, entries[0].top);
    EXPECT_EQ(entries[2].left, entries[0].left);
    EXPECT_EQ(entries[2].width, 100) << "no field is wider than P2";
}

TEST_F(PlainGenerator, MakingAWindowAgainReplacesItsItemsAndKeepsTheChosenOptions) {
    // The checks below read the flags in the same order as these values: three style bits set, set
    // and clear, a fourth set, then a false and a true value.
    layout.options = {1, 1, 0, 1, 0, 1};
    ASSERT_EQ(generate(GeneratedKind::Window), 0);
    const ClassNumber first = made;
    // The name now belongs to a window class, which is reused: the number stays the same and there
    // are 4 labels and 4 entries, not 16 items.
    ASSERT_EQ(generate(GeneratedKind::Window), 0);
    EXPECT_EQ(made, first);
    EXPECT_EQ(items(made, false).size(), 8u);
    ItemList list(library, made, false);
    const ClassFlags flags = list.getClassFlags();
    EXPECT_EQ(flags.style & 0x400, 0x400);
    EXPECT_EQ(flags.style & 0x100, 0x100);
    EXPECT_EQ(flags.style & 0x200, 0);
    EXPECT_EQ(flags.style & 0x4000, 0x4000);
    EXPECT_FALSE(flags.values[0]);
    EXPECT_TRUE(flags.values[1]);
}

TEST_F(PlainGenerator, ANameOfAnotherKindOrASourceThatIsNoFileClassMakesNothing) {
    settings.className = "Other";
    EXPECT_EQ(generate(GeneratedKind::Window), ClassGenerator::kNameInUse);
    EXPECT_EQ(made, 0);
    const auto other = library.findClass("Other", {});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->kind, LibraryClassKind::Menu) << "the menu class stays";

    settings.className = "CustomerEntry";
    for (const char* source : {"Nobody", "Other", ""}) {
        settings.sourceClass = source;
        EXPECT_EQ(generate(GeneratedKind::Window), ClassGenerator::kNoSuchFileClass) << source;
        // A refused source must not leave an empty target class behind, which would also disturb
        // the next round of the loop.
        EXPECT_FALSE(library.findClass("CustomerEntry", {})) << source;
    }
}

TEST_F(PlainGenerator, AReportHasAHeadingLineOfNamesAndOneDetailLine) {
    // Here P2 is 5000, P5 is 1000 and P6 is 1.
    layout.parameters = {15, 5000, -1, 0, 1000, 1, 0, 0, 0};
    // Without these options the report gets no headings, as the next test shows.
    settings.options = {true, true, true, true};
    ASSERT_EQ(generate(GeneratedKind::Report), 0);
    const auto listed = library.findClass("CustomerEntry", {});
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->kind, LibraryClassKind::Report);
    EXPECT_TRUE(client.windowsWithMethods.empty());

    const std::vector<Item> all = items(made, true);
    const std::vector<Item> sections = ofKind(all, item_kind::kSection);
    const std::vector<Item> headings = ofKind(all, item_kind::kText);
    const std::vector<Item> fields = ofKind(all, item_kind::kEntry);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].section, 1) << "the page header";
    EXPECT_EQ(sections[1].section, 2) << "the record section";
    ASSERT_EQ(headings.size(), 4u);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(client.headings.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // Each section's items stand one line below the section itself. With the header at line t,
        // the names are at t + 1, the record section at t + 3 and the fields at t + 4.
        EXPECT_EQ(headings[i].top, sections[0].top + 1);
        EXPECT_EQ(fields[i].top, sections[1].top + 1);
        EXPECT_EQ(headings[i].left, fields[i].left) << "a name stands over its column";
        EXPECT_EQ(headings[i].width, fields[i].width);
    }
    EXPECT_EQ(sections[1].top, headings[0].top + 1 + 1) << "P6 empty lines between heading and detail";
    EXPECT_EQ(fields[0].left, 15);
    // Eleven characters give 1100, so a character counts as 100. The 40 characters of `name` then
    // give 4000, which is still below P2.
    EXPECT_EQ(fields[0].width, 1100) << "a sequence number's eleven characters are wider than P5";
    EXPECT_EQ(fields[3].width, 1000) << "a yes or no takes P5";
    EXPECT_EQ(fields[2].width, 4000);
}

TEST_F(PlainGenerator, AReportWithoutHeadingsHasOnlyItsDetailLine) {
    layout.parameters = {15, 5000, -1, 0, 1000, 1, 0, 0, 0};
    ASSERT_EQ(generate(GeneratedKind::Report), 0);
    const std::vector<Item> all = items(made, true);
    EXPECT_TRUE(ofKind(all, item_kind::kText).empty());
    // Without headings the page header section is left out as well, and the client is not asked
    // for any heading.
    EXPECT_EQ(ofKind(all, item_kind::kSection).size(), 1u);
    EXPECT_EQ(ofKind(all, item_kind::kEntry).size(), 4u);
    EXPECT_TRUE(client.headings.empty());
}

}  // namespace
}  // namespace pardo
