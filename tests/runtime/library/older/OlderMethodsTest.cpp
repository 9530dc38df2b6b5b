// The methods, class variables and row tables of older libraries, converted as a library file opens them.

#include <gtest/gtest.h>

#include "OlderTesting.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "tests/support/OlderLibraryWriter.h"

namespace pardo {
namespace {

using test::older::Line;
using test::older::Method;
using test::older::RowItem;

// The view ends a literal at its first zero byte, so the texts given to this helper hold none; a
// parameter that needs a zero is written as a byte list.
std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

/// The commands of the lines below: 1 works on an item, 3 does not.
constexpr uint16_t kWorksOnItem = 1;
constexpr uint16_t kTakesNumber = 3;

/// Each line of method 0 of the window, and what it becomes.
struct LineCase {
    // Shown through SCOPED_TRACE, so a failure names its case although the lines share one method.
    std::string what;
    Line older;
    // Runs after the conversion with the converted line and the scope of its class. The place of a
    // case in the list is the place of its line in the method, so reordering cases is harmless.
    std::function<void(const CommandLine&, const ItemScope&)> check;
};

/// `parameter` of a second item word holds it in the record's byte order.
std::vector<LineCase> lineCases(bool bigEndian) {
    // A pair lets one comparison cover group and item, and a failure prints both numbers.
    const auto item = [](const ItemRef& ref) { return std::pair<int, int>(ref.groupCode(), ref.itemNumber()); };
    // Puts the kind in front of the bytes, so an expected list starts with the kind and then holds
    // the tokens.
    const auto parameter = [](const CommandLine& line) {
        const Parameter p = line.getParameter(0);
        std::vector<uint8_t> stored{p.kind};
        stored.insert(stored.end(), p.bytes.begin(), p.bytes.end());
        return stored;
    };
    return {
        {"a parameter number of a command that works on an item names the parameter",
         {.command = kWorksOnItem, .itemWord = -2},
         [=](const CommandLine& line, const ItemScope& scope) {
             // An item word of -2 stands for number 1, as -1 - (-2) = 1. For a command that works
             // on an item, that number is expected as item 231 of group 100.
             EXPECT_EQ(item(line.getValue(scope)), std::pair(100, 231));
         }},
        {"on another command it is the line's number",
         {.command = kTakesNumber, .itemWord = -2},
         [](const CommandLine& line, const ItemScope& scope) {
             // The same word -2 on the other command gives the plain number 1 and no item, so the
             // command decides how a negative word is read.
             EXPECT_EQ(line.evaluateNumberParameter(scope), 1);
             EXPECT_TRUE(line.getValue(scope).isEmpty());
         }},
        {"-1 gives no item",
         {.command = kWorksOnItem, .itemWord = -1},
         [](const CommandLine& line, const ItemScope& scope) { EXPECT_TRUE(line.getValue(scope).isEmpty()); }},
        {"a group and an item, the options and a second item word",
         {.command = kWorksOnItem,
          .parameterKind = 2,
          .options = 0b0101,
          .itemWord = 0x0703,
          .parameter = bigEndian ? std::vector<uint8_t>{0x09, 0x02} : std::vector<uint8_t>{0x02, 0x09}},
         [=](const CommandLine& line, const ItemScope& scope) {
             // The high byte of the item word is the group and the low byte the item: 0x0703 is
             // item 3 of group 7.
             EXPECT_EQ(item(line.getValue(scope)), std::pair(7, 3));
             // The second word is 0x0902. Its two bytes are swapped with the byte order of the
             // library, so both runs must give item 2 of group 9.
             EXPECT_EQ(item(line.getValue2(scope)), std::pair(9, 2));
             // Options count from 1 at the lowest bit: 0b0101 sets 1 and 3 and leaves 2 clear.
             EXPECT_TRUE(line.testOption(1));
             EXPECT_FALSE(line.testOption(2));
             EXPECT_TRUE(line.testOption(3));
         }},
        {"an older calculation text becomes an item, a text and a name",
         {.command = kTakesNumber, .parameterKind = 3, .parameter = bytesOf("+\x87\x01,abc,de,*Name")},
         [=](const CommandLine& line, const ItemScope&) {
             // After the kind 3 come three tokens: 2 with group and item, 12 with a length of 6
             // and its text, 25 with a length of 4 and its name. The comma in "abc,de" does not
             // split the text. The group byte was stored as 0x87, which is already 128 + 7.
             const std::vector<uint8_t> expected = {3,   2,   128 + 7, 1,  12, 6,   'a', 'b', 'c',
                                                    ',', 'd', 'e',     25, 4,  'N', 'a', 'm', 'e'};
             EXPECT_EQ(parameter(line), expected);
         }},
        {"a numbered item and a range from the item before",
         {.command = kTakesNumber, .parameterKind = 3, .parameter = bytesOf("+\x07\x01/12,x,-\x07\x05")},
         [=](const CommandLine& line, const ItemScope&) {
             // The group is stored here as plain 7 and still comes out as 128 + 7. "/12" turns the
             // item into token 26 with the number 12 ahead of it. The "-" item becomes token 24, a
             // range whose start, item 1, is taken from the item before and whose end is item 5.
             // The "x" between them leaves no token.
             const std::vector<uint8_t> expected = {3, 26, 0, 12, 128 + 7, 1, 24, 128 + 7, 1, 128 + 7, 5};
             EXPECT_EQ(parameter(line), expected);
         }},
        {"a kind in front of a calculation parameter is its kind",
         {.command = kTakesNumber, .parameterKind = 3, .parameter = {7, 'o', 'p'}},
         [=](const CommandLine& line, const ItemScope&) {
             // The line says kind 3, yet the leading byte 7 wins and is taken off the bytes,
             // leaving "op". The texts of the two cases before start with "+", not with a kind,
             // and stay kind 3.
             EXPECT_EQ(parameter(line), (std::vector<uint8_t>{7, 'o', 'p'}));
         }},
        {"commands 72 and 184 take option 2",
         {.command = 72},
         [](const CommandLine& line, const ItemScope&) { EXPECT_TRUE(line.testOption(2)); }},
        {"a path that is the older folder names the new one",
         {.command = 79, .parameterKind = 0, .parameter = bytesOf("STARTUP folder")},
         [=](const CommandLine& line, const ItemScope&) {
             // The older folder is recognised whatever its capitals. The new name comes from the
             // resources, so the expectation follows their wording.
             EXPECT_EQ(asText(line.getParameter(0).bytes), resourceText(TextId{19018}));
         }},
        {"a file in the older folder is in the new one",
         {.command = 244, .parameterKind = 0, .parameter = bytesOf("Startup Folder/orders.df")},
         [=](const CommandLine& line, const ItemScope&) {
             // The folder part is exchanged, while the slash and the file name behind it stay as
             // they were.
             EXPECT_EQ(asText(line.getParameter(0).bytes), std::string(resourceText(TextId{19018})) + "/orders.df");
         }},
        {"another folder stays",
         {.command = 244, .parameterKind = 0, .parameter = bytesOf("Other/orders.df")},
         [=](const CommandLine& line, const ItemScope&) {
             EXPECT_EQ(asText(line.getParameter(0).bytes), "Other/orders.df");
         }},
    };
}

// Takes a library described in memory to the lines of its converted methods: `convert` writes and
// opens it, `linesOf` reads one row of a class, and `commandsOf` reduces the lines to their
// numbers for comparing.
class OlderMethods : public OlderLibraries {
protected:
    /// Writes the older library and opens it, converted; answers the number of its class of that name, 0 for none.
    ClassNumber convert(LibraryFile& library, const test::older::Library& older, std::string_view name) {
        // The file must be complete before the open, because the conversion runs inside it through
        // the host that the base class installs.
        writeFile(test::older::write(older).bytes);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this method answers one.
        // After a failed open the lookup still runs, so callers check for 0 before they go on.
        EXPECT_EQ(library.open(path.native(), {}, {}), DataFileError::None);
        const auto found = library.findClass(name, {.includeAll = true});
        return found ? found->number : 0;
    }

    // Takes the connected client of the base class, which is constructed before this member.
    MethodEngineServices services{client};

    /// The lines of a method of the converted class.
    std::vector<EditableCommandLine> linesOf(MethodList& methods, int row) {
        // Leaves the list on this row. A caller that wants the name or number of another row has
        // to select that row afterwards.
        methods.selectRow(row);
        MethodEditBuffer code;
        methods.readIndexedCode(code, false);
        std::vector<EditableCommandLine> lines(static_cast<size_t>(code.lastLine()));
        for (int n = 1; n <= code.lastLine(); ++n) code.loadLine(n, lines[static_cast<size_t>(n - 1)]);
        return lines;
    }
    // Comparing whole lists of numbers shows added lines, lost lines and a changed order in one
    // expectation.
    static std::vector<CommandNumber> commandsOf(const std::vector<EditableCommandLine>& lines) {
        std::vector<CommandNumber> commands;
        for (const EditableCommandLine& line : lines) commands.push_back(line.command());
        return commands;
    }
};

// Both byte orders must lead to the same converted class, so the expectations do not ask which one
// is running.
TEST_F(OlderMethods, AWindowKeepsItsMethodsLinesAndVariables) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
        const std::vector<LineCase> cases = lineCases(bigEndian);
        test::older::Library older;
        older.bigEndian = bigEndian;
        test::older::Class window{.kind = 2, .name = "Entry", .title = "Order entry"};
        // Methods belong to items by position: element 0 of `methods` is the class's own, and
        // element n is that of item n. The three items here are a field, a background text and a
        // button.
        window.items = {{.top = 10, .left = 20, .bottom = 30, .right = 120, .kind = 0},
                        {.top = 40, .left = 5, .bottom = 56, .right = 85, .kind = 16, .text = "Hello"},
                        {.top = 60, .left = 5, .bottom = 80, .right = 65, .kind = 3, .text = "OK"}};
        // Type code 10 is expected to come out as the Number type.
        window.classVariables = {{.name = "Total", .description = "Sum", .typeCode = 10, .subtype = 2, .length = 8}};
        // The local's position 1 and flags 4 must survive as the reference {1, 4}, and the method
        // keeps its number 5, which is not its row.
        Method own{.name = "", .number = 5, .locals = {{.name = "count", .typeCode = 26, .position = 1, .flags = 4}}};
        // One method holds the lines of all cases, in the order of the cases.
        for (const LineCase& c : cases) own.lines.push_back(c.older);
        Method long_{.name = "Long", .number = 6};
        // 130 lines are ten more than a converted method keeps. Their item words run from -1 to
        // -130.
        for (int n = 0; n < 130; ++n)
            long_.lines.push_back({.command = kTakesNumber, .itemWord = static_cast<int16_t>(-1 - n)});
        // The button's code starts with a 145, which shows where the added lines go when a method
        // already begins with one.
        Method button{.name = "Press", .number = 7, .lines = {{.command = 145}, {.command = kTakesNumber}}};
        // Method 1 is the field's; the background text (2) has none; method 3 is the button's.
        window.methods = {own, long_, {}, button};
        older.classes = {window};
        LibraryFile library(client);
        const ClassNumber entry = convert(library, older, "Entry");
        // Everything below opens the class by this number, so the test stops here when it was not
        // found.
        ASSERT_NE(entry, 0U);

        ItemList items(library, entry, false);
        EXPECT_EQ(items.getClassTitle().view(), "Order entry");
        // Background items are numbered on their own from kBackgroundBase. The text was item 2 of
        // the older window and is background item 1 now.
        ASSERT_TRUE(items.selectItem(ItemList::kBackgroundBase + 1));
        EXPECT_EQ(items.getItemText().view(), "Hello");
        const DefinitionList variables = items.classVariables();
        ASSERT_EQ(variables.count(), 1);
        EXPECT_EQ(variables.getName(1).view(), "Total");
        EXPECT_EQ(variables.getType(1).type, DataType::Number);

        MethodList methods(library, entry);
        methods.selectRow(0);
        EXPECT_EQ(methods.methodNumber(), 5);
        const DefinitionList locals = methods.localVariables();
        ASSERT_EQ(locals.count(), 1);
        EXPECT_EQ(locals.getName(1).view(), "count");
        EXPECT_EQ(locals.getReference(1), (DefinitionList::Reference{1, 4}));
        const std::vector<EditableCommandLine> lines = linesOf(methods, 0);
        // The loop below reads both lists with one index, so a difference in length has to end the
        // test first.
        ASSERT_EQ(lines.size(), cases.size());
        // Item words are resolved within a library and a class, so the lines are evaluated in the
        // scope of the converted window.
        const ItemScope scope = makeScopeRef(&library, static_cast<int32_t>(entry));
        for (size_t n = 0; n < cases.size(); ++n) {
            SCOPED_TRACE(cases[n].what);
            EXPECT_EQ(lines[n].command(), cases[n].older.command);
            cases[n].check(lines[n], scope);
        }

        EXPECT_EQ(linesOf(methods, 1).size(), 120U) << "lines past the 120th are dropped";
        methods.selectRow(1);
        EXPECT_EQ(methods.getRowNameText(), "Long");
        // The button is the second field of the new class: its method is row 2, guarded.
        methods.selectRow(2);
        EXPECT_EQ(methods.getRowNameText(), "Press");
        // The older lines were 145 and 3. A second 145 and a 22 now stand before the 3, and a 27
        // closes the method. The 22 comes after the 145 lines, not at the very top.
        EXPECT_EQ(commandsOf(linesOf(methods, 2)), (std::vector<CommandNumber>{145, 145, 22, kTakesNumber, 27}));
    }
}

// A little-endian library of version 3 wrote its texts in other characters, which are read through the map of its
// class names; a big-endian one wrote the runtime's.
TEST_F(OlderMethods, TheTextsOfALittleEndianVersion3LibraryAreReadAsItsClassNamesAre) {
    // 8A lies outside ASCII, where character sets differ. Plain letters alone would not show
    // whether a text was mapped.
    const std::string stored =
        "K\x8A"
        "ufe";
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
        test::older::Library older;
        older.bigEndian = bigEndian;
        older.version = 3;
        // Class name, title, item text and method name hold the same bytes, so after the
        // conversion they must all be equal again.
        test::older::Class window{.kind = 2, .name = stored, .title = stored};
        window.items = {{.top = 10, .left = 20, .bottom = 30, .right = 120, .kind = 0},
                        {.top = 40, .left = 5, .bottom = 56, .right = 85, .kind = 16, .text = stored}};
        window.methods = {{.name = stored, .number = 1, .lines = {{.command = kTakesNumber}}}};
        older.classes = {window};
        writeFile(test::older::write(older).bytes);
        LibraryFile library(client);
        ASSERT_EQ(library.open(path.native(), {}, {}), DataFileError::None);
        // Looked up by kind, because the converted name is not known yet: it is what the test
        // reads next.
        const auto entry = library.findClassOfKind(0, LibraryClassKind::Window, {.includeAll = true});
        ASSERT_TRUE(entry);
        // The converted class name is the measure for the other texts, so the test carries no
        // character map of its own.
        const std::string expected(entry->name.view());
        // The big-endian name must equal the stored bytes and the little-endian one must differ.
        // Without this check, a conversion that mapped nothing would pass the comparisons below.
        EXPECT_EQ(expected == stored, bigEndian) << "only the little-endian library's characters are others";
        ItemList items(library, entry->number, false);
        EXPECT_EQ(items.getClassTitle().view(), expected);
        ASSERT_TRUE(items.selectItem(ItemList::kBackgroundBase + 1));
        EXPECT_EQ(items.getItemText().view(), expected);
        MethodList methods(library, entry->number);
        methods.selectRow(0);
        EXPECT_EQ(methods.getRowNameText(), expected);
    }
}

TEST_F(OlderMethods, AGuardThatIsThereAlreadyIsNotAddedAgain) {
    test::older::Library older;
    test::older::Class window{.kind = 2, .name = "Entry"};
    window.items = {{.kind = 4}, {.kind = 4}};
    // The same command 22 that the conversion adds, here already the first line of a method.
    const Line guard{.command = 22, .parameterKind = 1, .parameter = {228, 73}};
    window.methods = {{}, {.name = "A", .lines = {guard, {.command = kTakesNumber}}}, {.name = "Empty"}};
    older.classes = {window};
    LibraryFile library(client);
    const ClassNumber entry = convert(library, older, "Entry");
    ASSERT_NE(entry, 0U);
    MethodList methods(library, entry);
    // With its 22 in place the method gets neither a 145 nor a second 22, just the closing 27.
    EXPECT_EQ(commandsOf(linesOf(methods, 1)), (std::vector<CommandNumber>{22, kTakesNumber, 27}));
    // A method with a name but no lines still gets the whole frame of 145, 22 and 27.
    EXPECT_EQ(commandsOf(linesOf(methods, 2)), (std::vector<CommandNumber>{145, 22, 27}));
    methods.selectRow(0);
    EXPECT_EQ(methods.getRowNameText(), "") << "an empty method leaves its row as it was";
}

// A row table is a flat run of tagged items. Tag 0x50 starts a line, and the items up to the next
// 0x50 add to it; the item before the first 0x50 belongs to the table itself.
TEST_F(OlderMethods, ARowTableBecomesLinesWithSettingsAndVariables) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
        test::older::Library older;
        older.bigEndian = bigEndian;
        test::older::Class search{.kind = 4, .name = "Search", .rowTable = true};
        // The description holds the older text of a calculation, a "+" with group 7 and item 1. It
        // must turn into tokens and leave the description empty.
        search.classVariables = {{.name = "limit", .description = "+\x07\x01"}};
        // A search value: its kind byte, a count, one entry of tag 13, kind 21, operator 0.
        const std::string pattern = "a%b_c[%_]";
        // Six bytes precede the pattern, the fourth of them its length, 9 here.
        std::vector<uint8_t> value = {7, 1, 13, static_cast<uint8_t>(pattern.size()), 21, 0};
        value.insert(value.end(), pattern.begin(), pattern.end());
        // The texts of tags 0x54 and 0x55 start with a length byte, unlike the "note" of tag 0x53,
        // which is given bare.
        const auto counted = [](const std::string& text) {
            std::vector<uint8_t> bytes{static_cast<uint8_t>(text.size())};
            bytes.insert(bytes.end(), text.begin(), text.end());
            return bytes;
        };
        // Eleven items make four lines. The first 0x50 names item 1 of group 7 and collects the
        // sort, the two texts, the flags and the search value. The other three are told apart by
        // `first`: -3 is a comment, 0 an empty line, and -2 an "or" whose level is `second`.
        search.rowItems = {
            {.tag = 0x40, .first = 7, .second = 0},
            {.tag = 0x50, .first = 7, .second = 1},
            {.tag = 0x51, .first = -3, .second = static_cast<int16_t>(0x9000)},
            {.tag = 0x54, .data = counted("First")},
            {.tag = 0x55, .data = counted("Second")},
            {.tag = 0x52, .second = 0x4000},
            {.tag = 0x60, .data = value},
            {.tag = 0x50, .first = -3, .second = 0},
            {.tag = 0x53, .data = bytesOf("note")},
            {.tag = 0x50, .first = 0},
            {.tag = 0x50, .first = -2, .second = 2},
        };
        older.classes = {search};
        LibraryFile library(client);
        const ClassNumber found = convert(library, older, "Search");
        ASSERT_NE(found, 0U);

        RowTableSource table(library, found);
        const RowTableSettings settings = table.readSettings();
        EXPECT_FALSE(settings.first) << "without a settings item";
        EXPECT_TRUE(settings.second);
        // With no settings item the table reads as 100000 rows; the next test stores a number of
        // its own.
        EXPECT_EQ(settings.number, 100000);
        int index = 0;
        int32_t group = 0;
        ASSERT_TRUE(table.nextListedGroup(index, group));
        // Group 7 comes from the item with tag 0x40.
        EXPECT_EQ(group, 7);
        EXPECT_EQ(table.lastUsedRow(false), 4);

        table.setCurrentRow(1);
        EXPECT_EQ(table.kind(), row_line::kField);
        EXPECT_EQ(table.getName().groupCode(), 7);
        EXPECT_EQ(table.getName().itemNumber(), 1);
        // `first` = -3 and `second` = 0x9000 together give position 3 with bits 8 and 11 set.
        EXPECT_EQ(table.sortPosition(), 3 | 1 << 8 | 1 << 11);
        EXPECT_EQ(table.text4(), "First");
        EXPECT_EQ(table.text5(), "Second");
        EXPECT_TRUE(table.isFlagBit0Set());
        EXPECT_FALSE(table.isFlagBit1Set());
        const Calculation searched = table.calculation();
        std::string stored(1, static_cast<char>(searched.kind));
        stored.append(asText(searched.tokens));
        // Kind and tokens are joined again before the search. The pattern starts at byte 5, one
        // earlier than in the older value. "%" and "_" change places in "a%b_c", but inside "[%_]"
        // they stay.
        EXPECT_EQ(stored.substr(5), "a_b%c[%_]") << "wildcards swap up to the first bracket";

        table.setCurrentRow(2);
        EXPECT_EQ(table.kind(), row_line::kComment);
        table.setCurrentRow(3);
        EXPECT_EQ(table.kind(), row_line::kEmpty);
        table.setCurrentRow(4);
        EXPECT_EQ(table.kind(), row_line::kOr);
        EXPECT_EQ(table.level(), 2);

        const DefinitionList variables = table.classVariables();
        ASSERT_EQ(variables.count(), 1);
        EXPECT_TRUE(variables.getDescription(1).empty()) << "the description was the calculation";
        const Calculation initial = variables.getCalculation(1);
        EXPECT_EQ(initial.kind, CalculationKind::Tokens);
        // The same tokens as for a calculation in a line: 2, the group with 128 added, and the
        // item.
        EXPECT_EQ(std::vector<uint8_t>(initial.tokens.begin(), initial.tokens.end()),
                  (std::vector<uint8_t>{2, 128 + 7, 1}));
    }
}

TEST_F(OlderMethods, RowTableSettingsAndTheLimitOfRows) {
    test::older::Library older;
    test::older::Class search{.kind = 5, .name = "Menu", .rowTable = true};
    // The data is little-endian: a first word of 0x8000, then 500 as F4 01 00 00, which is 0xF4 +
    // 0x01 * 256 = 244 + 256.
    search.rowItems = {{.tag = 17, .data = std::vector<uint8_t>{0x00, 0x80, 0xF4, 0x01, 0, 0}}};
    // The table is expected to end at kMaxLines, and the rows beyond it do not make the open fail.
    for (int n = 0; n < 2001; ++n) search.rowItems.push_back({.tag = 0x50, .first = -3});
    search.methods = {{.name = "Run", .number = 1, .lines = {{.command = kTakesNumber}}}};
    older.classes = {search};
    LibraryFile library(client);
    const ClassNumber found = convert(library, older, "Menu");
    ASSERT_NE(found, 0U);
    {
        RowTableSource table(library, found);
        const RowTableSettings settings = table.readSettings();
        EXPECT_TRUE(settings.first);
        EXPECT_FALSE(settings.second);
        EXPECT_EQ(settings.number, 500);
        EXPECT_EQ(table.lastUsedRow(false), RowTableSource::kMaxLines);
    }
    // The block above has ended, so the row table is gone before the method list opens on the same
    // class.
    MethodList methods(library, found);
    methods.selectRow(0);
    EXPECT_EQ(methods.getRowNameText(), "Run");
    // The class's own method comes through without a frame of 145, 22 and 27, unlike the methods
    // of window fields.
    EXPECT_EQ(commandsOf(linesOf(methods, 0)), (std::vector<CommandNumber>{kTakesNumber}));
}

// Offsets and lengths of methods and rows are checked against their areas: damage is refused, the file kept.
TEST_F(OlderMethods, DamagedMethodsAndRowsAreRefused) {
    test::older::Library older;
    test::older::Class window{.kind = 2, .name = "Entry"};
    window.methods = {{.name = "A", .lines = {{.command = kTakesNumber, .parameter = {1, 2, 3}}}}};
    test::older::Class search{.kind = 4, .name = "Search", .rowTable = true};
    search.rowItems = {{.tag = 0x50, .first = 0}};
    older.classes = {window, search};
    const test::older::Written good = test::older::write(older);
    // Turns an offset within the record of a class into an offset in the file, so a damage can be
    // given by the layout of the record.
    const auto at = [&](const std::string& name, size_t offset) {
        return good.offsetInRecord(good.firstBlocks.at(name), offset);
    };
    // The window: a fixed part of 48 bytes and no items, then the table of one method and the methods' data.
    constexpr size_t kWindowTable = 48, kWindowData = 52;
    // Each damage overwrites one byte. The sums walk through the method's data and end at bytes 57
    // and 64 of the window's record. In the last one, 0x40 claims 64 rows where one was written.
    const std::pair<std::string, std::function<void(std::vector<uint8_t>&)>> damages[] = {
        {"a method offset past its area", [&](auto& b) { b[at("Entry", kWindowTable)] = 0x70; }},
        {"code longer than its method", [&](auto& b) { b[at("Entry", kWindowData + 1 + 1 + 1 + 2)] = 0x70; }},
        {"a line longer than its code", [&](auto& b) { b[at("Entry", kWindowData + 1 + 1 + 1 + 4 + 1 + 4)] = 0x60; }},
        {"more rows than the items area holds", [&](auto& b) { b[at("Search", 24)] = 0x40; }},
    };
    for (const auto& [what, apply] : damages) {
        SCOPED_TRACE(what);
        // A fresh copy for every damage, so that each open meets exactly one fault.
        std::vector<uint8_t> bytes = good.bytes;
        apply(bytes);
        writeFile(bytes);
        // Taken after the damage is written, since the damaged file is what a refused open must
        // leave untouched.
        const std::string before = fileBytes();
        LibraryFile library(client);
        // Any error will do; which one a damage gives is left open.
        EXPECT_NE(library.open(path.native(), {}, {}), DataFileError::None);
        // Compared inside EXPECT_TRUE, so a failure does not print two whole binary files.
        EXPECT_TRUE(fileBytes() == before);
    }
}

}  // namespace
}  // namespace pardo
