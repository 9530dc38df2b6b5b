/*
 * Runs short scripts through the fixture's engine and compares the text they give, or the start of
 * their error message, with what is expected. The fixture moves the process into a temporary
 * folder, so a path such as './f' lands there, and moves it back at the end. Rows of a table run
 * from top to bottom on the same engine, and some depend on that: a file or an environment
 * variable set by one row is read by a later one.
 */
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "ScriptFixture.h"
#include "kesbase/foundation/app/CKesInstance.h"
#include "tests/support/Files.h"

namespace {

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;
using testing::StartsWith;

/// Scripts write their files into a folder of the test's own.
class ScriptFunctions : public test::ScriptFixture {
protected:
    // The members are ready before this body runs, so m_formerFolder already holds the old
    // directory when the process leaves it.
    ScriptFunctions() { std::filesystem::current_path(m_folder.path()); }
    ~ScriptFunctions() override {
        // Undoes a locale such as the German one of Dates. The engine can still be asked here,
        // because members are destroyed after this body.
        run("uSetLocale('C')");
        std::filesystem::current_path(m_formerFolder);
    }

    std::filesystem::path m_formerFolder = std::filesystem::current_path();
    test::TempDir m_folder;
};

TEST_F(ScriptFunctions, EveryFunctionIsDocumentedAndDoesWhatItsExampleSays) {
    // A table row with the call uAbs(-2) and the value 2, each in backticks, gives the call in
    // group 1, uAbs in group 2 and 2 in group 4. Group 3 is the value with its backticks.
    const std::regex example(R"(\| `((\w+)\([^`]*)` \| (`([^`]*)`)?.*)");
    std::istringstream page(test::readFile(test::sourcePath("docs/script-functions.md")));
    std::set<std::string> documented;
    for (std::string line; std::getline(page, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, example)) continue;
        documented.insert(match[2]);
        // Group 3 tells an empty value in backticks, which the result must equal, from no value at
        // all, where the call merely must not fail.
        if (match[3].matched)
            EXPECT_EQ(run(match[1]), match[4]) << match[1];
        else
            EXPECT_THAT(run(match[1]), Not(StartsWith("failed"))) << match[1];
    }

    // Asks the engine for its own global names, so a function without documentation is found.
    // Names such as toHex and isNumber do not fit the filter.
    std::istringstream defined(run("Object.getOwnPropertyNames(this).filter(name => /^u[A-Z]/.test(name)).join(' ')"));
    for (std::string name; defined >> name;) EXPECT_TRUE(documented.contains(name)) << name;
    // Lines that do not fit the pattern are skipped silently, so this count is what notices a row
    // lost that way. It changes with each function documented.
    EXPECT_EQ(documented.size(), 135U);
}

TEST_F(ScriptFunctions, AWrongArgumentCountIsReportedAndTheScriptGoesOn) {
    for (const char* call : {"uError()", "uTrace('x', 1)", "uGuid(1, 2)", "uConvertDate('x')", "uHostname(1)"}) {
        // The call itself gives null and the comparison still runs, so run() answers a value while
        // the error text stays readable afterwards.
        EXPECT_EQ(run(std::string(call) + " === null ? 'on' : 'odd'"), "on") << call;
        EXPECT_THAT(lastError(), StartsWith("Wrong number of parameters")) << call;
    }
}

TEST_F(ScriptFunctions, Dates) {
    // ISO weeks belong to the year of their Thursday: 2008-12-29 is in week 1 of 2009, and
    // 2021-01-03 still in week 53 of 2020.
    expectValues({
        {"uDate(null)", "<null>"},
        {"uDate() <= new Date().toISOString() && uDate() > '2020'", "true"},
        {"typeof uYear('2005-09-14') + typeof uQuarter('2005-09-14')", "stringnumber"},
        {"uQuarter('garbage') + ',' + uIsoWeek('garbage') + ',' + uIsoWeek(null)", "null,null,null"},
        {"['2004-12-31', '2005-01-03', '2008-12-29', '2010-08-09', '2021-01-03'].map(d => uIsoWeek(d))",
         "53,1,1,32,53"},
        {"uConvertDate('14.09.2005', 'D.M.y')", "2005-09-14 00:00:00"},
        {"uConvertDate('31.02.2005', 'D.M.y')", "<null>"},
        {"uSetLocale('Nonsense')", "<null>"},
        {"uSetLocale('German', 'Germany') && uMonthName('2005-03-01')", "März"},
    });
    // An empty message accepts whatever error text follows "failed: ".
    expectFailures({{"uDate(\"O'Brien\")", "No value"}, {"uFormatDate()", ""}, {"uFormatDate('%Q', 'now')", ""}});
}

TEST_F(ScriptFunctions, Texts) {
    // The text to trim counts as a whole, not as a set of characters: 'cab' does not end in 'ba'
    // and stays. uMatches needs the entire text to match, so 'a.c' fails on 'abcd'.
    expectValues({
        {"uLTrim('  \\ta ')", "\ta "},
        {"uRTrim('cab', 'ba') + uLTrim('a', '') + uLTrim(null)", "cabanull"},
        {"uReplace('aaa', 'aa', 'b') + uReplace('a', '', 'b')", "baa"},
        {"uMatches('abcd', 'a.c')", "0"},
        {"uLike('_\\'%', '€\\'s') + uGlob('A*', 'ABC') + uLike('', '')", "111"},
        {"['1e5', '', '.', '1.2.3', ' 5', 1e21].some(x => isNumber(x)) || !isNumber()", "false"},
        {"toHex(' 10')", "A"},
        {"uLeft('abc', 0) + uRight('abc', 5) + uLStuff(1234, 2)", "abcabc1234"},
        {"uJoin(',', 0, 'a', '', 'b') + uJoin(',', 1, '', '', 'c')", "a,bc"},
        {"uBase64Decode(uBase64Encode('größe'.repeat(30))) == 'größe'.repeat(30)", "true"},
        {"uBase64Decode('YWFh'.repeat(3e6)).length", "9000000"},
    });
    expectFailures({
        {"uMatches('a', '(')", "Incorrectly nested parentheses"},
        {"toHex('0x10')", "Could not parse parameter as integer."},
        {"toHex('99999999999')", "Integer value out of range."},
        {"uSubstr('abc', 0, 1)", "Error: The offset has to be a positive number greater than null."},
        {"uChoice(-1, 'a')", "Error: Index value must be a positive number. Current value is '-1'"},
        {"uConcat('a')", "Error: This function needs at least 2 parameters."},
        {"uBase64Encode('€')", "The text holds a character"},
        {"uHexDecode('xy')", "Error: The text is not"},
        {"uToUnicode('\\xFF', 'UTF-8')", "Conversion to UNICODE failed."},
    });
}

TEST_F(ScriptFunctions, Numbers) {
    // 20-digit numbers are compared and divided exactly, where a double would lose the last
    // digits. uDiv cuts towards zero, so -7.5 by 2 gives -3, and uRound takes -2.5 away from zero
    // to -3.
    expectValues({
        {"uBitAnd('2.5', '1') + ',' + uRound(-2.5) + ',' + uAbs('')", "2,-3,null"},
        {"uRound(1e308, 2) + ',' + uRound(-Infinity)", "1e+308,-Infinity"},
        {"uEQ('12345678901234567890', '12345678901234567891')", "0"},
        {"uMax('+12345678901234567891', '12345678901234567890', 5)", "+12345678901234567891"},
        {"uDiv('-12345678901234567891', 10) + ',' + uDiv(-7.5, 2)", "-1234567890123456789,-3"},
    });
    expectFailures({{"uAbs('x')", "Error: 'x' is not a number."}, {"uMod(1, '0')", "Error: Division by zero."}});
}

TEST_F(ScriptFunctions, LogAndIdentity) {
    expectValues({
        {"uWarning('100% %s €')", "100% %s €\n"},
        {"uError('disk full'); uErrortext() + '|' + uErrortext()", "disk full|"},
        {"uGuid() != uGuid()", "true"},
    });
    EXPECT_THAT(run("uGuid('NUMERIC')"), MatchesRegex("[0-9]+"));
    run("uTracelevel(2.5)");
    EXPECT_EQ(CKesInstance::getTraceLevel(), 2);
    // The number 2.5 was accepted above and cut to 2, but the text '3' is refused. The first
    // statement has set the level to 0 by then.
    expectFailures({{"uTracelevel(0); uTracelevel('3')", "Parameter 1 must be an integer (3)."}});
}

TEST_F(ScriptFunctions, FilesAndSystem) {
    test::writeFile(m_folder / "config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/config\"\n");
    const std::string folder = m_folder.path();
    const std::string formerHome = run("uGetEnv('HOME')");
    // Reading 2 bytes without an encoding shows the UTF-8 bytes C3 A4 of 'ä' as two Latin-1
    // characters.
    expectValues({
        {"uFileWrite('ä', './f'); uFileWrite('€', './f', 1); uFileRead('./f', 0, 0, 'UTF-8')", "ä€"},
        {"uFileRead('./f', 2)", "Ã¤"},
        {"uFileInfo('./f') + '|' + uFileInfo('f')", "./f|"},
        {"uSetEnv('QUELVANE_TEST', 'ü'); uGetEnv('QUELVANE_TEST')", "ü"},
        {"uSetEnv('QUELVANE_TEST', ''); uGetEnv('QUELVANE_TEST')", ""},
        {"uSetEnv('HOME', '" + folder + "'); uSetEnv('XDG_CONFIG_HOME', '" + folder +
             "/config'); uSystemFolder('mymusic')",
         folder + "/config"},
        {"uSystemFolder(40)", folder},
    });
    expectFailures({
        {"uFileRead('./missing')", ""},
        {"uFileInfo('./f', 'colour')", "Invalid attribute type."},
        {"uScriptLoad('missing.js')", "Script file load failed."},
        {"uSystemFolder('MYVIDEO')", "Folder does not exist."},
        {"uSystemFolder('PRINTERS')", "Invalid or unsupported folder type."},
        {"uSleep('long')", "Parameter 1 must be an integer (long)."},
    });
    // The environment belongs to the process, so HOME gets its former value back before the test
    // ends.
    run("uSetEnv('XDG_CONFIG_HOME', ''); uSetEnv('HOME', '" + formerHome + "'); uFileWrite('x')");
    EXPECT_EQ(test::readFile(test::home() / "log/write.log"), "x");
    EXPECT_THAT(run("uCommandLine()"), HasSubstr("script_tests"));
}

}  // namespace
