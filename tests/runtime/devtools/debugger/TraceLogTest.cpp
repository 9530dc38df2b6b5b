/*
 * Checks the trace log from its parts up to its window. Plain tests cover the position text, the
 * layout and trimming of log rows and the stored options block. The fixture tests then write
 * options to a library file and drive the log window, whose double click leads back into the
 * method editor. The log is one shared object, so the window test clears it before counting lines.
 */
#include <gtest/gtest.h>

#include "DebuggerFixture.h"
#include "runtime/devtools/debugger/DebugOptions.h"
#include "runtime/devtools/debugger/TraceLog.h"
#include "runtime/devtools/debugger/TraceLogWindow.h"
#include "runtime/devtools/debugger/TracedLines.h"

namespace pardo {
namespace {

using TraceLogWindows = debugger_test::DebuggerFixture;

// The library id, 7 here, is not part of the text: the caller passes it in, and toText writes the
// other six numbers. The last two read back as booleans, 1 and 0 becoming true and false.
TEST(LogPosition, ReadsBackOnlyTextsOfSixNumbers) {
    const auto read = LogPosition::parse(7, "12/0/3/45/1/0");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (LogPosition{7, 12, 0, 3, 45, true, false}));
    EXPECT_EQ(read->toText(), "12/0/3/45/1/0");
    EXPECT_EQ(LogPosition::parse(7, "12/-1/-1/-1/0/1")->itemNumber, -1);
    // Too few numbers, too many, a letter, an empty number and an empty text are refused as a
    // whole, with no partly filled position.
    for (const char* refused : {"12/0/3/45/1", "12/0/3/45/1/0/9", "12/x/3/45/1/0", "12//3/45/1/0", ""})
        EXPECT_FALSE(LogPosition::parse(7, refused)) << refused;
}

TEST(TraceLog, ALineKeepsItsDetailBehindTheColumnCode) {
    TraceLog log;
    log.addLine("T", "D");
    log.addLine({}, "D");
    log.addLine({}, {});
    ASSERT_EQ(log.rowCount(), 3);
    // The literal is split because a hex escape takes in following hex digits, and D is one.
    EXPECT_EQ(log.rows()[0].text,
              "T\t\x17"
              "D");
    EXPECT_EQ(log.rows()[1].text,
              "\t\x17"
              "D");
    EXPECT_EQ(log.rows()[2].text, "");
    // 0x17 is 23: T and 22 spaces fill 23 characters before D.
    EXPECT_EQ(spacedLine(log.rows()[0].text), "T" + std::string(22, ' ') + "D");
}

TEST(TraceLog, ASearchSectionCutsTheOldestLinesAndAReplaceAfterAFindGetsAHeader) {
    TraceLog log;
    for (int n = 1; n <= 260; ++n) log.addLine(std::to_string(n), {});
    std::vector<std::pair<int32_t, bool>> told;
    log.setListener([&](int32_t row, bool redraw) { told.emplace_back(row, redraw); });
    EXPECT_EQ(log.startSection("x", {}, 1, false), 199) << "no header asked for a find";
    EXPECT_EQ(log.rows().front().text, "62") << "rows 1 to 61 went";
    EXPECT_EQ(told, (std::vector<std::pair<int32_t, bool>>{{199, true}}));

    EXPECT_EQ(log.startSection("x", "y", 3, false), 203) << "a replace after a find: blank, rule, header, rule";
    EXPECT_EQ(log.rows()[199].text, "");
    EXPECT_EQ(log.rows()[200].text, std::string(200, '-'));
    EXPECT_EQ(log.rows()[201].text, "Replace x by y");
    // The header had brought the log to 203 rows, so this section cuts four and starts at row 199
    // again.
    EXPECT_EQ(log.startSection("x", "y", 2, false), 199) << "a replace after a replace needs none";
    EXPECT_FALSE(log.setLimit(0));
    EXPECT_FALSE(log.setLimit(100000000));
    EXPECT_EQ(log.limit(), 200);
}

// The length picks the layout. Twelve bytes hold six flags, two bytes that are passed over and the
// limit; ten hold the flags and the limit directly behind them; four hold just the first four
// flags. Eleven fits no layout and gives the defaults. The bytes 0x2C, 0x01, 0, 0 make 300, and a
// limit of zero, below zero or too large becomes 200.
TEST(DebugOptions, StoredBlocksReadByTheirLength) {
    const uint8_t twelve[] = {1, 0, 1, 0, 0, 1, 9, 9, 0x2C, 0x01, 0, 0};
    const uint8_t ten[] = {0, 1, 0, 0, 1, 0, 0x2C, 0x01, 0, 0};
    const uint8_t four[] = {1, 1, 0, 1};
    const uint8_t eleven[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const uint8_t zero[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t negative[] = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t huge[] = {0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x7F};
    const uint8_t swapped[] = {0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x2C};
    struct Case {
        std::span<const uint8_t> block;
        bool otherOrder;
        std::array<bool, 6> flags;
        int32_t limit;
    };
    const Case cases[] = {
        {twelve, false, {true, false, true, false, false, true}, 300},
        {ten, false, {false, true, false, false, true, false}, 300},
        {four, false, {true, true, false, true, false, false}, 200},
        {eleven, false, {}, 200},
        {zero, false, {}, 200},
        {negative, false, {}, 200},
        {huge, false, {}, 200},
        {swapped, true, {}, 300},
    };
    for (const Case& c : cases) {
        const DebugOptions read = DebugOptions::fromStored(c.block.data(), c.block.size(), c.otherOrder);
        EXPECT_EQ(read.flags, c.flags) << c.block.size();
        EXPECT_EQ(read.traceListLimit, c.limit) << c.block.size();
    }
}

TEST_F(TraceLogWindows, OptionsWrittenToTheLibraryAreReadFromItsFile) {
    DebugOptions options;
    options.flags[DebugOptions::kIgnoreErrors] = true;
    options.flags[DebugOptions::kNoBreakKeys] = true;
    options.traceListLimit = 4321;
    ASSERT_EQ(options.write(library), DataFileError::None);
    closeAll();
    ASSERT_EQ(library.close(), DataFileError::None);
    // A second library object reads the file, so the options compared come from disk and not from
    // memory.
    LibraryFile reopened(client);
    ASSERT_EQ(reopened.open(file.native(), {}, {}), DataFileError::None);
    EXPECT_EQ(DebugOptions::read(reopened), options);
    // A class of that name and another kind is not overwritten.
    ClassNumber number = 0;
    ASSERT_EQ(reopened.deleteClass(reopened.findClass(DebugOptions::kClassName, {.includeAll = true})->number),
              DataFileError::None);
    ASSERT_EQ(reopened.createClass(DebugOptions::kClassName, LibraryClassKind::Menu, number), DataFileError::None);
    EXPECT_EQ(static_cast<int>(options.write(reopened)), 1212);
    EXPECT_EQ(DebugOptions::read(reopened), DebugOptions{});
    (void)reopened.close();
    ASSERT_EQ(library.open(file.native(), {}, {}), DataFileError::None);
}

TEST_F(TraceLogWindows, TheLogWindowShowsNewLinesAndOpensTheirPlaces) {
    traceLog().clear();
    TraceLogWindow* window = TraceLogWindow::show();
    ASSERT_NE(window, nullptr);
    desk.run();
    const uint32_t id = libraryIds().idOf(library);
    traceLog().addLine("A line", {});
    traceLog().addPositionLine({id, calls, -1, 1, line(1, 2).lineOffset, true, false}, "found");
    auto* list = dynamic_cast<ListField*>(window->findChild(TraceLogWindow::kList, false));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lineCount(), 2);
    EXPECT_EQ(list->lineText(2),
              "\t\x02"
              "Calls/1\t\x17"
              "found");
    // The field is taken over when the focus leaves it, so the refused 0 is replaced by the limit
    // still in force.
    typeInto(*window, TraceLogWindow::kLimit, "0");
    tabOut();
    EXPECT_EQ(traceLog().limit(), 200) << "0 is refused";
    EXPECT_EQ(std::string(window->findChild(TraceLogWindow::kLimit, false)->text()), "200");
    typeInto(*window, TraceLogWindow::kLimit, "350");
    tabOut();
    EXPECT_EQ(traceLog().limit(), 350);

    doubleClickLine(*list, 2);
    MethodEditorWindow* editor = MethodEditorWindow::findFor(library, calls);
    ASSERT_NE(editor, nullptr) << "the method line opens in the editor";
    EXPECT_EQ(editor->currentMethod(), 1);
    EXPECT_EQ(editor->currentLine(), 2);
    traceLog().close();
}

}  // namespace
}  // namespace pardo
