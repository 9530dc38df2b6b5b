// A library's text damaged at random, one seeded mutation after another, read and built as pardolib builds it: a text
// that is refused names a line of the text and a column on it, and one that builds is dumped as a text that builds
// the same library again, its methods and its classes' properties bound to the same items. Run under AddressSanitizer,
// every read out of bounds shows too.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../pardolib/LibraryBindings.h"
#include "SeededDamage.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/file/DataFileServer.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/notation/NotationService.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

constexpr uint32_t kMutations = 1500;
/// Seeds that once found a dump that did not build the same library again: a called method's name that holds a brace
/// after a blank, or a line end; a quote left open in a bracketed calculation; a field name that the dump wrote
/// alone or with its file class by what the library built before it had named (34964, after 34957); a control
/// character inside a number, which the tokens kept as a function (52232); a search line with two lines below it,
/// kept as one pattern with a line break inside (116911); and a range whose value began with a separator, which
/// gave the loop a value more (169741).
constexpr std::initializer_list<uint32_t> kFoundFaults = {2218,  12167, 12614, 13536,  21707, 33574,
                                                          34957, 34964, 52232, 116911, 169741};

/// A library of every kind of class and of most of what the text can say of each.
constexpr std::string_view kEveryPart = R"(# The stock of a small shop.
library variables
    Library variable shelf (List)
    Library variable wanted (Character 40) = "item"
class 13 #COLORS
    block
        0001
class 1 Items
    description Stock items
    note "  noted, and \"quoted\""
    field code (Long integer) indexed unique
    field name (Character 40) indexed 12 nullable
    field price (Number 2 dp) empty-as-null description What it costs
    field made (Date)
    index (name,code) unique
    records 5000
class 1 Received
    field code (Long integer) indexed unique descending
    field name (Character 40)
    linked Items
class 4 Cheap items
    settings 0 1 100
    form lines
    file Items
    line 12 name Items.price
        1
    line 1 name Items.name
        Items.name>'A'
class 2 Stock
    listed
    variables
        Class variable found (Long integer) = 0
    item 16 8 8 16 200 31 34
        Stock items
    item 0 32 8 20 200 17 27 31 34 data wanted look 1=0xFF0000 5=1 6=14 8=1
    item 3 32 216 24 80 17 31 34
        Find
    item 5 64 8 150 200 data shelf
    item 12 64 216 150 300 data shelf
    item 0 16 0 20 80 data Items.code in 5
    method 2 2 Find
        If #EF=2002
            Do method 20
        End if
    method 20 20 Find the first item
        Find on Items.name {wanted}
        Calculate found as Items.code &
            + 1
        Set current list shelf
        Set search as calculation {Items.code=found}
        Search list (From start)
    bars 1 1 1 0
    bounds 20 30 200 430
    menus Tools | *103
    toolbar 2 1 1 Editing tools
        2 12 0 24 count | Count | | Tools/1 | Count once more
        1 0 0 5 |  |  |  |
class 3 Price list
    margins 750 750 750
    main Items
    sort Items.name 1 2
    item 32 0 0 -1 30000 section 2 0 0 0 0
    item 0 1 0 -1 1000 data Items.code
    item 0 1 1000 -1 3000 data Items.name
    item 32 2 0 -1 30000 section 14 0 0 0 0
class 3 Price export
    export DELIMITED
    item 32 0 0 -1 30000 section 2 0 0 0 0
    item 0 1 0 -1 1000 data Items.code
class 5 Tools
    locked
    method 1 1 Count
        Calculate $topwind.$height as 262
class 5 Startup
    variables
        Class variable step (Long integer) = 0
        Class variable failures (Character 2000) = ""
    method 0 0 Run
        Local variable rows (List)
        Create data file {./stock.df1}
        Set main file {Items}
        For step from 1 to 20 step 1
            Prepare for insert
            Calculate Items.code as step
            Calculate Items.name as con('item ',step)
            Calculate Received.code as Items.code
            Update files
            If flag false
                Calculate failures as con(failures,' insert:',step)
                Quit method
            End if
        End for
        Set current list rows
        Define list {Items.name,Items.code}
        Build list from file on Items.code
        Send to file
        Set print file name {./stock.csv}
        Set report name Price export
        Print report
        OK message {Started with [#LN] lines[failures]}
        Quit program
)";

/// The number of lines of the text, as the reader counts them.
int linesOf(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + (text.ends_with('\n') ? 0 : 1);
}

/// The length of line `line` of the text, counted from 1; 0 for a line that it lacks.
int lengthOfLine(std::string_view text, int line) {
    for (int before = 1; before < line; ++before) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) return 0;
        text.remove_prefix(end + 1);
    }
    return static_cast<int>(std::min(text.find('\n'), text.size()));
}

/// One process of pardolib's: a data client, the engine's services and the notation, for library after library.
class MutatedText : public testing::Test {
protected:
    MutatedText() { m_client.createContext(); }

    /// Reads and builds the text into a new library file of the name, and closes it; the problem that stopped it.
    library_text::Problem build(std::string_view text, const std::string& name) {
        library_text::LibraryEntry entry;
        if (library_text::Problem problem = library_text::parse(text, entry)) return problem;
        const auto file = m_folder / name;
        std::filesystem::remove(file);
        LibraryFile library(m_client);
        if (library.open(file.string(), {}, {.create = true}) != DataFileError::None)
            return {0, 0, "the library cannot be made"};
        library_text::Problem problem = library_text::build(library, entry);
        if (!problem && library.saveChangedClasses() != DataFileError::None) problem = {0, 0, "not saved"};
        (void)library.close();
        return problem;
    }

    std::string dumped(const std::string& name) {
        LibraryFile library(m_client);
        EXPECT_EQ(library.open((m_folder / name).string(), {}, {.readOnly = true}), DataFileError::None);
        std::string text = library_text::dump(library);
        (void)library.close();
        return text;
    }

    /// What the library binds to, apart from how a text writes it: in its methods, and in its classes' properties.
    std::pair<std::vector<std::string>, std::vector<std::string>> bindings(const std::string& name) {
        LibraryFile library(m_client);
        EXPECT_EQ(library.open((m_folder / name).string(), {}, {.readOnly = true}), DataFileError::None);
        auto held = std::pair(test::methodBindings(library), test::propertyBindings(library));
        (void)library.close();
        return held;
    }

private:
    test::TempDir m_folder;
    DataFileServer m_server;
    DataClient& m_client = m_server.connect();
    MethodEngineServices m_services{m_client};
    paths::NotationService m_notation;
    Service<Notation>::Scope m_notationInstalled{m_notation};
};

TEST_F(MutatedText, ADamagedTextIsRefusedAtItsPlaceOrBuildsALibraryThatDumpsAndBuildsTheSame) {
    const library_text::Problem whole = build(kEveryPart, "whole.lbs");
    ASSERT_FALSE(whole) << whole.line << ":" << whole.column << ": " << whole.message;
    int refused = 0;
    int built = 0;
    for (const uint32_t seed : test::drillSeeds(kMutations, kFoundFaults)) {
        SCOPED_TRACE(seed);
        const std::string text = test::damagedTextBySeed(std::string(kEveryPart), seed);
        const library_text::Problem problem = build(text, "damaged.lbs");
        if (problem) {
            ++refused;
            EXPECT_GE(problem.line, 1) << problem.message << "\n" << text;
            EXPECT_LE(problem.line, linesOf(text)) << problem.message;
            EXPECT_GE(problem.column, 1) << problem.message;
            // The column may stand just past the line's last character, where something is missing.
            EXPECT_LE(problem.column, lengthOfLine(text, problem.line) + 1) << problem.message << "\n" << text;
            continue;
        }
        ++built;
        const std::string first = dumped("damaged.lbs");
        const library_text::Problem again = build(first, "again.lbs");
        if (again) {
            ADD_FAILURE() << "the dump does not build: " << again.line << ":" << again.column << ": " << again.message
                          << "\n"
                          << first;
            continue;
        }
        EXPECT_EQ(dumped("again.lbs"), first);
        // The same text could still read back as other items than the damaged text named.
        const auto [methods, properties] = bindings("damaged.lbs");
        const auto [methodsAgain, propertiesAgain] = bindings("again.lbs");
        EXPECT_EQ(methodsAgain, methods) << first;
        EXPECT_EQ(propertiesAgain, properties) << first;
    }
    // Most damage is refused, and some falls where the text still says something that builds.
    EXPECT_GT(refused, 0);
    EXPECT_GT(built, 0);
}

}  // namespace
}  // namespace pardo
