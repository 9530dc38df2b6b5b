/*
 * Checks how method text becomes command lines and how those lines read back as text. Some tests
 * parse a single line with parseCommandText; others compile a whole text into a class with
 * compileMethodText and then read the code, the variables or the reported place. The fixture gives
 * each test a new library file, and a test forgets the classes that it compiles one after another.
 * The last tests hold the exported templates and the language page against the command list.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/calculation/MethodCalculationText.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/compiler/CommandTemplates.h"
#include "runtime/methods/compiler/LanguageDocument.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/compiler/MethodText.h"
#include "runtime/methods/scope/ExternalsRegistry.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/Files.h"
#include "tests/support/LiteralNumbers.h"

namespace pardo {
namespace {

constexpr CommandNumber kEndIf = 27;
constexpr CommandNumber kCommentLine = 145;
// A line that does not parse is stored as this command, with the error message as its parameter 0.
constexpr CommandNumber kErrorLine = 388;

class MethodTexts : public test::DataFileTest {
protected:
    MethodTexts() { test::require(library.open(path.native(), {}, {.create = true})); }

    /// The commands of method 0 of a compiled class.
    std::vector<CommandNumber> commandsOf(const ClassRef& compiled) {
        MethodList methods(library, compiled.number);
        methods.selectRow(0);
        MethodEditBuffer code;
        EXPECT_EQ(code.load(methods.codeBytes()), MethodError::None);
        std::vector<CommandNumber> commands;
        EditableCommandLine line;
        // Lines count from 1. A blank line of the method is listed as command 0, so the result
        // also shows where the gaps are.
        for (int n = 1; n <= code.lastLine(); ++n) {
            code.loadLine(n, line);
            commands.push_back(line.command());
        }
        return commands;
    }

    DataFileServer server;
    DataClient& client = server.connect();
    LibraryFile library{client};
    MethodEngineServices services{client};
};

TEST_F(MethodTexts, ALineIsACommandOrAnErrorLineThatSaysWhy) {
    struct Case {
        std::string_view text;
        int16_t error;
        CommandNumber command;
    };
    // Case and outer blanks do not matter, and a note after ";;" may follow a command. "End if
    // now" fails in another way than an unknown command: the command is found, but it takes no
    // more text.
    const Case cases[] = {
        {"End if", 0, kEndIf},
        {"   end IF  ", 0, kEndIf},
        {"End if     ;; the last", 0, kEndIf},
        {"Frobnicate the widgets", compile_error::kUnknownCommand, kErrorLine},
        {"End if now", compile_error::kNothingMayFollow, kErrorLine},
        // A range's value holds one calculation: a separator outside its brackets would give the loop a value more.
        {"For step from ,1 to 20 step 1", compile_error::kPatternMismatch, kErrorLine},
        {"For step from 1 to 20,2 step 1", compile_error::kPatternMismatch, kErrorLine},
    };
    for (const auto& [text, error, command] : cases) {
        CompileContext context;
        EditableCommandLine line;
        const LineError result = parseCommandText(context, text, line);
        EXPECT_EQ(result.number, error) << text;
        EXPECT_EQ(line.command(), command) << text;
        if (error != 0) {
            EXPECT_EQ(asText(line.getParameter(0).bytes), result.message) << text;
        }
    }

    // With keepBadLines the text itself is kept, as a comment, instead of the message. The parse
    // still returns an error, so a caller can tell such a line from a real comment.
    CompileContext keeping{.keepBadLines = true};
    EditableCommandLine line;
    EXPECT_TRUE(parseCommandText(keeping, "Frobnicate the widgets", line));
    EXPECT_EQ(line.command(), kCommentLine);
    EXPECT_EQ(asText(line.getParameter(0).bytes), "Frobnicate the widgets");
}

TEST_F(MethodTexts, AnExternalCommandIsTheLongestNameThatTheRegistryKnows) {
    ExternalsRegistry registry;
    // "DB" is also the start of "DB Connect", so a search that stopped at the first match would
    // give 7 where 8 is expected.
    registry.addCommand({.id = 7, .name = "DB"});
    registry.addCommand({.id = 8, .name = "DB Connect"});
    Service<ExternalsRegistry>::Scope installed{registry};
    MethodScope scope(&library, 0, 0);
    CompileContext context{.scope = scope.itemScope(), .localVariables = &scope.localVariables()};
    const auto callOf = [&](std::string_view text) {
        EditableCommandLine line;
        // A LineError is true when there is an error, so false means that the line parsed.
        EXPECT_FALSE(parseCommandText(context, text, line)) << text;
        EXPECT_EQ(line.command(), kExternalCallLine) << text;
        return line.getCallNumber(scope.itemScope());
    };
    test::LiteralNumbers numbers;
    Service<Evaluator>::Scope evaluating{numbers};
    EXPECT_EQ(callOf("DB Connect (1, 2)"), 8);
    EXPECT_EQ(callOf("db connect(1)"), 8);
    EXPECT_EQ(callOf("DB (1)"), 7);
    EditableCommandLine line;
    // "DB" alone is known, yet the line is not taken as a call of it with "Disconnect" left over;
    // the whole command counts as unknown.
    EXPECT_EQ(parseCommandText(context, "DB Disconnect (1)", line).number, compile_error::kUnknownCommand);
}

TEST_F(MethodTexts, ContinuedAndBlankLinesMakeTheMethodsLines) {
    ClassRef compiled;
    // The "&" joins the first two rows into one "End if". The empty row between the commands
    // becomes a line of its own, while those after the last command are dropped, and a row may end
    // in "\r\n" as well as "\n". Three lines remain.
    const CompileResult result = compileMethodText(library, "End &\n   if\n\n End if\r\n\r\n\n", compiled);
    EXPECT_EQ(result.error, 0) << result.message;
    EXPECT_EQ(commandsOf(compiled), (std::vector<CommandNumber>{kEndIf, 0, kEndIf}));
    library.forgetClass(compiled.number);
}

TEST_F(MethodTexts, TheFirstBadLineIsReportedWithItsPlace) {
    ClassRef compiled;
    const CompileResult result = compileMethodText(library, "End if\n\n   Frobnicate\nEnd if now", compiled);
    EXPECT_EQ(result.error, 1);
    EXPECT_EQ(std::pair(result.line, result.column), std::pair(3, 4));
    EXPECT_EQ(result.message, errorMessage(compile_error::kUnknownCommand));
    ASSERT_NE(compiled.library, nullptr) << "a line error keeps the class";
    // Compiling goes on after the first bad line, so the fourth one is stored too, as an error
    // line of its own.
    EXPECT_EQ(commandsOf(compiled), (std::vector<CommandNumber>{kEndIf, 0, kErrorLine, kErrorLine}));
}

TEST_F(MethodTexts, GivenVariablesAreNamedAndKeptWithTheMethod) {
    DefinitionList locals;
    // The second line uses both variables, so it compiles only if the given one is known along
    // with the one declared in the text.
    locals.setName(1, "given");
    ClassRef compiled;
    const CompileResult result = compileMethodText(library, "Local variable added (Number)\nCalculate given as added",
                                                   compiled, nullptr, &locals);
    EXPECT_EQ(result.error, 0) << result.message;
    MethodList methods(library, compiled.number);
    methods.selectRow(0);
    const DefinitionList kept = methods.localVariables();
    // The given variable keeps its place as number 1, and the declared one is added after it.
    ASSERT_EQ(kept.count(), 2);
    EXPECT_EQ(kept.getName(1).view(), "given");
    EXPECT_EQ(kept.getName(2).view(), "added");
}

TEST_F(MethodTexts, ADeclarationThatTheListCannotKeepIsRefused) {
    DefinitionList full;
    // The list is filled to its limit with v1, v2 and so on. The cases below count on v400 being
    // the last one in it and v401 being one too many.
    for (int n = 1; n <= DefinitionList::kMaxDefinitions; ++n) full.setName(n, "v" + std::to_string(n));
    const std::string longest(CountedString::kMaxCapacity, 'n');
    struct Case {
        std::string text;
        bool compiles;
    };
    // Two limits are tested: a name of exactly kMaxCapacity characters fits and one more does not;
    // a full list takes a new type for a name it has but no new name.
    const Case cases[] = {
        {"Local variable " + longest + " (Number)", true},
        {"Local variable " + longest + "x (Number)", false},
        {"Local variable v400 (Long integer)", true},  // one that the list holds already takes another type
        {"Local variable v401 (Number)", false},
    };
    for (const auto& [text, compiles] : cases) {
        DefinitionList locals = full;
        // Only the long names begin with "n". They get an empty list, so that their length alone
        // decides and not the lack of room.
        if (text.starts_with("Local variable n")) locals = {};
        ClassRef compiled;
        const CompileResult result = compileMethodText(library, text, compiled, nullptr, &locals);
        EXPECT_EQ(result.error == 0, compiles) << text.substr(0, 40) << ": " << result.message;
        // Some of these cases are meant to fail, and a class may or may not be left behind, so the
        // library pointer is checked first.
        if (compiled.library) library.forgetClass(compiled.number);
    }
}

TEST_F(MethodTexts, AMethodHasAtMost120Lines) {
    std::string text;
    for (int n = 0; n < MethodEditBuffer::kSlots; ++n) text += "End if\n";
    ClassRef compiled;
    // The text fills every slot, and the blank rows after it take none, so it still compiles.
    EXPECT_EQ(compileMethodText(library, text + "\n\n", compiled).error, 0);
    library.forgetClass(compiled.number);
    // The text already ends in a newline, so the added one makes a blank row 121 and puts "End if"
    // in row 122. The error is placed at 121, the first row that has no slot.
    const CompileResult result = compileMethodText(library, text + "\nEnd if", compiled);
    EXPECT_EQ(result.error, compile_error::kTooManyLines);
    EXPECT_EQ(result.line, MethodEditBuffer::kSlots + 1) << "a blank line inside the text counts";
    // Unlike an error in a line, too many lines leave no class, so there is nothing to forget
    // here.
    EXPECT_EQ(compiled.library, nullptr);
}

TEST_F(MethodTexts, TheTemplatesListEveryNamedCommandInTheOrderOfTheList) {
    test::require(exportCommandTemplates(Folder(folder.path().string() + "/")));
    // Opened as binary so that no platform turns "\r\n" into "\n"; the loop below checks for the
    // carriage return that getline leaves.
    std::ifstream file(folder / std::string(kCommandTemplateFile), std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    std::vector<std::string> lines;
    for (std::string line; std::getline(content, line);) {
        ASSERT_TRUE(line.ends_with('\r')) << line;
        line.pop_back();
        lines.push_back(line);
    }
    std::vector<std::string> expected;
    for (const int16_t entry : commandOrderList()) {
        if (isLanguageCommand(entry)) expected.push_back(formatCommandTemplate(entry, false));
    }
    EXPECT_EQ(lines, expected);
    ASSERT_FALSE(lines.empty());
    // The search starts at 2 to pass the "!" at index 1. It finds the next one at 11, and the 12
    // characters up to there are the number and the name in capitals.
    EXPECT_EQ(lines.front().substr(0, lines.front().find('!', 2) + 1), "1!CALCULATE!");
    EXPECT_EQ(formatCommandTemplate(kEndIf, false), "27!END IF!End if");
    // With true, the number and the name in capitals are left out and only the syntax remains.
    EXPECT_EQ(formatCommandTemplate(kEndIf, true), "End if");
    EXPECT_EQ(formatCommandTemplate(1, true).find('\x0E'), std::string::npos);
}

TEST_F(MethodTexts, LinesWithEmptyValuesReadBackAsTheyAreShown) {
    const ClassRef owner{&library, 0};
    const MethodScope scope(&library, 0, 0);
    // Two lines are compared by the bytes they store, which a one-line buffer provides.
    const auto codeOf = [](const EditableCommandLine& line) {
        MethodEditBuffer code;
        code.storeLine(1, line);
        return std::vector<uint8_t>(code.codeBytes().begin(), code.codeBytes().end());
    };
    // Fetching with no list or row named, and a loop over a list that shows only its defaults; the last two store
    // what their text names (the defaults, and the empty calculation of "Fetch rows into").
    constexpr size_t kStoredAsShown = 5;
    // The order counts: the first kStoredAsShown commands must give back the same bytes, the rest
    // only the same text. A command added here has to go on the right side of that mark.
    const CommandNumber commands[] = {379, 1801, 1804, 1812, 1814, 171, 377};
    for (size_t n = 0; n < std::size(commands); ++n) {
        // A line built from the number alone has none of its values filled in, and its text must
        // still parse.
        const EditableCommandLine line(commands[n]);
        const std::string text(asText(line.renderText(owner, scope.itemScope(), true).bytes()));
        CompileContext context;
        EditableCommandLine back;
        EXPECT_FALSE(parseCommandText(context, text, back)) << text;
        if (n < kStoredAsShown) {
            EXPECT_EQ(codeOf(back), codeOf(line)) << text;
        }
        EXPECT_EQ(asText(back.renderText(owner, scope.itemScope(), true).bytes()), text);
    }
}

TEST(LanguagePage, ListsTheCommandsAsTheLanguageHasThem) {
    // The page is compared as a whole with the generated text, so a change to the commands that
    // alters it fails here until the page is written again.
    EXPECT_EQ(test::readFile(test::sourcePath("docs/language.md")), languageDocument())
        << "make_language_doc writes the page anew";
}

}  // namespace
}  // namespace pardo
