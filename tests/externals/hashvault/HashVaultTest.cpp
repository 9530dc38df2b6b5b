/*
 * Runs the commands of the installed hash table module and checks values, sessions, statistics and
 * errors as a caller sees them. Open hands out a session number that the other commands take as
 * their first parameter. Sessions outlive the test that opened them, so each test closes its own;
 * the tests that use the literal session "1" rely on finding none open when they start.
 */
#include <gtest/gtest.h>

#include "tests/externals/ExternalTesting.h"
#include "tests/support/Files.h"

namespace {

using externals::testing::ExternalTest;
using externals::testing::text;
using pardo::DataType;
using pardo::Value;

// The values follow the position in the list, from Open at 2 to Statistics at 11, so an entry
// added in the middle would shift all those behind it.
enum Command : int16_t { Open = 2, Close, Write, Read, Delete, GetFirst, GetNext, GetLastError, WriteList, Statistics };

class HashVault : public ExternalTest {
protected:
    HashVault() : ExternalTest(test::installedPath("external/hashvault.so")) {}

    int open(const std::string& name, const std::string& width = "") {
        auto parameters = externals::testing::Parameters{out("session"), text(name)};
        // An empty width is left out of the parameters instead of being sent as an empty text.
        if (!width.empty()) parameters.push_back(text(width));
        run(Open, parameters);
        return std::stoi(variable("session"));
    }
    std::string read(int session, const std::string& key) {
        // The preset value sets a missing key apart from the other outcomes: "unchanged" means
        // that nothing was written, "<null>" a stored null and "" a stored empty text.
        runtime.value("value").setText("unchanged");
        run(Read, {text(std::to_string(session)), text(key), runtime.passVariable("value")});
        return runtime.value("value").isNull() ? "<null>" : variable("value");
    }
    std::vector<std::string> statistics(int session) {
        run(Statistics, {text(std::to_string(session)), out("records"), out("width"), out("slots"), out("chain")});
        return {variable("records"), variable("width"), variable("slots"), variable("chain")};
    }
    void closeAll(std::initializer_list<int> sessions) {
        // The second parameter "0" closes without saving; "1" saves the table first to the file it
        // was opened under.
        for (const int session : sessions) run(Close, {text(std::to_string(session)), text("0")});
    }
};

TEST_F(HashVault, WritesAndReadsWithTheFirstOfTwoKeysWinning) {
    const int session = open("lookup", "101");
    EXPECT_EQ(session, 1);
    run(Write, {text("1"), text("k"), text("1")});
    expectSuccess();
    run(Write, {text("1"), text("k"), text("2")});
    run(Write, {text("1"), text("caf\xC3\xA9"), text("gr\xC3\xBC\xC3\x9F")});
    EXPECT_EQ(read(1, "k"), "1");
    EXPECT_EQ(read(1, "caf\xC3\xA9"), "gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(read(1, "absent"), "unchanged");
    // A missing key shows only in the status, 123, and does not count as an error.
    EXPECT_EQ(status(), "123");
    expectSuccess();
    // The three writes all count, although two share the key "k". They fill two slots, and the
    // second entry of a chain is appended without following a link, hence 0.
    EXPECT_EQ(statistics(1), (std::vector<std::string>{"3", "101", "2", "0"}));
    closeAll({1});
}

TEST_F(HashVault, NullsAreKeptFromListsButAParameterWritesAnEmptyText) {
    open("nulls");
    auto& list = runtime.list("pairs", {"key", "value"});
    for (int line = 1; line <= 2; ++line) {
        ASSERT_EQ(list.appendRow(), pardo::ErrorCode::None);
        list.setCellAt(line, 1, Value::ofText("key" + std::to_string(line)));
    }
    list.setCellAt(1, 2, Value::ofText("one"));
    Value null;
    null.setNull(DataType::Character, 0);
    // A null cell in a list is stored as a null, whereas the null passed directly to Write further
    // down is stored as an empty text.
    list.setCellAt(2, 2, null);
    run(WriteList, {text("1"), runtime.passVariable("pairs")});
    expectSuccess();
    EXPECT_EQ(read(1, "key1"), "one");
    EXPECT_EQ(read(1, "key2"), "<null>");
    runtime.value("nothing").setNull(DataType::Character, 0);
    run(Write, {text("1"), text("empty"), runtime.passVariable("nothing")});
    EXPECT_EQ(read(1, "empty"), "");

    runtime.list("narrow", {"key"});
    run(WriteList, {text("1"), runtime.passVariable("narrow")});
    expectError(123, "Table does not contain two columns.");
    closeAll({1});
}

TEST_F(HashVault, RefusesWhatItCannotDo) {
    // No session is open here. The numbers 0 and 255 are accepted as numbers but are never open,
    // while -1 and 256 are already refused as invalid.
    const struct {
        Command command;
        externals::testing::Parameters parameters;
        int code;
        const char* message;
    } cases[] = {
        {Write, {text("0"), text("k"), text("v")}, 1, "Session not open."},
        {Write, {text("255"), text("k"), text("v")}, 1, "Session not open."},
        {Write, {text("-1"), text("k"), text("v")}, 1, "Session number invalid."},
        {Write, {text("256"), text("k"), text("v")}, 1, "Session number invalid."},
        {Write, {text("1"), text("k")}, 1011, "3 parameters expected, but only 2 given."},
        {Open, {text("0"), text("")}, 10, "Database name missing."},
        {Delete, {text("1")}, 123, "No implemented in this version."},
        {GetFirst, {text("1"), text("")}, 123, "No implemented in this version."},
        {GetLastError, {text("1"), text("")}, 10, "Database is not open"},
    };
    for (const auto& failure : cases) {
        run(failure.command, failure.parameters);
        EXPECT_EQ(errorCode(), failure.code) << failure.message;
        EXPECT_EQ(errorText(), failure.message);
    }
}

TEST_F(HashVault, TheDefaultWidthIsReportedWhole) {
    // A width of 0 selects the default, which has to come back with all seven digits.
    open("wide", "0");
    EXPECT_EQ(statistics(1)[1], "8675309");
    closeAll({1});
}

TEST_F(HashVault, HasTwoHundredAndFiftyFourSessions) {
    // Width 1 keeps the 254 tables small. Each open must return the next number, which also proves
    // that no session was left over from an earlier test.
    for (int n = 1; n <= 254; ++n) ASSERT_EQ(open("t" + std::to_string(n), "1"), n);
    run(Open, {out("session"), text("one too many"), text("1")});
    expectError(50, "No more sessions available.");
    for (int n = 1; n <= 254; ++n) run(Close, {text(std::to_string(n)), text("0")});
    // Once all sessions are closed, numbering starts again at 1.
    EXPECT_EQ(open("again", "1"), 1);
    closeAll({1});
}

TEST_F(HashVault, ClosingWithKeepSavesTheTableAndAFailedSaveKeepsItOpen) {
    test::TempDir folder;
    const std::string saved = (folder / "saved.txt").string();
    open(saved, "7");
    run(Write, {text("1"), text("a"), text("x\ty")});
    run(Close, {text("1"), text("1")});
    expectSuccess();
    // The line holds the key, a raw tab, the marker A and the value, in which the tab was saved as
    // a backslash and a t.
    EXPECT_EQ(test::readFile(saved), "a\tAx\\ty\n");

    open((folder / "missing" / "table.txt").string(), "7");
    run(Close, {text("1"), text("1")});
    expectError(123, "Error saving data to file.");
    // The failed save must not cost the caller the table: the session still takes writes until it
    // is closed without saving.
    run(Write, {text("1"), text("still"), text("open")});
    expectSuccess();
    closeAll({1});
}

}  // namespace
