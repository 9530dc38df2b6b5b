/*
 * Builds libraries from their text form and dumps them back, to show that nothing is lost or bound
 * differently on the way. The work goes by two routes: inside the test's process through a Runtime
 * and the helpers that open a further library file on its client, or through the installed program
 * pardolib, run as a subprocess with "build" or "dump". Both routes leave their files in the
 * fixture's folder, so a library built by one can be opened by the other. Tests then compare the
 * dump with a text, or open the built file and look at its methods, items and definitions. A
 * library has to be saved and closed, or its building process ended, before another reader opens
 * it.
 */
#include "runtime/programs/pardolib/LibraryText.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

#include "LibraryBindings.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/calculation/MethodCalculationText.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/compiler/MethodText.h"
#include "runtime/methods/scope/ExternalsRegistry.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/datafiles/support/ForkedProcess.h"
#include "tests/support/LiteralNumbers.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

// Counts entries of the method, not line ends in the text. The first entry of the body is a
// continued command that takes two lines, and it comes up nine times, so the text of one long
// method has 129 lines.
constexpr int kLines = 120;
// The builder process and the reading process each construct a Runtime, so both register the
// external command under this id, and the stored code of its call can be read back in the other
// process.
constexpr int32_t kConnectCommand = 1;

/// A method of 120 lines of every sort: declarations with types and initial values, continued lines, comments,
/// blocks and the call of an external command.
std::string longMethod(bool callsExternal) {
    // These five declarations come once, at the top. They cover the three places a variable can
    // live: the method, the class and the library. Both long methods declare "visits" in the
    // library, and the first test counts on it being kept once.
    const std::vector<std::string> head = {
        "Local variable step (Long integer) = 1",     "Local variable name (Character 30) = \"order\"",
        "Local variable ratio (Number 2 dp) = 0.5",   "Class variable seen (Boolean)",
        "Library variable visits (Long integer) = 0",
    };
    // One round of the body has 14 entries. The first holds a line end of its own, and its second
    // line is indented deeper than the 8 blanks of a command. The last entry is the external call
    // or, where no external is registered, a plain calculation, so a round has the same length in
    // both forms.
    const std::vector<std::string> body = {
        "Calculate total as total + step &\n            * 2 + visits",
        "# the total grows",
        "If total > 100     ;; too many",
        "Calculate total as abs(total - 100) + len(name)",
        "Else",
        "Calculate name as upp(mid(name, 1, 3))",
        "End if",
        "While step < 10",
        "Calculate step as step + 1",
        "End while",
        "For step from 1 to 5 step 1",
        "Calculate ratio as ratio * step",
        "End for",
        callsExternal ? "DB Connect (userName, step) Returns total" : "Calculate step as 0",
    };
    std::string text;
    int lines = 0;
    for (const std::string& line : head) {
        text += fmt::format("        {}\n", line);
        ++lines;
    }
    // After the five declarations 115 entries are left: eight full rounds of 14 and then three
    // more. The method therefore ends with "If total > 100", a block that is still open, and the
    // text is expected to build like that. Changing kLines or the number of entries moves this
    // end.
    for (size_t n = 0; lines < kLines; ++n, ++lines) text += fmt::format("        {}\n", body[n % body.size()]);
    return text;
}

// Gives three methods with code: $construct, Count and Load. Both classes have a class variable
// "total", a Number in Startup and a Long integer in Orders, so a mix-up of the two classes shows
// as a difference of type. The library block declares userName, and the long methods add visits,
// which makes the two library variables that the first test expects.
std::string libraryText(bool callsExternal) {
    return "library variables\n"
           "    Library variable userName (Character 100) = \"guest\"\n"
           "class 5 Startup\n"
           "    variables\n"
           "        Class variable total (Number) = 0\n"
           "    method 0 0 $construct\n" +
           longMethod(callsExternal) +
           "    method 1 1 Count\n"
           "        Calculate total as total + 1\n"
           "class 2 Orders\n"
           "    variables\n"
           "        Class variable total (Long integer) = 10\n"
           "    method 4 4 Load\n" +
           longMethod(callsExternal);
}

/// One process of the test: a data client, the engine's objects, a record context and the externals that the
/// library's methods call.
class Runtime {
public:
    // The body runs after the members are constructed, so the library and the services already
    // hold the client when its record context is made. The command is added to a registry that the
    // scope has installed by then.
    Runtime() {
        m_client.createContext();
        m_externals.addCommand({.id = kConnectCommand, .name = "DB Connect"});
    }

    LibraryFile& library() { return m_library; }
    DataClient& client() { return m_client; }

private:
    // Members are constructed in the order they stand and destroyed in reverse, and the rest of
    // the class leans on that: each scope comes after the object it installs, and the client,
    // library and services come after the server. Moving one up would hand it an object that does
    // not exist yet, or leave it holding one that is gone.
    test::LiteralNumbers m_evaluator;
    Service<Evaluator>::Scope m_evaluating{m_evaluator};
    DataFileServer m_server;
    // A reference to the connection that the server hands out, not a client of its own. The tests
    // also open further libraries on it, so what one library leaves behind in the client is there
    // for the next.
    DataClient& m_client = m_server.connect();
    // Constructed without a file. A test that uses it opens a path first; tests that work through
    // the helpers leave it closed and take just the client.
    LibraryFile m_library{m_client};
    MethodEngineServices m_services{m_client};
    ExternalsRegistry m_externals;
    Service<ExternalsRegistry>::Scope m_installed{m_externals};
};

/// The lines of a stored method as text, one a line.
std::string methodText(Library& library, ClassNumber number, MethodList& methods) {
    MethodScope scope(&library, number, methods.methodNumber());
    // The code is rendered against this scope, so it gets the method's own local variables before
    // the first line is turned into text.
    scope.setLocalVariables(methods.localVariables());
    MethodEditBuffer code;
    EXPECT_EQ(code.load(methods.codeBytes()), MethodError::None);
    std::string text;
    EditableCommandLine line;
    // Lines are numbered from 1, and lastLine is itself a line, hence the "<=".
    for (int n = 1; n <= code.lastLine(); ++n) {
        code.loadLine(n, line);
        text += asText(line.renderText({&library, number}, scope.itemScope(), true).bytes());
        // A carriage return ends each line, the last one too. It is the separator inside method
        // text, unlike the line feed of a library's dump.
        text += '\r';
    }
    return text;
}

// Compares two lists position by position, so the order of the variables counts as well as their
// names, types and extra parameters. Definitions are numbered from 1.
void expectSameVariables(const DefinitionList& stored, const DefinitionList& compiled, std::string_view where) {
    // The loop reads both lists up to the count of the first, so unequal counts must stop here.
    // The assertion leaves this helper alone; the calling test runs on, marked as failed.
    ASSERT_EQ(stored.count(), compiled.count()) << where;
    for (int n = 1; n <= stored.count(); ++n) {
        EXPECT_EQ(stored.getName(n).view(), compiled.getName(n).view()) << where;
        EXPECT_EQ(stored.getType(n), compiled.getType(n)) << where << " " << stored.getName(n).view();
        EXPECT_TRUE(std::ranges::equal(stored.getExtraParameter(n).tokens, compiled.getExtraParameter(n).tokens))
            << where << " " << stored.getName(n).view();
    }
}

class LibraryTexts : public test::DataFileTest {
protected:
    /// Builds a library from the text of a dump and expects its own dump to be that text again.
    void expectTheDumpBuildsTheSameAgain(const std::string& program, const std::string& dumped) {
        // The two file names are fixed. Tests that call this in a loop write the text anew and
        // build over the library of the round before.
        const auto text = folder / "dumped.txt";
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before the program starts. Binary mode keeps line feeds and the control characters
        // of some cases as they are.
        std::ofstream(text, std::ios::binary) << dumped;
        const auto again = folder / "again.lbs";
        ASSERT_EQ(test::run({{program, "build", text.string(), "-o", again.string()}}).exitCode, 0);
        EXPECT_EQ(test::run({{program, "dump", again.string()}}).output, dumped);
    }
    /// Expects the program to dump the library as the text, and that text to build the same library again.
    void expectDumpedAs(const std::filesystem::path& library, const std::string& text) {
        // Two checks in a row: the dump is compared with the expected text, then that dump, not
        // the expected text, is built and dumped once more. A fault in the first dump thus shows
        // in both.
        const std::string program = test::installedPath("pardolib").string();
        const test::Outcome dumped = test::run({{program, "dump", library.string()}});
        EXPECT_EQ(dumped.output, text);
        expectTheDumpBuildsTheSameAgain(program, dumped.output);
    }
    /// The library that the program builds from a text, which it dumps as that text again; empty when it fails.
    std::filesystem::path builtAndDumpedAgain(const std::string& written, const std::string& name) {
        // Only the build runs here. A caller that wants the dump checked runs it itself, or hands
        // the library to expectDumpedAs.
        const auto text = folder / (name + ".txt");
        std::ofstream(text, std::ios::binary) << written;
        const std::string program = test::installedPath("pardolib").string();
        const auto built = folder / (name + ".lbs");
        // An empty path stands for a build that failed, so callers assert that the result is not
        // empty before they open it.
        if (test::run({{program, "build", text.string(), "-o", built.string()}}).exitCode != 0) return {};
        return built;
    }
};

// The methods are built in a child process and read here, so the reader knows the library from its
// file alone. Each stored method is then rendered as text, compiled again and compared with what
// is stored, byte for byte.
TEST_F(LibraryTexts, MethodsBuiltInOneProcessReadBackTheSameInAnother) {
    // The value that the function returns becomes the exit code, with a number of its own for each
    // step: 1 for the parse, 2 for creating the file, 3 for the build, 4 for saving or closing. A
    // failed wait() below therefore tells which step went wrong.
    test::ForkedProcess builder([&] {
        Runtime runtime;
        library_text::LibraryEntry entry;
        if (library_text::parse(libraryText(true), entry)) return 1;
        if (runtime.library().open(path.native(), {}, {.create = true}) != DataFileError::None) return 2;
        // A Problem converts to true when there is one, so the branch is taken on failure, and
        // line and column point into the text.
        if (const library_text::Problem problem = library_text::build(runtime.library(), entry)) {
            std::cerr << problem.line << ":" << problem.column << ": " << problem.message << '\n';
            return 3;
        }
        // Changed classes are saved before the file is closed. The close is tried only when the
        // save succeeded, and 0 needs both.
        return runtime.library().saveChangedClasses() == DataFileError::None &&
                       runtime.library().close() == DataFileError::None
                   ? 0
                   : 4;
    });
    ASSERT_EQ(builder.wait(), 0);

    Runtime runtime;
    test::require(runtime.library().open(path.native(), {}, {.readOnly = true}));
    Library& library = runtime.library();
    int methodsSeen = 0;
    // Walks the classes by number: the start at 0 finds the first, and each listed number finds
    // the next, until the result is empty.
    for (auto listed = library.nextClass(0, {}); listed; listed = library.nextClass(listed->number, {})) {
        MethodList methods(library, listed->number);
        // Both belong to the class rather than to one method, so they are read once, before the
        // rows are gone through.
        const DefinitionList classVariables = methods.classVariables();
        for (int index = 0; index < methods.rowCount(); ++index) {
            methods.selectRow(index);
            // Rows can exist without a method's code. The only method of Orders is at index 4, for
            // example, and nothing was written for the indexes before it. Code no longer than the
            // reserved bytes holds no line, so such rows are passed over and not counted.
            if (methods.codeBytes().size() <= method_code::kReservedBytes) continue;
            ++methodsSeen;
            const std::string where = fmt::format("{} method {}", listed->name.view(), index);
            ClassRef compiled;
            // The class variables are handed to the compiler along with the text. The text names
            // variables such as "total" that are declared in the class block and not in the
            // method, and without the list they would be unknown to it.
            const CompileResult result =
                compileMethodText(library, methodText(library, listed->number, methods), compiled, &classVariables);
            ASSERT_EQ(result.error, 0) << where << ": line " << result.line << ": " << result.message;
            // The compiled method is found in a class of its own within the same library, in row
            // 0, whatever the row it came from.
            MethodList recompiled(library, compiled.number);
            recompiled.selectRow(0);
            // Equal text would not be enough here: two different codes can render alike. The bytes
            // must be the same.
            EXPECT_TRUE(std::ranges::equal(recompiled.codeBytes(), methods.codeBytes())) << where;
            expectSameVariables(methods.localVariables(), recompiled.localVariables(), where);
            expectSameVariables(classVariables, recompiled.classVariables(), where);
            // Comes last in the round, because recompiled still reads its code and variables out
            // of this class.
            library.forgetClass(compiled.number);
        }
    }
    // $construct, Count and Load. The count keeps the loop from passing without having compared
    // anything.
    EXPECT_EQ(methodsSeen, 3);
    const DefinitionList libraryVariables = readLibraryVariables(library);
    // First userName from the library's own block, then visits, which the methods declare. Both
    // long methods declare it with the same type, and it is there once.
    ASSERT_EQ(libraryVariables.count(), 2);
    EXPECT_EQ(libraryVariables.getName(2).view(), "visits");
}

/// Builds the text into a new library file beside the runtime's own; the problem that stopped it.
library_text::Problem builtBeside(Runtime& runtime, std::string_view text, const std::filesystem::path& file) {
    library_text::LibraryEntry entry;
    if (library_text::Problem problem = library_text::parse(text, entry)) return problem;
    LibraryFile library(runtime.client());
    // Throughout these helpers the file is opened as a library separate from the runtime's own,
    // but on the same client.
    test::require(library.open(file.native(), {}, {.create = true}));
    library_text::Problem problem = library_text::build(library, entry);
    if (!problem) test::require(library.saveChangedClasses());
    (void)library.close();
    return problem;
}

// Opens the file afresh and read-only, so the dump shows what was stored and not what a library
// object still had in memory. The client is the runtime's, with whatever earlier libraries left in
// it.
std::string dumpedBeside(Runtime& runtime, const std::filesystem::path& file) {
    LibraryFile library(runtime.client());
    test::require(library.open(file.native(), {}, {.readOnly = true}));
    std::string text = library_text::dump(library);
    (void)library.close();
    return text;
}

// The dump of one library is taken twice, before and after another library with a field of the
// same name is built on the same client. Both dumps must be equal.
TEST_F(LibraryTexts, ADumpDependsOnTheLibraryAloneNotOnWhatOtherLibrariesNamedBeforeIt) {
    // Two file classes have a field "code", and a field name alone finds the one of the file last named.
    constexpr std::string_view kStock = R"(class 1 Items
    field code (Long integer)
    field price (Number 2 dp)
class 1 Received
    field code (Long integer)
class 3 Price list
    sort Received.code
    item 0 1 0 -1 1000 data Items.code
    item 0 1 1000 -1 1000 data Received.code
    item 0 1 2000 -1 1000 data price
)";
    // Moves has a "code" too and is named after the classes of the first library. If the dump
    // asked the client which "code" was meant last, the answer would now be another one.
    constexpr std::string_view kOther = R"(class 1 Notes
    field text (Character 40)
class 1 Moves
    field code (Long integer)
class 3 Moves list
    item 0 1 0 -1 1000 data code
)";
    Runtime runtime;
    const auto stock = folder / "stock.lbs";
    ASSERT_FALSE(builtBeside(runtime, kStock, stock));
    const std::string alone = dumpedBeside(runtime, stock);
    // "code" is in both Items and Received, so the dump has to write the class in front. "price"
    // is in Items alone and is dumped without it.
    EXPECT_NE(alone.find("    sort Received.code\n"), std::string::npos) << alone;
    EXPECT_NE(alone.find("data Items.code\n"), std::string::npos) << alone;
    EXPECT_NE(alone.find("data Received.code\n"), std::string::npos) << alone;
    EXPECT_NE(alone.find("data price\n"), std::string::npos) << alone;

    ASSERT_FALSE(builtBeside(runtime, kOther, folder / "other.lbs"));
    // The same runtime is used on purpose. A fresh one would have no memory of the second library,
    // and the test would prove nothing.
    EXPECT_EQ(dumpedBeside(runtime, stock), alone);
}

/// What the library of the file binds to: in its methods, and in its classes' properties.
struct HeldLibrary {
    std::vector<std::string> methods;
    // One entry for an item, a sort, a main file or a search line, with the names it binds to.
    std::vector<std::string> properties;
};

// Reads the bindings from the stored file rather than from its dump. A dump that names the wrong
// field can look right as text, while the bindings show which field it is.
HeldLibrary heldBy(Runtime& runtime, const std::filesystem::path& file) {
    LibraryFile library(runtime.client());
    test::require(library.open(file.native(), {}, {.readOnly = true}));
    HeldLibrary held{test::methodBindings(library), test::propertyBindings(library)};
    (void)library.close();
    return held;
}

// The library is built, dumped and built again from the dump, and the bindings of both libraries
// are compared with each other. The first library is also held against lists written out here, so
// that two equal mistakes do not pass.
TEST_F(LibraryTexts, ALibraryBuiltFromItsDumpBindsEveryNameToWhatTheOriginalBoundItTo) {
    // Two file classes share "code" and "name", and a class variable shares "price": each is named qualified, and a
    // name alone would find what the file named last or the variable has.
    constexpr std::string_view kShared = R"(class 1 Items
    field code (Long integer)
    field name (Character 40)
    field price (Number 2 dp)
    field made (Date)
class 1 Received
    field code (Long integer)
    field name (Character 40)
class 5 Startup
    variables
        Class variable price (Number) = 0
    method 1 1 Fill
        Calculate Received.code as 1
        Calculate Items.code as Received.code + 1
        Calculate Items.name as con(Received.name,Items.name)
        Calculate price as Items.price
        Calculate Items.made as #D
class 2 Entry
    item 0 10 10 20 100 data Received.name
    item 0 40 10 20 100 calculation
        Items.code+Received.code
class 3 Received list
    sort Received.name
    item 0 1 0 -1 1000 data Received.code
class 4 Recent
    file Received
    line 1 name Received.code
        Received.code>Items.code
)";
    Runtime runtime;
    const auto original = folder / "original.lbs";
    ASSERT_FALSE(builtBeside(runtime, kShared, original));
    const HeldLibrary built = heldBy(runtime, original);
    const std::vector<std::string> methods = {
        "Startup 1 line 1: Received.code",
        "Startup 1 line 2: Items.code Received.code",
        "Startup 1 line 3: Items.name Received.name Items.name",
        "Startup 1 line 4: class price Items.price",
        "Startup 1 line 5: Items.made 100 #D",
    };
    EXPECT_EQ(built.methods, methods);
    // The search line of Recent has three bindings: the field that it names, then the two of its
    // calculation, Received.code>Items.code. The report is bound to Received as its main file
    // although the text has no "main" line.
    const std::vector<std::string> properties = {
        "Entry item 1: Received.name",         "Entry item 2: Items.code Received.code",
        "Received list item 1: Received.code", "Received list sort: Received.name",
        "Received list main: Received",        "Recent line 1: Received.code Received.code Items.code",
    };
    EXPECT_EQ(built.properties, properties);

    const std::string dumped = dumpedBeside(runtime, original);
    // Where the name alone can find only the field, it stays alone.
    EXPECT_NE(dumped.find("Calculate made as #D"), std::string::npos) << dumped;
    const auto rebuilt = folder / "rebuilt.lbs";
    // What is built here is the dump, not the text above, so a qualifier that the dump left out
    // wrongly would now find another field.
    ASSERT_FALSE(builtBeside(runtime, dumped, rebuilt)) << dumped;
    const HeldLibrary again = heldBy(runtime, rebuilt);
    EXPECT_EQ(again.methods, built.methods) << dumped;
    EXPECT_EQ(again.properties, built.properties) << dumped;
}

/// "1 + 1 + ..." of some thousand terms: a line far longer than any that a person writes.
std::string longSum() {
    constexpr int kTerms = 3000;
    std::string sum = "1";
    // Starts at 1 because the first term is already there: 2999 additions of 4 characters and the
    // first digit make 11997 characters.
    for (int n = 1; n < kTerms; ++n) sum += " + 1";
    return sum;
}

// Each text is built, dumped, built from the dump and dumped again. Beyond the piece that the dump
// must contain, the second dump has to equal the first, and both libraries must bind alike.
TEST_F(LibraryTexts, NamesAndTextsWithMarksOfTheirOwnReadBackAsWritten) {
    struct Case {
        std::string text;
        std::string_view kept;  ///< what the dump writes of it
    };
    // The dump need not repeat the text as it was written. "Größen.größe+1" comes back as
    // "größe+1", since no other class has such a field, and "1 + 1" comes back without blanks. The
    // second member of a case is therefore in the spelling of the dump.
    const Case cases[] = {
        // Quotes and "//" inside names, messages and texts.
        {"class 5 Say \"hi\"\n    method 1 1 One // two\n        OK message {He said \"hi\" // twice}\n"
         "        Calculate #S1 as 'it''s //'\nclass 5 Caller\n    method 1 1 Call\n        Do method Say \"hi\"/1\n",
         "Do method Say \"hi\"/1 {One // two}"},
        // Tabs in a class's name, its description and a method's name, written as escapes.
        {"class 5 \"a\\tb\"\n    description \"tab\\there\"\n    method 1 1 \"one\\ttwo\"\n        OK message {x}\n",
         "method 1 1 \"one\\ttwo\""},
        // Letters beyond ASCII in the names of classes, fields and variables.
        {"class 1 Größen\n    field größe (Long integer) description Ünïcödé “quoted”\nclass 5 Grüße\n    variables\n"
         "        Class variable straße (Number) = 0\n    method 1 1 Über\n        Calculate straße as "
         "Größen.größe+1\n",
         "Calculate straße as größe+1"},
        // A blank line after a search line's selection is none of it.
        {"class 1 F\n    field code (Long integer)\nclass 4 S\n    file F\n    line 1 name F.code\n        F.code>1\n\n"
         "    line 3\n        a comment\n\nclass 5 M\n",
         "    line 1 name code\n        code>1\n    line 3\n        a comment\n"},
        // Empty texts are none.
        {"class 5 Empty\n    description \"\"\n    note \"\"\n    method 1 1 \"\"\n        OK message {}\n",
         "    method 1 1\n        OK message\n"},
        // A very long line.
        {"class 5 Long\n    method 1 1 Sum\n        Calculate #S1 as " + longSum() + "\n", "+1+1+1+1\n"},
    };
    Runtime runtime;
    int n = 0;
    for (const auto& [text, kept] : cases) {
        // Cut to 80 characters, because the text of the long sum would fill the report of a
        // failure.
        SCOPED_TRACE(text.substr(0, 80));
        // The counter goes up here and the next line uses the same number, so the files of a pair
        // belong together and no case opens those of another.
        const auto original = folder / fmt::format("marks{}.lbs", ++n);
        const auto rebuilt = folder / fmt::format("marks{}-again.lbs", n);
        const library_text::Problem built = builtBeside(runtime, text, original);
        ASSERT_FALSE(built) << built.line << ":" << built.column << ": " << built.message;
        const std::string dumped = dumpedBeside(runtime, original);
        EXPECT_NE(dumped.find(kept), std::string::npos) << dumped;
        ASSERT_FALSE(builtBeside(runtime, dumped, rebuilt)) << dumped;
        EXPECT_EQ(dumpedBeside(runtime, rebuilt), dumped);
        // The dumps were equal as text; this checks that the names in them also mean the same in
        // both libraries.
        const HeldLibrary first = heldBy(runtime, original);
        const HeldLibrary again = heldBy(runtime, rebuilt);
        EXPECT_EQ(again.methods, first.methods);
        EXPECT_EQ(again.properties, first.properties);
    }
}

// Here the program does the whole work. The text is taken without the external call, because the
// DB Connect of these tests is registered by Runtime, in the test's process and not in the
// program's.
TEST_F(LibraryTexts, TheProgramsTextBuildsTheSameLibraryAgain) {
    const auto text = folder / "library.txt";
    std::ofstream(text, std::ios::binary) << libraryText(false);
    const std::string program = test::installedPath("pardolib").string();
    const auto library = folder / "first.lbs";
    ASSERT_EQ(test::run({{program, "build", text.string(), "-o", library.string()}}).exitCode, 0);
    const test::Outcome first = test::run({{program, "dump", library.string()}});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    // Checks that the method kept its index, number and name. The text as a whole is not compared
    // with what was written, only the dump with the dump of its rebuild.
    EXPECT_NE(first.output.find("    method 0 0 $construct\n"), std::string::npos) << first.output;

    expectTheDumpBuildsTheSameAgain(program, first.output);
}

// Behind a call the dump shows the called method's name in braces, as a help to the reader. When
// the line is read again that part has to drop out, so a name that would not drop out whole is not
// shown.
TEST_F(LibraryTexts, ACalledMethodsNameIsShownBehindTheCallOnlyWhereItReadsBackAsTheSameCall) {
    struct Case {
        std::string_view name;
        std::string_view call;
    };
    // "Find{item}" can be shown: the last " {" of "Do method 20 {Find{item}}" is the one that the
    // dump put there. With "Find the first {item" the last " {" would be inside the name, and
    // "{Find the first" would remain in the call. Entries that end in "\n" expect the line to stop
    // right after the number.
    const Case cases[] = {
        {"Find the first item", "Do method 20 {Find the first item}"},
        {"Find{item}", "Do method 20 {Find{item}}"},
        // Reading a line leaves out only what follows its last " {", and a line end ends the line.
        {"Find the first {item", "Do method 20\n"},
        {"Find the first it\rem", "Do method 20\n"},
        // A comment mark where a word begins would start the line's comment; inside a word it is only text.
        {"Find ;; the first", "Do method 20\n"},
        {"Find\t;;first", "Do method 20\n"},
        {"Find;;;first", "Do method 20\n"},
        {"Find;;first", "Do method 20 {Find;;first}"},
        {";; Find", "Do method 20 {;; Find}"},
        // Nothing else that the text gives a meaning reads as more than the name.
        {"Say \"hi\" \\ // \t&", "Do method 20 {Say \"hi\" \\ // \t&}"},
        {"   ", "Do method 20 {   }"},
    };
    const std::string program = test::installedPath("pardolib").string();
    for (const auto& [name, call] : cases) {
        // Method 2 calls method 20, and only the name of method 20 changes. writtenText puts the
        // name in the form that a library's text takes, so that a tab or a carriage return does
        // not break the line; the doubled "{}" question does not arise, as the braces here are the
        // format's placeholder.
        const std::string written = fmt::format(R"(class 5 Finder
    method 2 2 Find
        Do method 20
    method 20 20 {}
        Quit method
)",
                                                library_text::writtenText(name));
        const auto library = builtAndDumpedAgain(written, "called");
        ASSERT_FALSE(library.empty()) << name;
        const test::Outcome dumped = test::run({{program, "dump", library.string()}});
        ASSERT_EQ(dumped.exitCode, 0) << dumped.errors;
        EXPECT_NE(dumped.output.find(call), std::string::npos) << dumped.output;
        // The name shown behind the call must not change the call: the dump is built again and has
        // to give the same dump.
        expectTheDumpBuildsTheSameAgain(program, dumped.output);
    }
}

// A call into another class is dumped as CLASS/NUMBER with the method's name behind it. Where the
// class name would be cut off by a comment mark, the whole target goes into braces instead, and no
// name follows.
TEST_F(LibraryTexts, ACallOfAClassWhoseNameTheLineCouldNotHoldPlainIsDumpedInBraces) {
    struct Case {
        std::string name;
        std::string call;
    };
    // Among the cases is a class name of the greatest length, to show that the call is still
    // written in full. The format string doubles the braces around "Go" to get single ones.
    const Case cases[] = {
        {"Stock", "Do method Stock/20 {Go}\n"},
        // A comment mark where a word begins would start the line's comment; inside a word it is only text.
        {"Stock ;; old", "Do method {Stock ;; old/20}\n"},
        {";;Stock", "Do method {;;Stock/20}\n"},
        {"Stock;;old", "Do method Stock;;old/20 {Go}\n"},
        // Nothing else that the line gives a meaning reads as more than the name.
        {"Stock {old}", "Do method Stock {old}/20 {Go}\n"},
        {"Say \"hi\" // \\ .", "Do method Say \"hi\" // \\ ./20 {Go}\n"},
        {std::string(CountedString::kMaxCapacity, 'S'),
         fmt::format("Do method {}/20 {{Go}}\n", std::string(CountedString::kMaxCapacity, 'S'))},
    };
    const std::string program = test::installedPath("pardolib").string();
    for (const auto& [name, call] : cases) {
        // The call is always written in braces here, a form that holds every name of the table.
        // Whether the dump keeps them is its own choice, and that is what the cases check.
        // "{{{}/20}}" gives "{Stock/20}" for the first one.
        const std::string written = fmt::format(R"(class 5 {}
    method 20 20 Go
        Quit method
class 5 Caller
    method 1 1 Call
        Do method {{{}/20}}
)",
                                                library_text::writtenText(name), name);
        const auto library = builtAndDumpedAgain(written, "calling");
        ASSERT_FALSE(library.empty()) << name;
        const test::Outcome dumped = test::run({{program, "dump", library.string()}});
        ASSERT_EQ(dumped.exitCode, 0) << dumped.errors;
        // The expected call ends with a line feed and gets the eight blanks of a command in front,
        // so anything added behind it would be noticed.
        EXPECT_NE(dumped.output.find("        " + call), std::string::npos) << dumped.output;
        expectTheDumpBuildsTheSameAgain(program, dumped.output);
    }
}

// No external is registered by the test. The program has to find this command among those of its
// installation, once to build the call and once to give it its name back in the dump.
TEST_F(LibraryTexts, TheCommandsOfTheInstallationsExternalsBuildAndDumpUnderTheirNames) {
    const auto text = folder / "externals.txt";
    std::ofstream(text, std::ios::binary) << R"(class 5 Startup
    variables
        Class variable names (List)
    method 0 0
        DB Get Interfaces (names)
)";
    const std::string program = test::installedPath("pardolib").string();
    const auto library = folder / "externals.lbs";
    const test::Outcome built = test::run({{program, "build", text.string(), "-o", library.string()}});
    ASSERT_EQ(built.exitCode, 0) << built.errors;
    const test::Outcome dumped = test::run({{program, "dump", library.string()}});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.errors;
    EXPECT_NE(dumped.output.find("        DB Get Interfaces (names)"), std::string::npos) << dumped.output;
}

// The built file is read in two ways, through ItemList and through the program's dump. The first
// four numbers after an item's kind are its top, left, height and width, and the numbers after
// those are its options.
TEST_F(LibraryTexts, ItemsOfWindowsAndReportsReadBackThroughTheirItemLists) {
    const auto text = folder / "items.txt";
    std::ofstream(text, std::ios::binary) << "class 2 Orders\n"
                                             "    variables\n"
                                             "        Class variable total (Number) = 0\n"
                                             "    item 0 10 20 20 100 17 27 31 34 data total\n"
                                             "    item 16 40 5 16 80 31 34\n"
                                             "        Two lines\n"
                                             "        of text\n"
                                             "class 3 Listing\n"
                                             "    variables\n"
                                             "        Class variable placed (Date)\n"
                                             "        Class variable code (Character 10) = \"\"\n"
                                             "    export sylk\n"
                                             "    margins 500 750 1000\n"
                                             "    sort code 2 4\n"
                                             "    sort placed\n"
                                             "    item 32 0 0 -1 30000 section 2 1 3 250 500\n"
                                             "    item 0 20 100 -1 2000 12\n";
    const std::string program = test::installedPath("pardolib").string();
    const auto built = folder / "items.lbs";
    ASSERT_EQ(test::run({{program, "build", text.string(), "-o", built.string()}}).exitCode, 0);

    Runtime runtime;
    test::require(runtime.library().open(built.native(), {}, {.readOnly = true}));
    const auto orders = runtime.library().findClass("Orders", {});
    ASSERT_TRUE(orders);
    // The last argument tells the list whether the class is a report: false for the window here,
    // true for the report further down.
    ItemList window(runtime.library(), orders->number, false);
    // Kind 0 counts as a foreground item and kind 16 as a background one. The two are numbered
    // apart, each from 1, with the background numbers starting above kBackgroundBase.
    ASSERT_EQ(window.foregroundCount(), 1);
    ASSERT_EQ(window.backgroundCount(), 1);
    window.selectItem(1);
    ItemDescriptor field;
    window.describeItem(field, false);
    EXPECT_EQ((std::array<int, 4>{field.top, field.left, field.height, field.width}),
              (std::array<int, 4>{10, 20, 20, 100}));
    EXPECT_TRUE(field.options.contains(27));
    EXPECT_EQ(field.dataName.groupCode(), item_group::kClassVariables);
    window.selectItem(ItemList::kBackgroundBase + 1);
    // The lines below the item are joined by a line feed, without their indent and without a line
    // end after the last.
    EXPECT_EQ(window.getItemText().view(), "Two lines\nof text");
    const auto listing = runtime.library().findClass("Listing", {});
    ASSERT_TRUE(listing);
    ItemList report(runtime.library(), listing->number, true);
    EXPECT_EQ(report.foregroundCount(), 2);
    report.selectItem(1);
    EXPECT_TRUE(report.isKind32());
    ItemDescriptor marker;
    report.describeItem(marker, false);
    EXPECT_EQ(marker.section, (std::array<int16_t, 5>{2, 1, 3, 250, 500}));
    const ReportSettings settings = report.readClassSettings();
    EXPECT_TRUE(settings.flag9) << "the report exports";
    EXPECT_EQ(settings.constant10, 2) << "as SYLK, whose name is in any case";
    EXPECT_EQ((std::array<int16_t, 3>{settings.lengths[0], settings.lengths[1], settings.lengths[2]}),
              (std::array<int16_t, 3>{500, 750, 1000}));
    EXPECT_EQ(settings.sortFields[0].field.groupCode(), item_group::kClassVariables);
    // "sort code 2 4" sets the second and fourth of four flags. The text counts them from 1 and
    // the array from 0, so places 1 and 3 are true.
    EXPECT_EQ(settings.sortFields[0].flags, (std::array<bool, 4>{false, true, false, true}));
    // "placed" is the second sort field but the first class variable, so its item number is 1:
    // sort fields keep the order of the text and refer to variables by number.
    EXPECT_EQ(settings.sortFields[1].field.itemNumber(), 1);
    // Two sort lines fill two places; the next one is empty.
    EXPECT_TRUE(settings.sortFields[2].field.isEmpty());

    const test::Outcome first = test::run({{program, "dump", built.string()}});
    expectTheDumpBuildsTheSameAgain(program, first.output);
    EXPECT_NE(first.output.find("    item 0 10 20 20 100 17 27 31 34 data total\n"), std::string::npos) << first.output;
    // "sylk" was written in small letters and comes back as "SYLK", because the library stores
    // which format it is and not the word.
    EXPECT_NE(first.output.find("    export SYLK\n    margins 500 750 1000\n    sort code 2 4\n    sort placed\n"
                                "    item 32 0 0 -1 30000 section 2 1 3 250 500\n"),
              std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find("    item 16 40 5 16 80 31 34\n        Two lines\n        of text\n"),
              std::string::npos)
        << first.output;
}

TEST_F(LibraryTexts, BuiltItemsTakeTheDefaultFontAndSizeOfTheirKindOfClass) {
    // As a new item in design: the default font of the tables that the library gets as it opens, for windows "System"
    // (entry 4 of Arial, Courier, Helv, MS Sans Serif, System) at 12 points, for reports "Courier" (entry 1) at 10.
    constexpr int kFontAttribute = 5, kSizeAttribute = 6;
    const std::filesystem::path built = builtAndDumpedAgain(
        "class 2 Form\n    item 0 10 20 20 100\n    item 16 40 5 16 80 31 34\n        A label\n"
        "class 3 Listing\n    item 0 20 100 -1 2000 12\n",
        "fonts");
    ASSERT_FALSE(built.empty());
    Runtime runtime;
    test::require(runtime.library().open(built.native(), {}, {.readOnly = true}));
    // Fonts are given by their index in the table, counted from 0: System is 4 for the window's
    // items and Courier is 1 for the report's. Items in front and in the background of a window
    // get the same default.
    const struct {
        std::string_view name;
        int item;
        int font;
        int size;
    } cases[] = {
        {"Form", 1, 4, 12},
        {"Form", ItemList::kBackgroundBase + 1, 4, 12},
        {"Listing", 1, 1, 10},
    };
    for (const auto& c : cases) {
        ItemList items(runtime.library(), runtime.library().findClass(c.name, {})->number, c.name == "Listing");
        ASSERT_TRUE(items.selectItem(c.item)) << c.name;
        // Attributes have the same numbers here as in the "look" part of an item's line, where 5=
        // is a font and 6= a size. None of the items in this text has such a part.
        EXPECT_EQ(items.getStyleAttribute(kFontAttribute).fontIndex(), c.font) << c.name << " " << c.item;
        EXPECT_EQ(items.getStyleAttribute(kSizeAttribute).fontSize(), c.size) << c.name << " " << c.item;
    }
}

// Groups 1 and 2 each have one item in front and one in the background, to show that a group
// reaches across both. The third item belongs to no group.
TEST_F(LibraryTexts, GroupsAndLocksOfItemsReadBackThroughTheirItemLists) {
    // Groups are numbered by the order of the text; a group's link is the identifier of its first item.
    const std::string written =
        "class 2 Grouped\n"
        "    variables\n"
        "        Class variable locked (Number) = 0\n"
        "    item 0 10 20 20 100 17 27 31 34 data locked group 1\n"
        "    item 0 40 20 20 100 17 27 31 34 group 2 locked\n"
        "    item 0 70 20 20 100 17 27 31 34 data locked locked\n"
        "    item 20 5 5 100 200 31 34 group 1\n"
        "    item 21 5 300 40 40 31 34 group 2\n";
    const auto built = builtAndDumpedAgain(written, "grouped");
    ASSERT_FALSE(built.empty());
    {
        Runtime runtime;
        test::require(runtime.library().open(built.native(), {}, {.readOnly = true}));
        ItemList window(runtime.library(), runtime.library().findClass("Grouped", {})->number, false);
        // Selects the item as a side effect, so code after a call has to select again what it
        // wants to read. The lock is one bit in the second byte of the item's options.
        const auto linkAndLock = [&](int item) {
            window.selectItem(item);
            return std::pair{window.getItemColumn(item_column::kLink), (window.getItemOptions()[1] & 0x40) != 0};
        };
        window.selectItem(1);
        // Worked out from the items themselves, since identifiers are given out by the build and
        // do not stand in the text.
        const int32_t first = window.itemIdent() + ItemList::kIdentityBase;
        window.selectItem(2);
        const int32_t second = window.itemIdent() + ItemList::kIdentityBase;
        EXPECT_EQ(linkAndLock(1), std::pair(first, false));
        EXPECT_EQ(linkAndLock(2), std::pair(second, true));
        // 0 is the link of an item without a group. This one is locked all the same: the two
        // settings do not depend on each other.
        EXPECT_EQ(linkAndLock(3), std::pair(0, true));
        EXPECT_EQ(linkAndLock(ItemList::kBackgroundBase + 1), std::pair(first, false));
        EXPECT_EQ(linkAndLock(ItemList::kBackgroundBase + 2), std::pair(second, false));
        // The calls above left a background item selected. In "data locked locked" the first word
        // is the name of the class variable and the second is the lock.
        window.selectItem(3);
        ItemDescriptor named;
        window.describeItem(named, false);
        EXPECT_EQ(named.dataName.groupCode(), item_group::kClassVariables) << "a name may be a word of the line";
    }
}

TEST_F(LibraryTexts, ButtonModesEntryStylesFloatsAndFormatsReadBackThroughTheirItemLists) {
    const std::string written =
        "class 2 Styled\n"
        "    item 0 10 20 20 100 26 31 34 style 3 float 5 format 3 \"1@ \"\"U\"\"\"\n"
        "    item 0 40 20 20 100 26 31 34 format 0 \"04\"\n"
        "    item 1 40 20 20 100 31 34 icon 201 mode 2\n"
        "    item 3 70 20 20 100 31 34 icon -1\n";
    const auto built = builtAndDumpedAgain(written, "styled");
    ASSERT_FALSE(built.empty());
    {
        Runtime runtime;
        test::require(runtime.library().open(built.native(), {}, {.readOnly = true}));
        ItemList window(runtime.library(), runtime.library().findClass("Styled", {})->number, false);
        window.selectItem(1);
        // The numbers of the first line land in different places of the item: style 3 in a column,
        // float 5 in style attribute 10, and the 3 of the format in a value of its own, apart from
        // the format's text.
        EXPECT_EQ(window.getItemColumn(item_column::kNumber), 3);
        EXPECT_EQ(window.getStyleAttribute(10).kind10Byte(), 5);
        EXPECT_EQ(window.getItemValue38(), 3);
        EXPECT_EQ(window.getItemFormat(false).view(), "1@ \"U\"") << "a format's blanks and quotes";
        // In the text the format stands in quotes, with quotes inside it doubled, so "1@ ""U""" is
        // read as 1@ "U".
        window.selectItem(2);
        // The format stays text: read as a number it would have lost its leading zero.
        EXPECT_EQ(window.getItemFormat(false).view(), "04");
        window.selectItem(3);
        EXPECT_EQ(window.getItemFlagAndNumber().mode, 2);
        EXPECT_EQ(window.getItemFlagAndNumber().number, 201);
        window.selectItem(4);
        EXPECT_EQ(window.getItemFlagAndNumber().number, -1) << "a button that shows no icon";
    }
}

// Covers two things at once: settings of an item's look, and texts with line feeds, quotes or
// outer blanks, which the dump has to put in quotes with escapes to keep them on one line.
TEST_F(LibraryTexts, AnItemsLookAndTheTextsThatWouldBreakTheirLineComeBackAsTheyWere) {
    // The look holds what design gave the items (colours in hexadecimal, a font, its size and styles); a format, a
    // class, method or index name with a line feed or blanks at its ends is quoted so as not to break its line.
    const std::string written =
        "class 3 Listing\n"
        "    main \"Stock \\\"items\\\" \"\n"
        "    item 0 20 100 -1 2000 12 look 5=2 6=9 7=1\n"
        "class 2 \"Main\\nwindow\"\n"
        "    method 1 1 \" padded\\nname\"\n"
        "        Quit method\n"
        "    item 0 10 20 20 100 26 31 34 look 1=0xFF0000 2=0xC0C0C0 5=1 6=14 8=3 format 1 escaped \"a\\nb\\x22c\"\n"
        "    item 16 40 5 16 80 31 34 look 1=0x800000 6=18\n"
        "        A label\n"
        "    item 17 60 5 40 80 31 34 look 2=0x6 8=3\n"
        "class 1 \"Stock \\\"items\\\" \"\n"
        "    field code (Character   10)\n"
        "    field name (Character   40)\n"
        "    index (code,name) unique named \"by code\\nand name\"\n";
    const auto built = builtAndDumpedAgain(written, "look");
    ASSERT_FALSE(built.empty());
    const std::string program = test::installedPath("pardolib").string();
    const test::Outcome dumped = test::run({{program, "dump", built.string()}});
    // The whole output is compared, so the text above has to be in the dump's own spelling:
    // classes sorted by name, lengths padded as in "(Character   10)", and the parts of a look in
    // the order of their numbers. A part that is changed there must keep to this.
    EXPECT_EQ(dumped.output, written);
    Runtime runtime;
    test::require(runtime.library().open(built.native(), {}, {.readOnly = true}));
    const auto window = runtime.library().findClass("Main\nwindow", {});
    ASSERT_TRUE(window);
    ItemList items(runtime.library(), window->number, false);
    ASSERT_TRUE(items.selectItem(1));
    EXPECT_EQ(items.getStyleAttribute(1).payload(), 0xFF0000U);
    EXPECT_EQ(items.getStyleAttribute(5).fontIndex(), 1);
    EXPECT_EQ(items.getStyleAttribute(6).fontSize(), 14);
    EXPECT_EQ(items.getStyleAttribute(8).kind8Byte(), 3);
    // With the word "escaped" the format is read with backslash escapes: \n becomes a line feed
    // and \x22 a quote.
    EXPECT_EQ(items.getItemFormat(false).view(), "a\nb\"c");
    ASSERT_TRUE(items.selectItem(ItemList::kBackgroundBase + 1));
    EXPECT_EQ(items.getStyleAttribute(6).fontSize(), 18);
    EXPECT_EQ(items.getStyleAttribute(5).fontIndex(), 4) << "the font that the look leaves out is a new item's";
    ASSERT_TRUE(items.selectItem(ItemList::kBackgroundBase + 2));
    EXPECT_EQ(items.getStyleAttribute(8).kind8Byte(), 3) << "a box's border style";
    MethodList methods(runtime.library(), window->number);
    methods.selectRow(1);
    EXPECT_EQ(methods.getRowNameText(), " padded\nname");
    const auto stock = runtime.library().findClass("Stock \"items\" ", {});
    ASSERT_TRUE(stock);
    ClassDefinitions fields(runtime.library(), stock->number);
    ASSERT_TRUE(fields.selectIndex(1));
    EXPECT_EQ(fields.getIndexName(), "by code\nand name");

    // What older texts wrote reads as it did: a format in quotes with its quotes doubled, names as they stand.
    const auto older =
        builtAndDumpedAgain("class 2 Old \"one\"\n    item 0 10 20 20 100 format 1 \"a\\n\"\"b\"\n", "older");
    ASSERT_FALSE(older.empty());
    Runtime again;
    test::require(again.library().open(older.native(), {}, {.readOnly = true}));
    const auto old = again.library().findClass("Old \"one\"", {});
    ASSERT_TRUE(old);
    ItemList oldItems(again.library(), old->number, false);
    ASSERT_TRUE(oldItems.selectItem(1));
    // Without "escaped" a backslash is an ordinary character. The format "a\n""b" of the text
    // therefore keeps backslash and n as two characters, and just the doubled quote is turned into
    // one.
    EXPECT_EQ(oldItems.getItemFormat(false).view(), "a\\n\"b");
}

// Calculations are stored compiled and turned back into text for the dump. The third item is a
// plain label whose text happens to be the word "calculation", which must not be taken for one.
TEST_F(LibraryTexts, CalculatedItemsKeepTheirCalculationsCompiledAndReadBackAsText) {
    const auto text = folder / "calculated.txt";
    std::ofstream(text, std::ios::binary) << "class 2 Orders\n"
                                             "    variables\n"
                                             "        Class variable total (Number) = 0\n"
                                             "    item 5 10 20 60 100 calculation data total\n"
                                             "        $clib.$classes.Orders.$name\n"
                                             "    item 0 80 20 20 100 calculation\n"
                                             "        con('Total: ',total+1)\n"
                                             "    item 16 40 5 16 80\n"
                                             "        calculation\n";
    const std::string program = test::installedPath("pardolib").string();
    const auto built = folder / "calculated.lbs";
    const test::Outcome building = test::run({{program, "build", text.string(), "-o", built.string()}});
    ASSERT_EQ(building.exitCode, 0) << building.errors;
    {
        Runtime runtime;
        test::require(runtime.library().open(built.native(), {}, {.readOnly = true}));
        const auto orders = runtime.library().findClass("Orders", {});
        ASSERT_TRUE(orders);
        ItemList items(runtime.library(), orders->number, false);
        // A notation path shows only where the notation is at hand; the dump below shows it.
        const struct {
            int item;
            uint8_t kind;
            std::string shown;
        } cases[] = {{1, parameter_kind::kTokens, ""},
                     {2, parameter_kind::kTokens, "con('Total: ',total+1)"},
                     {ItemList::kBackgroundBase + 1, parameter_kind::kText, "calculation"}};
        // An empty text in the table means that what is shown is not checked for that item; the
        // kind of the stored data is checked for each of them.
        for (const auto& [item, kind, shown] : cases) {
            ASSERT_TRUE(items.selectItem(item)) << item;
            const ItemList::ItemData data = items.getItemData();
            EXPECT_EQ(data.kind, kind) << item;
            if (!shown.empty()) {
                EXPECT_EQ(std::string(items.parameterText().view()), shown) << item;
            }
            if (kind == parameter_kind::kTokens) {
                EXPECT_NE(asText(data.bytes), "con('Total: ',total+1)") << "stored as tokens, not as its text";
            }
        }
    }
    const test::Outcome first = test::run({{program, "dump", built.string()}});
    EXPECT_NE(first.output.find(" calculation data total\n"
                                "        $clib.$classes.Orders.$name\n"),
              std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find(" calculation\n        con('Total: ',total+1)\n"), std::string::npos) << first.output;
    expectTheDumpBuildsTheSameAgain(program, first.output);

    // The same file is written anew with a calculation that breaks off. The place in the message
    // counts lines of the file, and the calculation is the third, below the class and its item.
    std::ofstream(text, std::ios::binary) << "class 2 Orders\n"
                                             "    item 5 10 20 60 100 calculation\n"
                                             "        con('a',\n";
    const auto refusedLibrary = folder / "refused.lbs";
    const test::Outcome refused = test::run({{program, "build", text.string(), "-o", refusedLibrary.string()}});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.errors.find("calculated.txt:3:"), std::string::npos) << refused.errors;
    std::ofstream(text, std::ios::binary) << "class 2 Orders\n"
                                             "    item 12 10 20 60 100 calculation\n"
                                             "        1\n";
    const test::Outcome grid = test::run({{program, "build", text.string(), "-o", refusedLibrary.string()}});
    EXPECT_NE(grid.errors.find("calculated.txt:2:1: A grid's data is its columns"), std::string::npos) << grid.errors;
}

TEST_F(LibraryTexts, TheOrdersExampleBuildsAndDumpsTheSameAgain) {
    const std::string program = test::installedPath("pardolib").string();
    const auto first = folder / "orders.lbs";
    const std::string text = test::sourcePath("examples/orders/orders.txt").string();
    ASSERT_EQ(test::run({{program, "build", text, "-o", first.string()}}).exitCode, 0);
    const test::Outcome dumped = test::run({{program, "dump", first.string()}});
    for (const std::string_view kind : {"class 1 Items\n", "class 2 Orders\n", "class 3 Order listing\n",
                                        "class 4 Large items\n", "class 5 Startup\n", "class 13 #COLORS\n"})
        EXPECT_NE(dumped.output.find(kind), std::string::npos) << kind;
    // The example's text is never compared with the dump. It may be laid out as suits a reader, as
    // long as its dump builds and dumps the same again.
    expectTheDumpBuildsTheSameAgain(program, dumped.output);
}

// Square brackets hold a calculation inside a path, and brackets can stand alone as well. The
// names in them, locals and class variables mixed in one case, must come back as they were
// written, so the text is already in the dump's spelling and is compared whole.
TEST_F(LibraryTexts, ComputedSegmentsShowTheVariablesThatTheyName) {
    const std::string text =
        "class 5 Startup\n"
        "    variables\n"
        "        Class variable total (Number)\n"
        "        Class variable count (Number)\n"
        "    method 0 0\n"
        "        Local variable %x (Number)\n"
        "        Local variable %y (Number)\n"
        "        Calculate total as $vars.[%x]\n"
        "        Calculate %x as con(%y,$root.$vars.[con(count,%x)])\n"
        "        Calculate count as [total]\n";
    const auto source = folder / "computed.txt";
    std::ofstream(source, std::ios::binary) << text;
    const std::string program = test::installedPath("pardolib").string();
    const auto built = folder / "computed.lbs";
    ASSERT_EQ(test::run({{program, "build", source.string(), "-o", built.string()}}).exitCode, 0);
    EXPECT_EQ(test::run({{program, "dump", built.string()}}).output, text);
}

TEST_F(LibraryTexts, AMethodThatDoesNotCompileIsRefusedWithItsPlace) {
    struct Case {
        std::string_view method;
        std::string_view message;
    };
    const Case cases[] = {
        {"        End if\n\n          Frobnicate\n", "5:11: No command has this name."},
        // The quote in the bracket is never closed: it may not take in the bracket's end and what follows it.
        {"        OK message {[#L'N] [#LN]}\n", "3:9: A quoted text is not closed.: OK message {[#L'N] [#LN]}"},
    };
    const auto text = folder / "bad.txt";
    const auto library = folder / "bad.lbs";
    for (const auto& [method, message] : cases) {
        std::ofstream(text, std::ios::binary) << "class 5 Startup\n    method 0 0\n" << method;
        const test::Outcome outcome =
            test::run({{test::installedPath("pardolib").string(), "build", text.string(), "-o", library.string()}});
        EXPECT_EQ(outcome.exitCode, 1);
        // The whole error output is compared, so one message is expected and nothing beside it.
        EXPECT_EQ(outcome.errors, fmt::format("pardolib: {}:{}\n", text.string(), message));
        EXPECT_FALSE(std::filesystem::exists(library));
    }
}

// A text that would be stored cut short or changed is refused, with the place and the reason. The
// limits are tried one step beyond: 256 characters where 255 fit, 81 where 80 fit, method index
// 501 where 500 is the last.
TEST_F(LibraryTexts, WhatTheLibraryCouldNotKeepAsWrittenIsRefused) {
    const std::string longName(CountedString::kMaxCapacity + 1, 'N');
    // Several items below are wrong in one number or quote, and all get this one message, which
    // names the form of the line and not the part that is wrong.
    const std::string refusedItem = "2:5: Expected \"item KIND TOP LEFT HEIGHT WIDTH OPTION...\".";
    struct Case {
        std::string text;
        std::string refusal;
    };
    // A refusal is the beginning of the message after the file's name, so an entry like "3:"
    // checks the line alone. The text with \x11 is split in two literals because a hexadecimal
    // escape takes in the digits that follow it: "\x112" would be one escape.
    const Case cases[] = {
        {"class 5 Startup\n    method 0 0 A\n        OK message {one}\n    method 0 0 B\n        OK message {two}\n",
         "4:5: The class has a method at this index already."},
        {"class 5 Startup\n    method 0 0 Total [x\n        OK message {one}\n",
         "2:5: The method's name cannot be stored as it is written."},
        {"class 5 " + longName + "\n", "1:1: A class name has at most 255 characters."},
        {"class 5 Startup\nclass 2 Startup\n", "2:1: The text has two classes named Startup."},
        // A file class is made first, wherever it stands.
        {"class 5 Startup\nclass 1 Startup\n", "1:1: The text has two classes named Startup."},
        {"class 5 Startup\n    variables\n        Class variable " + longName + " (Number)\n", "3:"},
        // A line of each kind that cannot be read.
        {"klass 5 Startup\n", "1:1: Expected \"class\" or \"library variables\"."},
        {"class 9 Odd\n",
         "1:1: A class is of kind 1 (a file class), 2 (a window), 3 (a report), 4 (a search class), "
         "5 (a menu) or 13 (a system table)."},
        {"class 5\n", "1:1: The class has no name."},
        {"    method 0 0\n", "1:5: This line is indented where no block can hold it."},
        {"class 5 Startup\n  method 0 0\n", "2:3: This line is indented where no block can hold it."},
        {"class 5 Startup\n\tmethod 0 0\n", "2:1: Lines are indented by spaces, not by tabs."},
        {"class 5 Startup\n    method 0 0\n        OK message\n\tEnd\n", "4:1: Lines are indented by spaces"},
        {"class 2 Form\n    itme 0 1 1 1 1\n",
         "2:5: Expected \"variables\", \"method INDEX NUMBER NAME\" (INDEX up to 500), \"item\", \"bars\", "
         "\"menus\", \"statusbar\" or \"toolbar\"."},
        {"class 5 Startup\n    method 501 1\n",
         "2:5: Expected \"variables\", \"method INDEX NUMBER NAME\" (INDEX up to 500) or \"toolbar\"."},
        {"class 3 Listing\n    bars 1 1 0 0\n",
         "2:5: Expected \"variables\", \"method INDEX NUMBER NAME\" (INDEX up to 500), \"item\", \"export\", "
         "\"margins\", \"main\" or \"sort\"."},
        {"class 1 Data\n    field name (Nothing)\n", "2:1: Nothing is not a data type."},
        {"class 13 #TABLE\n    rows\n", "2:5: Expected \"block\"."},
        {"class 4 Finder\n    lines\n",
         "2:5: Expected \"variables\", \"settings\", \"form\", \"file CLASS\" or \"line KIND\"."},
        {"class 2 Form\n    bars 1 1 9 0\n", "2:5: Expected \"bars MENU STATUS TOOLBAR LARGE\"."},
        {"class 2 Form\n    statusbar x\n", "2:5: Expected \"statusbar CURRENT SIZE FLAGS/WIDTH... FONT\""},
        {"class 2 Form\n    menus A |  | B\n", "2:5: Expected \"menus NAME | NAME...\", at most 24 names."},
        {"class 5 Startup\n    toolbar 1 0\n", "2:5: Expected \"toolbar DOCK FLOATABLE TOOLTIPS TITLE\"."},
        {"library variables\n    Library variable count (Nonsense)\n", "2:"},
        {"class 3 Listing\n    export XLS\n", "2:5: Expected \"export FORMAT\" with the name of a format."},
        {"class 3 Listing\n    margins 500 500\n", "2:5: Expected \"margins LEFT TOP BOTTOM\""},
        {"class 3 Listing\n    margins 500 500 30001\n", "2:5: Expected \"margins LEFT TOP BOTTOM\""},
        {"class 3 Listing\n    sort nothing\n", "2:1: The sort field nothing names no item."},
        {"class 3 Listing\n    sort nothing 5\n", "2:5: Expected \"sort FIELD FLAG...\" with flags from 1 to 4."},
        // An item's numbers that it cannot keep as written, a group without a number and a format's stray quote.
        {"class 2 Styled\n    item 1 10 20 20 100 31 34 mode 3\n", refusedItem},
        {"class 2 Styled\n    item 1 10 20 20 100 31 34 mode 257\n", refusedItem},
        {"class 2 Styled\n    item 0 10 20 20 100 31 34 style 5\n", refusedItem},
        {"class 2 Styled\n    item 0 10 20 20 100 31 34 float 256\n", refusedItem},
        {"class 2 Styled\n    item 0 10 20 20 100 31 34 group 0\n", refusedItem},
        {"class 2 Styled\n    item 0 10 20 20 100 31 34 group -2\n", refusedItem},
        {"class 2 Styled\n    item 0 10 20 20 100 31 34 format 1 \"1#\"0\"\n", refusedItem},
        {"class 2 Styled\n    item 0 10 20 20 100 31 34 format 1 \"1#\n", refusedItem},
        {"class 1 Data\n    field code (Number)\nclass 4 Finder\n    line 1 name code\n        code>1\n        "
         "code<9\n",
         "6:9: A search line has one line below it: its pattern, calculation or comment."},
        // A control character in a number, which the tokens would read as a function.
        {"class 5 Tools\n    method 1 1 Count\n        Calculate #S1 as 2\x11"
         "2\n",
         "3:9:"},
        // Texts longer than the library keeps, which it would cut short, and numbers that a control cannot hold.
        {"class 5 Startup\n    note " + longName + "\n", "1:1: A note has at most 255 characters."},
        {"class 5 Startup\n    description " + longName + "\n", "1:1: A description has at most 255 characters."},
        {"class 1 Data\n    field " + longName + " (Number)\n", "2:1: A field name has at most 255 characters."},
        {"class 1 Data\n    field code (Number) description " + longName + "\n",
         "2:1: A field's description has at most 255 characters."},
        {"class 1 Data\n    field code (Number) indexed named " + longName + "\n",
         "2:1: An index name has at most 255 characters."},
        {"class 1 Data\n    field code (Number)\n    index (code) named " + longName + "\n",
         "3:1: An index name has at most 255 characters."},
        {"class 5 Tools\n    toolbar 1 0 0 Tools\n        2 12 0 24 " + longName + " | | | Tools/1 | Tip\n",
         "3:9: A control's name has at most 255 characters."},
        {"class 5 Tools\n    toolbar 1 0 0 Tools\n        2 12 0 24 count | | | Tools/1 | " + std::string(81, 't') +
             "\n",
         "3:9: A control's tooltip has at most 80 characters."},
        {"class 5 Tools\n    toolbar 1 0 0 Tools\n        2 70000 0 24 count | | | Tools/1 | Tip\n",
         "3:9: A control's icon and width lie between -32768 and 32767, its flags between 0 and 255."},
    };
    const std::string program = test::installedPath("pardolib").string();
    const auto text = folder / "refused.txt";
    const auto library = folder / "refused.lbs";
    // Text and library have the same names in every round. As none of the builds may leave a
    // library, a file found after one case would come from that case.
    for (const auto& [source, refusal] : cases) {
        std::ofstream(text, std::ios::binary) << source;
        const test::Outcome outcome = test::run({{program, "build", text.string(), "-o", library.string()}});
        EXPECT_EQ(outcome.exitCode, 1) << source;
        EXPECT_TRUE(outcome.errors.starts_with(fmt::format("pardolib: {}:{}", text.string(), refusal)))
            << outcome.errors;
        EXPECT_FALSE(std::filesystem::exists(library));
    }
}

// A method that cannot be read must not stop the dump: the rest is written, the loss is told on
// the error output, and the exit code is 4. The code is written as raw bytes, as the compiler
// would not produce it.
TEST_F(LibraryTexts, ADamagedMethodIsLeftOutOfTheDumpAndTold) {
    {
        Runtime runtime;
        test::require(runtime.library().open(path.native(), {}, {.create = true}));
        ClassNumber number = 0;
        test::require(runtime.library().createClass("Startup", LibraryClassKind::Menu, number));
        MethodList methods(runtime.library(), number);
        // The reserved byte, then empty lines; the second line of the damaged code claims 64 bytes that it lacks.
        const std::vector<uint8_t> good{0, 0, 0, 0};
        // Two bytes follow the 64, so the length points far beyond the end of the code.
        const std::vector<uint8_t> damaged{0, 0, 0, 0, 0, 0, 64, 1, 2};
        methods.selectRow(0);
        methods.setRowName("kept");
        // The first argument is the method's number, which differs from its row: row 0 has number
        // 1, dumped as "method 0 1".
        ASSERT_EQ(methods.writeRowCode(1, good, nullptr), 0);
        methods.selectRow(1);
        methods.setRowName("broken");
        ASSERT_EQ(methods.writeRowCode(2, damaged, nullptr), 0);
        test::require(runtime.library().saveChangedClasses());
        // The program opens the same file next, so the library is saved and closed before the
        // block ends.
        test::require(runtime.library().close());
    }
    const test::Outcome dumped = test::run({{test::installedPath("pardolib").string(), "dump", path.string()}});
    EXPECT_EQ(dumped.exitCode, 4);
    EXPECT_EQ(dumped.output, "class 5 Startup\n    method 0 1 kept\n\n");
    // The method is named by its row, 1, and not by its number, which is 2.
    EXPECT_EQ(dumped.errors, "pardolib: left out class Startup, method 1: error 1056\n");
}

TEST_F(LibraryTexts, EveryKindOfClassIsDumpedAsWrittenAndAClassOfAnotherKindIsTold) {
    // In the order of a dump: the library's variables, then the classes by name.
    const std::string text =
        "library variables\n"
        "    Library variable visits (Long integer) = 0\n"
        "class 13 #COLORS\n"
        "    block\n"
        "        0001\n"
        "class 1 Accounts\n"
        "    description Who owes what\n"
        "    field code (Character   10) indexed\n"
        "class 4 Big accounts\n"
        "    settings 0 1 100000\n"
        "    form lines\n"
        "    file Accounts\n"
        "    line 1 name code\n"
        "        code>'A'\n"
        "class 2 Edit\n"
        "    method 1 1 Show\n"
        "        OK message {shown}\n"
        "    item 0 10 20 20 100 34 data code\n"
        "    bars 1 0 0 0\n"
        "class 3 Listing\n"
        "    main Accounts\n"
        "    item 0 6 0 -1 700 data code\n"
        "class 5 Startup\n"
        "    listed\n"
        "    method 0 0\n"
        "        Calculate visits as visits+1\n";
    const std::filesystem::path built = builtAndDumpedAgain(text, "kinds");
    ASSERT_FALSE(built.empty());
    expectDumpedAs(built, text);
    {
        Runtime runtime;
        test::require(runtime.library().open(built.native(), {}, {}));
        ClassNumber number = 0;
        // The kinds with a text form are 1 to 5 and 13. A class of kind 7 can be made through the
        // library but not written down.
        constexpr auto kOtherKind = static_cast<LibraryClassKind>(7);
        // The library is opened for writing for this. The new class is seen by the program after
        // the close, without a call of saveChangedClasses.
        test::require(runtime.library().createClass("Elsewhere", kOtherKind, number));
        test::require(runtime.library().close());
    }
    const test::Outcome dumped = test::run({{test::installedPath("pardolib").string(), "dump", built.string()}});
    // The same exit code as for a damaged method: the dump was written, but something was left out
    // of it.
    EXPECT_EQ(dumped.exitCode, 4);
    EXPECT_EQ(dumped.output, text);
    EXPECT_EQ(dumped.errors, "pardolib: left out class Elsewhere: the text holds no class of kind 7\n");
}

TEST_F(LibraryTexts, ALockedClassIsDumpedWithItsLockAndBuiltLockedAgain) {
    const std::string text =
        "class 1 Ledger\n"
        "    locked\n"
        "    field id (Sequence)\n"
        "class 3 Listing\n"
        "    main Ledger\n"
        "class 5 Open\n"
        "    method 0 0\n"
        "        OK message {two}\n"
        "class 5 Startup\n"
        "    locked\n"
        "    method 0 0\n"
        "        OK message {one}\n";
    // Locked classes stand beside one that is not, and the text is in the order of the names,
    // since the dump is compared with it whole.
    const std::filesystem::path built = builtAndDumpedAgain(text, "locked");
    ASSERT_FALSE(built.empty());
    expectDumpedAs(built, text);

    Runtime runtime;
    test::require(runtime.library().open(built.native(), {}, {.readOnly = true}));
    for (const auto& [name, locked] : {std::pair{"Ledger", true}, {"Startup", true}, {"Open", false}}) {
        // The look-up asks for all classes, and the lock is then read from the flag kHidden. Open
        // has no "locked" line and must come out without the flag.
        const auto listed = runtime.library().findClass(name, {.includeAll = true});
        ASSERT_TRUE(listed) << name;
        EXPECT_EQ((runtime.library().classFlags(listed->number) & class_flag::kHidden) != 0, locked) << name;
    }
}

// The line of a declaration can outlive the variable it declared. The dump then has to write
// something that builds again, although the name and type are gone.
TEST_F(LibraryTexts, ADeclarationWhoseStoredLocalWasRemovedDumpsAsOneThatBuildsAgain) {
    const std::string text =
        "class 5 Startup\n"
        "    method 0 0\n"
        "        Local variable n (Long integer) = 1\n"
        "        Local variable total (Long integer)\n"
        "        Calculate total as 2\n";
    const std::filesystem::path built = builtAndDumpedAgain(text, "removed");
    ASSERT_FALSE(built.empty());
    {
        // As removing a stored variable through notation does: its definition is cleared, the others keep their
        // numbers, and the line that declared it stays.
        Runtime runtime;
        test::require(runtime.library().open(built.native(), {}, {}));
        const auto listed = runtime.library().findClass("Startup", {});
        ASSERT_TRUE(listed);
        MethodList methods(runtime.library(), listed->number);
        methods.selectRow(0);
        DefinitionList locals = methods.localVariables();
        // Clears definition 1, "n", and leaves its place in the list. "total" stays number 2, so
        // the calculation that refers to it still finds it.
        locals.clearDefinition(1);
        // The code is copied out first, as the same row is about to be written. It goes back
        // unchanged, along with the altered list of locals.
        const std::vector<uint8_t> code(methods.codeBytes().begin(), methods.codeBytes().end());
        ASSERT_EQ(methods.writeRowCode(methods.methodNumber(), code, &locals), 0);
        test::require(runtime.library().saveChangedClasses());
        test::require(runtime.library().close());
    }
    // The declaration is left as the bare words "Local variable". Its initial value went with the
    // name and type, and the other two lines are as before.
    expectDumpedAs(built,
                   "class 5 Startup\n"
                   "    method 0 0\n"
                   "        Local variable\n"
                   "        Local variable total (Long integer)\n"
                   "        Calculate total as 2\n");
}

TEST_F(LibraryTexts, APathWithTooManyArgumentsIsRefusedWithTheCountsItTakes) {
    const auto text = folder / "arguments.txt";
    std::ofstream(text, std::ios::binary) << "class 5 Startup\n    variables\n        Class variable total (Number)\n"
                                             "    method 0 0\n        Calculate total as $vars.total(1,2,3)\n";
    // Three arguments are given where the path takes two at most. The message ends with the text
    // of the line, of which just the beginning is compared.
    const test::Outcome outcome = test::run({{test::installedPath("pardolib").string(), "build", text.string(), "-o",
                                              (folder / "arguments.lbs").string()}});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.errors.find(": The method takes from 0 to 2 arguments.: Calculate"), std::string::npos)
        << outcome.errors;
}

}  // namespace
}  // namespace pardo
