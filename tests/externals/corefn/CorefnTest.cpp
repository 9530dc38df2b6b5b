/*
 * Checks the functions of corefn.so, mostly from tables of arguments and expected results: text
 * handling, conversions, bit operations, files, URLs and the registry. Each table row is turned
 * into parameters by texts and passed to call, after which the error state is checked too. The
 * list helper builds runtime lists for functions that take lists or write into them. Several
 * functions report failure in their returned text while the error code stays clear, so the tests
 * compare both.
 */
#include <gtest/gtest.h>

#include "platform/settings/Registry.h"
#include "tests/externals/ExternalTesting.h"
#include "tests/support/Files.h"
#include "tests/support/ProcessLog.h"

namespace externals::testing {
namespace {

/// Function numbers: the row less 999.
enum Function : int16_t {
    // Names without a value count on from the last explicit one: LTrim is 2 and WriteRegistry 15.
    // The explicit values mark gaps in the numbering, so a new name must go where it does not
    // shift the ones after it.
    LTrim = 2,
    RTrim,
    LStuff,
    RStuff,
    ReplaceString,
    RepeatString,
    DateConvert,
    EbcdicToAscii,
    PackedToAscii,
    Left,
    Right,
    MonthToQuart,
    ReadRegistry,
    WriteRegistry,
    TestFileOpen = 17,
    RPos,
    BitAnd,
    BitOr,
    BitXOr,
    HexEncode = 23,
    HexDecode,
    Trim = 26,
    WaitMilliSeconds,
    Repl,
    DecodeZarnoChar,
    LPos = 31,
    Length,
    Concat,
    Upper,
    Substr = 36,
    Choice,
    Join = 42,
    Read,
    Write,
    NetEncodeUrl = 46,
    Translate,
    ExternalRevision = 50,
};

class Corefn : public ExternalTest {
protected:
    Corefn() : ExternalTest(test::installedPath("external/corefn.so")) {}

    /// A list variable of that name with one column per entry of a row.
    ValueParameters::Parameter list(std::string_view name, const std::vector<std::vector<std::string>>& rows) {
        // The first row decides the number of columns, so rows must not be empty and no row should
        // be longer than the first. Columns are named after the list, as cutsc0 for the first
        // column of "cuts".
        std::vector<std::string> columns;
        for (size_t column = 0; column < rows.front().size(); ++column)
            columns.push_back(std::string(name) + "c" + std::to_string(column));
        pardo::ListValue& value = runtime.list(name, columns);
        // Appends a line and then fills it by the current row count, because cells are addressed
        // from 1 while the vector counts from 0.
        for (const auto& row : rows) {
            (void)value.appendRow();
            for (size_t column = 0; column < row.size(); ++column)
                value.setCellAt(value.rowCount(), static_cast<int>(column + 1), Value::ofText(row[column]));
        }
        return runtime.passVariable(name);
    }
};

// One call and the text it must return; the arguments are passed as texts, numbers included.
struct Case {
    Function function;
    std::vector<std::string> arguments;
    std::string expected;
};

Parameters texts(const std::vector<std::string>& arguments) {
    Parameters parameters;
    for (const std::string& argument : arguments) parameters.push_back(text(argument));
    return parameters;
}

TEST_F(Corefn, TextFunctionsGiveThePartsExamples) {
    // LTrim cuts its second argument as a whole, so yx stays when xy is to be cut, and Trim leaves
    // tabs alone. Stuffing repeats the filler up to the width, cutting it if needed: 7 at width 4
    // gives 7aba. Codes such as <13> are replaced only when the argument consists of nothing else,
    // so <13>x stays literal. Left with 0 returns the whole text. Join with 0 drops empty parts;
    // with 1 it keeps those between filled ones, but not leading ones. The split literal keeps b
    // from being read as a hex digit after \x80.
    const Case cases[] = {
        {LTrim, {"xxab", "x"}, "ab"},
        {LTrim, {"xyxyab", "xy"}, "ab"},
        {LTrim, {"yxab", "xy"}, "yxab"},
        {RTrim, {"abyy", "y"}, "ab"},
        {Trim, {"  a  "}, "a"},
        {Trim, {"\ta "}, "\ta"},
        {LStuff, {"7", "3"}, "  7"},
        {LStuff, {"7", "5", "ab"}, "abab7"},
        {RStuff, {"7", "4", "ab"}, "7aba"},
        {LStuff, {"1234", "2"}, "1234"},
        {ReplaceString, {"a;b", ";", "<13><10>"}, "a\r\nb"},
        {ReplaceString,
         {"a;b", "<0x3B>", "<u0x20AC>"},
         "a\x80"
         "b"},
        {ReplaceString, {"a;b", ";", "<13>x"}, "a<13>xb"},
        {RepeatString, {"ab", "3"}, "ababab"},
        {RepeatString, {"ab", "0"}, ""},
        {Left, {"abc", "0"}, "abc"},
        {Left, {"abc", "5"}, "abc"},
        {Left, {"abc", "2"}, "ab"},
        {Right, {"abc", "2"}, "bc"},
        {LPos, {"b", "abcb"}, "2"},
        {RPos, {"b", "abcb"}, "4"},
        {LPos, {"x", "abcb"}, "0"},
        {Substr, {"abcdef", "2", "3"}, "bcd"},
        {Substr, {"abc", "3", "10"}, "c"},
        {Choice, {"0", "a", "b"}, "a"},
        {Choice, {"1", "a", "b"}, "b"},
        {Join, {",", "0", "a", "", "b"}, "a,b"},
        {Join, {",", "1", "a", "", "b"}, "a,,b"},
        {Join, {",", "1", "", "", "b"}, "b"},
        {Repl, {"a-b_c", "-", "", "_", " "}, "ab c"},
        {Concat, {"a", "b", "c"}, "abc"},
        {Upper, {"abc"}, "ABC"},
        {Length, {"abcd"}, "4"},
        {HexEncode, {"AB"}, "4142"},
        {HexDecode, {"4142"}, "AB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(c.function, texts(c.arguments)), c.expected) << c.function << " " << c.arguments.front();
        expectSuccess();
    }
}

TEST_F(Corefn, ConversionFunctionsGiveThePartsExamples) {
    // In the EBCDIC rows the last character carries both a digit and the sign: { is +0, C is +3, J
    // is -1 and } is -0, so 5J gives -51. In packed numbers the last half byte is the sign: C
    // gives plus, D gives minus and F gives no sign. A month outside 1 to 12 returns an empty text
    // without an error.
    const Case cases[] = {
        {MonthToQuart, {"12"}, "4"},
        {MonthToQuart, {"13"}, ""},
        {MonthToQuart, {"0"}, ""},
        {EbcdicToAscii, {"100{"}, "1000"},
        {EbcdicToAscii, {"5J"}, "-51"},
        {EbcdicToAscii, {"123C"}, "1233"},
        {EbcdicToAscii, {"12}"}, "-120"},
        {PackedToAscii, {"\x12\x3C"}, "+123"},
        {PackedToAscii, {"\x12\x3D"}, "-123"},
        {PackedToAscii, {"\x12\x3F"}, "123"},
        {BitAnd, {"12", "10"}, "8"},
        {BitOr, {"12", "3"}, "15"},
        {BitXOr, {"5", "1"}, "4"},
        {BitAnd, {"2.5", "1"}, "2"},
        {DecodeZarnoChar, {"\x80"}, "\xC4"},
        {DecodeZarnoChar, {"\x8A"}, "\xE4"},
        {Translate, {"Copy :1 to :2", "a", "b"}, "Copy a to b"},
        {DateConvert, {"24.12.2024", "D.M.y", "y-M-D"}, "2024-12-24"},
        {ExternalRevision, {}, "877"},
        {TestFileOpen, {""}, "1"},
        {WaitMilliSeconds, {"-1"}, ""},  // no wait at all, rather than one without end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(c.function, texts(c.arguments)), c.expected)
            << c.function << " " << (c.arguments.empty() ? "" : c.arguments.front());
        expectSuccess();
    }
}

TEST_F(Corefn, TranslatePlacesTheTenthValueBeforeTheFirst) {
    std::vector<std::string> arguments{":10 :1"};
    for (int value = 1; value <= 10; ++value) arguments.push_back("v" + std::to_string(value));
    EXPECT_EQ(call(Translate, texts(arguments)), "v10 v1");
}

TEST_F(Corefn, RefusalsGiveTheirCodeAndText) {
    struct Refusal {
        Function function;
        std::vector<std::string> arguments;
        int code;
        std::string text;
    };
    // Offsets count from 1 for Substr, while Choice counts its values from 0, so index 1 needs two
    // values after it. Twenty arguments are one more than Concat takes. Too few arguments give
    // 1011 for Left, which has a fixed number of them, but 15 for Concat and Join, whose number
    // varies.
    const Refusal refusals[] = {
        {Substr, {"abc", "0", "1"}, 15, "The offset has to be a positive number greater than null."},
        {Choice, {"-1", "a"}, 15, "Index value must be a positive number. Current value is '-1'"},
        {Choice, {"3", "a", "b"}, 15, "Index value must correspond to the number of parameters. Current value is '3'"},
        // Index 1 would be the third parameter, which was not passed.
        {Choice, {"1", "a"}, 15, "Index value must correspond to the number of parameters. Current value is '1'"},
        {Concat, {"a"}, 15, "This function needs at least 2 parameters."},
        {Concat, std::vector<std::string>(20, "a"), 15, "This function allows only a maximum of 19 parameters."},
        {Join, {",", "2", "a", "b"}, 15, "Parameter must be '0' or '1'. Current value is '2'"},
        {Join, {",", "0", "a"}, 15, "This function needs at least 4 parameters."},
        {Left, {"abc"}, 1011, "2 parameters expected, but only 1 given."},
    };
    for (const Refusal& refusal : refusals) {
        call(refusal.function, texts(refusal.arguments));
        expectError(refusal.code, refusal.text);
    }
}

TEST_F(Corefn, TheTrimAndReplaceFunctionsTakeLists) {
    // The cuts are repeated until none fits: abbaz loses a, then bb, then the next a, which leaves
    // z. A single pass over the list would stop at az.
    EXPECT_EQ(call(LTrim, {text("abbaz"), list("cuts", {{"a"}, {"b"}})}), "z");
    const ValueParameters::Parameter subjects = list("subjects", {{"a;", "b;"}, {"c;", "d;"}});
    // With a list as the subject the replacement is made in place in its cells, and the value
    // returned is that of the last one, d!.
    EXPECT_EQ(call(ReplaceString, {subjects, text(";"), text("!")}), "d!");
    pardo::ListValue& written = runtime.list("subjects");
    EXPECT_EQ(textOf(written.copyOfCell(1, 1)), "a!");
    EXPECT_EQ(textOf(written.copyOfCell(2, 2)), "d!");
    // Here the second argument is a list of pairs, with the text to find in the first column and
    // its replacement in the second, so the third argument stays empty.
    EXPECT_EQ(call(ReplaceString, {text("a-b+c"), list("pairs", {{"-", "1"}, {"+", "2"}}), text("")}), "a1b2c");
}

TEST_F(Corefn, NetEncodeUrlEncodesEachPart) {
    // The order is scheme, user, password, host, port, path and query list. Empty parts take their
    // separators with them: no @ without a user, no colon without a port. Slashes within the path
    // stay and a missing leading one is added, while the & in a query value becomes %26.
    const Parameters parameters{
        text("ftp"), text(""), text(""), text("host"), text("8080"), text("a b/c"), list("query", {{"q", "x&y"}})};
    EXPECT_EQ(call(NetEncodeUrl, parameters), "ftp://host:8080/a%20b/c?q=x%26y");
    const test::ProcessLog log(1);
    EXPECT_EQ(call(NetEncodeUrl, {text("http"), text("us er"), text("p@ss"), text("h"), text(""), text("/x")}),
              "http://us%20er:p%40ss@h/x");
    // The trace names each part it encodes, but never the password.
    const std::string traced = log.text();
    EXPECT_NE(traced.find("netplus~urlencode('us er')"), std::string::npos) << traced;
    EXPECT_NE(traced.find("netplus~urlencode('****')"), std::string::npos) << traced;
    EXPECT_EQ(traced.find("p@ss"), std::string::npos) << traced;
}

TEST_F(Corefn, WriteJoinsAListAndReadGivesItBack) {
    const test::TempDir folder;
    const std::string file = (folder / "out.txt").string();
    // Cells are separated by tabs and each line ends with a carriage return, the last one
    // included. The function returns the same text that it writes.
    EXPECT_EQ(call(Write, {list("cells", {{"a", "b"}, {"c", "d"}}), text(file)}), "a\tb\rc\td\r");
    expectSuccess();
    EXPECT_EQ(test::readFile(file), "a\tb\rc\td\r");
    // The second argument is the length and the third the offset, counted from 0: three characters
    // from position 2 of the file are b, the carriage return and c.
    EXPECT_EQ(call(Read, {text(file), text("3"), text("2")}), "b\rc");
    EXPECT_EQ(call(TestFileOpen, {text(file)}), "0");
    // The result is a code: 0 for a file that can be opened, 2 for a missing one and, in the table
    // above, 1 for an empty path.
    EXPECT_EQ(call(TestFileOpen, {text((folder / "missing").string())}), "2");
}

TEST_F(Corefn, RegistryValuesAreWrittenAndReadByTheirRootsNames) {
    // The order matters. The first row, without a value name, creates the key that the later rows
    // write to; Software\Missing was not created and gives -3. The number 12345678901 does not fit
    // in 32 bits and gives -1. The empty text is refused with -10 and leaves the earlier value in
    // place, which the last row reads back.
    const Case writes[] = {
        {WriteRegistry, {"HKEY_CURRENT_USER", "Software\\Test"}, "0"},
        {WriteRegistry, {"HKEY_CURRENT_USER", "Software\\Test", "name", "text", "CHAR"}, "0"},
        {WriteRegistry, {"HKEY_CURRENT_USER", "Software\\Test", "count", "256", "DWORD"}, "0"},
        {WriteRegistry, {"HKEY_CURRENT_USER", "Software\\Test", "count", "12345678901", "DWORD"}, "-1"},
        {WriteRegistry, {"HKEY_CURRENT_USER", "Software\\Missing", "name", "x", "CHAR"}, "-3"},
        {WriteRegistry, {"HKEY_CURRENT_USER", "Software\\Test", "name", "", "CHAR"}, "-10"},
        {WriteRegistry, {"HKEY_CURRENT_CONFIG", "Software\\Test"}, "-2"},
        {WriteRegistry, {"HKEY_CURRENT_USER"}, "-1"},
        {ReadRegistry, {"HKEY_CURRENT_USER", "Software\\Test", "name"}, "text"},
    };
    for (const Case& c : writes) {
        EXPECT_EQ(call(c.function, texts(c.arguments)), c.expected) << c.arguments.size();
        // A failed write shows only in the returned number; the error code stays clear even for
        // the negative results.
        expectSuccess();
    }
    // The value was stored above as a DWORD, and reading does not support that type. Unlike
    // writing, a failed read also sets the error code and text.
    EXPECT_EQ(call(ReadRegistry, texts({"HKEY_CURRENT_USER", "Software\\Test", "count"})), "#ERROR");
    expectError(4, "Unsupported data type.");
    call(ReadRegistry, texts({"HKEY_CURRENT_CONFIG", "Software\\Test", "name"}));
    // The tabs inside these messages are part of the text and are compared exactly.
    expectError(2, "Cannot\topen path: Software\\Test");
    call(ReadRegistry, texts({"HKEY_CURRENT_USER", "Software\\Test", "none"}));
    expectError(3, "Cannot\tquery\tvalue: ");
    // A volatile key of an earlier boot is no longer there.
    platform::Registry(platform::RegistryRoot::CurrentUser).setValue("Software\\Old", "$volatile", "an earlier boot");
    call(ReadRegistry, texts({"HKEY_CURRENT_USER", "Software\\Old", "$volatile"}));
    expectError(2, "Cannot\topen path: Software\\Old");
    // The names of the roots are case sensitive: in lower case the root itself is refused with
    // code 1, before the path is considered.
    call(ReadRegistry, texts({"hkey_current_user", "Software", "name"}));
    expectError(1, "Unsupported key\tname:\thkey_current_user");
}

}  // namespace
}  // namespace externals::testing
