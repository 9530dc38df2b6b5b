#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/options/CKesOptions.h"
#include "kesbase/foundation/util/SystemHelpers.h"
#include "kesbase/table/CKesMemTable.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr CmdLineOption kOptions[] = {
    {"port", "The port", "p", true},
    {"verbose", "Say more", nullptr, false},
};

std::vector<std::string> listOf(const CKesOptions& options) {
    CKesMemTable table(5, 5);
    options.getOptionList(table);
    std::vector<std::string> rows;
    for (size_t row = 0; row < table.getRowCount(); ++row)
        rows.push_back(table.getStringValue(0, row) + '=' + table.getStringValue(1, row));
    return rows;
}

CKesMemTable tableOf(std::initializer_list<std::pair<const char*, const char*>> rows) {
    CKesMemTable table;
    for (const auto& [name, value] : rows) table.addRow().addCol(name).addCol(value);
    return table;
}

TEST(Options, NamesIgnoreCase) {
    CKesOptions options;
    options.setValue("Timeout", "4");
    options.set("timeout", 5);
    KesString value;
    EXPECT_TRUE(options.getValue("TIMEOUT", value, "9"));
    EXPECT_EQ(value, "5");
    EXPECT_FALSE(options.getValue("other", value, "9"));
    EXPECT_EQ(value, "9");
    EXPECT_EQ(options.size(), 1U);
    EXPECT_STREQ(options.getOptionName(1), "TIMEOUT");
    EXPECT_THROW((void)options.getOptionName(2), KesException);
}

TEST(Options, KnowsTruth) {
    const std::pair<const char*, bool> cases[] = {{"yes", true}, {"On", true}, {"1", true},      {"TRUE", true},
                                                  {"0", false},  {"Y", false}, {"TRUE ", false}, {"", false}};
    CKesOptions options;
    for (const auto& [text, truth] : cases) {
        options.setValue("flag", text);
        EXPECT_EQ(options.isTrue("flag"), truth) << text;
    }
    EXPECT_TRUE(options.isFalse("missing") && options.isEmpty("missing"));
}

TEST(Options, AChildOverridesAndAParentSupplies) {
    CKesOptions parent, options, child;
    options.setParent(&parent);
    options.setChild(&child);
    parent.setValue("z", "inherited");
    parent.setValue("m", "hidden");
    options.setValue("m", "own");
    options.setValue("a", "own");
    child.setValue("a", "Child");

    EXPECT_TRUE(options.isEqual("a", "CHILD", false));
    EXPECT_FALSE(options.isEqual("a", "CHILD", true));
    EXPECT_EQ(options.get("z").getLogStr(), "inherited");
    EXPECT_FALSE(options.isEqual("z", "inherited", true));
    EXPECT_THAT(listOf(options), ElementsAre("M=own", "Z=inherited", "A=own"));

    CKesOptions flat;
    flat.add(options);
    EXPECT_THAT(listOf(flat), ElementsAre("A=own", "M=own", "Z=inherited"));
}

TEST(Options, ACheckedAddStopsAtTheFirstUnknownName) {
    CKesOptions parent, options;
    options.setParent(&parent);
    parent.setValue("a", "0");
    parent.setValue("b", "0");
    EXPECT_FALSE(options.addWithCheck("x", "1"));
    EXPECT_STREQ(options.getLastError(), "'x' is no valid option name.");
    CKesMemTable rows = tableOf({{"a", "1"}, {"y", "1"}, {"b", "1"}});
    EXPECT_FALSE(options.addWithCheck(rows));
    EXPECT_STREQ(options.getLastError(), "y is no valid option name.");
    EXPECT_THAT(listOf(options), ElementsAre("A=1", "B=0"));

    CKesMemTable narrow(1, 1);
    EXPECT_THROW(options.add(narrow), KesException);
}

TEST(Options, BoundVariablesFollow) {
    CKesOptions options;
    int port = 0;
    bool debug = true;
    KesString mode;
    options.setValue("mode", "b");
    options.assignIntVar("PORT", "8080", &port);
    options.assignBoolVar("DEBUG", "no", &debug);
    options.assignStringVar("MODE", "a", &mode);
    EXPECT_TRUE(port == 8080 && !debug && mode == "a");

    options.setValue("port", "12abc");
    options.setValue("debug", "On");
    options.setValue("mode", u"\u00E4");
    EXPECT_TRUE(port == 12 && debug);
    EXPECT_TRUE(!mode.isUnicode() && mode == "\xE4");
}

TEST(Options, NamesDoNotDependOnTheUsersLocale) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto findsTheName = [] {
        SetEnvironmentValue("LC_ALL", "tr_TR");  // ICU reads it once, hence the second process.
        CKesOptions options;
        options.setValue(u"file", "x");
        return options.isOptionAvailable("FILE");
    };
    EXPECT_EXIT(std::exit(findsTheName() ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(Options, TextBeyondLatin1MustBeAskedFor) {
    const KesString euro = u"\u20AC";
    CKesOptions options;
    KesString narrow, wide;
    options.assignStringVar("narrow", "old", &narrow);
    options.assignStringVar("wide", "", &wide, OPTION_UNICODE);
    options.setValue("wide", euro);
    EXPECT_EQ(wide, euro);
    EXPECT_EQ(options.getText("wide"), euro);
    EXPECT_THAT([&] { options.getValue("wide", wide); },
                testing::ThrowsMessage<KesException>(HasSubstr("The option 'WIDE' contains unsupported Unicode data")));
    EXPECT_THROW(options.setValue("narrow", euro), KesException);
    EXPECT_EQ(narrow, "old");
}

TEST(Options, TablesAreCopiedInAndOut) {
    CKesOptions options;
    const CKesMemTable rules = tableOf({{"from", "to"}});
    options.add("rules", rules);
    const CKesOptions earlier = options;
    options.add("RULES", rules);
    options.set("rules", CKesMemTable());

    CKesMemTable copy;
    ASSERT_TRUE(options.getValue("Rules", copy));
    EXPECT_FALSE(options.getValue("other", copy));
    EXPECT_EQ(copy.getRowCount(), 2U);
    earlier.getValue("rules", copy);
    EXPECT_EQ(copy.getRowCount(), 1U);

    options.set("more", rules);
    options.getOptionTablesList(copy);
    EXPECT_EQ(copy.getStringValue(0, 1), "RULES");
    EXPECT_NE(copy.getLongValue(1, 0), copy.getLongValue(1, 1));
}

TEST(CommandLine, StoresOptionsUpToTheFirstOtherElement) {
    const std::pair<std::vector<const char*>, std::vector<std::string>> cases[] = {
        {{"prog"}, {}},
        {{"prog", "-p", "5", "--verbose"}, {"PORT=5", "VERBOSE=1"}},
        {{"prog", "--port", "-5"}, {"PORT=-5"}},
        {{"prog", "--port", "5", "file.txt", "--verbose"}, {"PORT=5"}},
        {{"prog", "--unknown", "--port", "5"}, {}},
        {{"prog", "export", "5"}, {}},  // ends in "port", but has no dashes
        {{"prog", "--port", "up"}, {"PORT=up"}},
    };
    for (const auto& [arguments, expected] : cases) {
        CKesOptions options;
        EXPECT_TRUE(options.addCmdLine(kOptions, static_cast<int>(arguments.size()), arguments.data()));
        EXPECT_EQ(listOf(options), expected) << arguments.back();
    }
}

TEST(CommandLine, PrintsItsUsage) {
    testing::internal::CaptureStdout();
    CKesOptions::showCmdLineUsage(kOptions);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Options: \n\n  --help,\t-h\t\t\tDisplays this information\n"
              "  --version,\t-V\t\t\tDisplays version information\n"
              "  --port,\t-p <args>\t\tThe port\n  --verbose\t\t\tSay more\n");
}

}  // namespace
