/*
 * Builds a line of method text for each language command, compiles it, shows the code as text and
 * compiles that text again; both the bytes and the text must come out the same. mainSamples offers
 * texts for the command's main parameter and filledLine sets them into its syntax pattern. The
 * MethodText fixture does the compiling in a library file of its own. A command passes as soon as
 * one of its samples survives the round trip.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/calculation/MethodCalculationText.h"
#include "runtime/methods/code/CommandLayout.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/compiler/MethodText.h"
#include "runtime/methods/compiler/SyntaxPattern.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/LiteralNumbers.h"

namespace pardo {
namespace {

constexpr TextId kFirstChoice{20461};

/// Texts of each kind of main parameter, tried in turn: the first that the command takes is the one its line holds.
const std::map<int, std::vector<std::string_view>>& mainSamples() {
    // The keys are the mainKind values of the command layouts. Where a sample names a variable or
    // list, it is total or %l, because kDeclarations declares just these two; a sample with
    // another variable needs a declaration there too. A kind with no entry is tried with "abc".
    static const std::map<int, std::vector<std::string_view>> samples = {
        {0, {"abc"}},
        {1, {"total+1"}},
        {2, {"total"}},
        {3, {"total,%l"}},
        {4, {"abc(total,1)", "abc"}},
        {5, {"total(1,2)", "total"}},
        {6, {"total(total)", "total"}},
        {7, {"TITLE=total", "MODAL"}},
        {8, {"5(total,1)"}},
        {9, {"total,1"}},
        {10, {"total,%l"}},
        {11, {"total>1 and total<5", "total>1"}},
        {14, {"abc", "(abc)"}},
        {16, {"hello there"}},
        {21, {"A", "Enter"}},
        {28, {"total+1"}},
        {32, {"select 1 from orders"}},
        {60, {"total,%l"}},
        {61, {"total,%l"}},
        {62, {"(1,10,1)", "1,10,1"}},
        {63, {"abc(1)", "abc"}},
    };
    return samples;
}

std::string firstChoice() {
    std::string choice(resourceText(kFirstChoice));
    // The resource text may end in a number that is no part of the choice: a text like "Name 12"
    // would become "Name". The cast is needed because isdigit is undefined for negative char
    // values.
    while (!choice.empty() && (std::isdigit(static_cast<unsigned char>(choice.back())) || choice.back() == ' ')) {
        choice.pop_back();
    }
    return choice;
}

std::string firstLabel(const CommandLayout& layout) {
    // Options are tried before radio buttons, and the first label found is enough, as the line
    // needs just one. The result is empty for a layout that has neither.
    for (int option = 1; option <= 8; ++option) {
        if (layout.optionLabel(option) > 0) return stripAmpersands(resourceText(TextId{layout.optionLabel(option)}));
    }
    for (int radio = layout_position::kFirstRadio; radio <= layout_position::kLastRadio; ++radio) {
        if (layout.has(radio)) return stripAmpersands(resourceText(TextId{layout.label(radio)}));
    }
    return {};
}

/// A line of the command with every field of its syntax filled.
std::string filledLine(CommandNumber command, std::string_view main) {
    const CommandLayout layout = getCommandLayout(command);
    const SyntaxPattern pattern = buildSyntaxPattern(layout, command);
    std::string text;
    for (const SyntaxPattern::Piece& piece : pattern.pieces) {
        // The blank goes in before the piece is looked at, so a letter that has no case below
        // still adds one.
        if (!text.empty()) text += ' ';
        switch (piece.letter) {
            case 'S': text += piece.text; break;
            case 'F':
                // A declaration needs a name that is not taken, so the command's number is added:
                // command 12 would declare "declared12".
                if (layout.has(layout_position::kDeclaration)) {
                    text += fmt::format("declared{}", command);
                } else {
                    // The field's value kind decides the form: a calculation in square brackets, a
                    // plain name, or the variable total.
                    text += layout.valueKind == value_kind::kInBrackets ? "[total+1]"
                            : layout.valueKind == value_kind::kNameText ? "abc"
                                                                        : "total";
                }
                break;
            case 'G': text += "%l"; break;
            case 'D': text += firstChoice(); break;
            case 'B': text += fmt::format("({})", firstLabel(layout)); break;
            case 'C': text += main; break;
            // Doubled braces stand for single ones in a format string, so "abc" becomes "{abc}".
            case 'E': text += fmt::format("{{{}}}", main); break;
            case 'T': text += "(Long integer)"; break;
            case 'I': text += "= 5"; break;
            case 'K': text += ";; a note"; break;
            default: break;
        }
    }
    return text;
}

/// The lines of method text that every tested line follows: the variables that its fields name.
constexpr std::string_view kDeclarations = "Local variable total (Number)\nLocal variable %l (List)\n";

class MethodText : public test::DataFileTest {
protected:
    MethodText() {
        client.createContext();
        // The library is created at the test's own path, and the methods are compiled into it.
        test::require(library.open(path.native(), {}, {.create = true}));
    }

    /// A method compiled from the text: its code and its text as shown, or what went wrong.
    struct Compiled {
        std::string failure;
        std::vector<uint8_t> code;
        std::string text;
    };

    Compiled compile(std::string_view text) {
        ClassRef compiled;
        const CompileResult result = compileMethodText(library, text, compiled);
        if (result.error != 0) {
            // A failed compile can still leave a class in the library, and then compiled.library
            // is set. It has to be forgotten here, as the caller gets only the message.
            if (compiled.library) library.forgetClass(compiled.number);
            return {result.message.empty() ? fmt::format("error {}", result.error) : result.message};
        }
        MethodList methods(library, compiled.number);
        methods.selectRow(0);
        // The bytes are copied because the result outlives the method list that they are read
        // from.
        Compiled made{{}, std::vector<uint8_t>(methods.codeBytes().begin(), methods.codeBytes().end()), {}};
        MethodScope scope(&library, compiled.number, 0);
        // The variables must be in the scope before any line is rendered, so that the text can
        // show them by name.
        scope.setLocalVariables(methods.localVariables());
        MethodEditBuffer code;
        (void)code.load(methods.codeBytes());
        EditableCommandLine line;
        for (int n = 1; n <= code.lastLine(); ++n) {
            code.loadLine(n, line);
            made.text += asText(line.renderText(compiled, scope.itemScope(), true).bytes());
            made.text += '\n';
        }
        // The class goes once its code and text are copied, so the classes of several hundred
        // commands do not pile up.
        library.forgetClass(compiled.number);
        return made;
    }

    /// Empty when the line compiles to code whose text compiles to the same bytes and shows the same again.
    std::string roundTrip(std::string_view line) {
        const Compiled first = compile(fmt::format("{}{}", kDeclarations, line));
        if (!first.failure.empty()) return first.failure;
        // The shown text already starts with the declarations, since they are lines of the method,
        // so kDeclarations is not put in front again.
        const Compiled second = compile(first.text);
        if (!second.failure.empty()) return fmt::format("shown as \"{}\": {}", first.text, second.failure);
        // Bytes are compared before text, so a difference in what is stored is reported even if
        // both versions read alike.
        if (second.code != first.code) return fmt::format("shown as \"{}\", which stores other bytes", first.text);
        if (second.text != first.text) return fmt::format("shown as \"{}\", then as \"{}\"", first.text, second.text);
        return {};
    }

    test::LiteralNumbers evaluator;
    Service<Evaluator>::Scope evaluating{evaluator};
    // The order matters: the client comes from the server, and the library and the engine services
    // are built on the client. Members are destroyed in reverse, so the server goes last.
    DataFileServer server;
    DataClient& client = server.connect();
    LibraryFile library{client};
    MethodEngineServices services{client};
};

TEST_F(MethodText, EveryCommandRoundTrips) {
    int commands = 0;
    for (const int16_t entry : commandOrderList()) {
        // The order list also holds groups and their markers, which have no syntax to fill.
        if (!isLanguageCommand(entry)) continue;
        ++commands;
        const auto command = static_cast<CommandNumber>(entry);
        const auto& samples = mainSamples();
        const auto kind = samples.find(getCommandLayout(command).mainKind);
        const std::vector<std::string_view> mains =
            kind == samples.end() ? std::vector<std::string_view>{"abc"} : kind->second;
        std::vector<std::string> failures;
        for (const std::string_view main : mains) {
            const std::string text = filledLine(command, main);
            std::string failure = roundTrip(text);
            if (failure.empty()) {
                // One sample that works wipes out the failures of those before it. Only when all
                // samples fail is each reported, with its line and its reason.
                failures.clear();
                break;
            }
            failures.push_back(fmt::format("\"{}\": {}", text, failure));
        }
        // ADD_FAILURE does not end the test, so one run names every command that fails.
        for (const std::string& failure : failures) ADD_FAILURE() << command << " " << failure;
    }
    // Without this floor an empty or shortened order list would pass, as the loop would have
    // little or nothing to check.
    EXPECT_GT(commands, 400);
}

}  // namespace
}  // namespace pardo
