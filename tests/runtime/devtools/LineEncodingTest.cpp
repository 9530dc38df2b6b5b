#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "EditorFixture.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/compiler/CommandText.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

using namespace editor_control;

/// A line as the library text writes it, and how a user types it in the editor: the command's name typed ahead, then
/// the texts of the parameter controls, each left with Tab. No name stands for an empty line.
struct TypedLine {
    std::string_view text;
    std::string_view command;
    std::vector<std::pair<int32_t, std::string_view>> controls;
};

const std::vector<TypedLine>& typedLines() {
    static const std::vector<TypedLine> lines = {
        {"Calculate total as total*3", "Calculate", {{kFirstValue, "total"}, {kCalculation, "total*3"}}},
        {"# a note", "Comment", {{kCalculation, "a note"}}},
        {"", "", {}},
        {"OK message {Total is [total]} ;; shown",
         "OK message",
         {{kCalculation, "Total is [total]"}, {kComment, "shown"}}},
        {"Calculate total as 1+ &\n            2", "Calculate", {{kFirstValue, "total"}, {kCalculation, "1+2"}}},
        {"If total>2", "If", {{kCalculation, "total>2"}}},
        {"Quit method", "Quit method", {}},
        {"End if", "End if", {}},
        {"Do method Typed", "Do method", {{kCalculation, "Typed"}}},
    };
    return lines;
}

std::string libraryText() {
    std::string text = "class 5 Lines\n    variables\n        Class variable total (Number) = 0\n";
    text += "    method 1 1 Built\n";
    for (const TypedLine& line : typedLines()) text += fmt::format("        {}\n", line.text);
    text += "    method 2 2 Typed\n";
    return text;
}

class LineEncoding : public editor_test::EditorFixture {
protected:
    LineEncoding() { addClasses(libraryText()); }

    /// The stored bytes of a line of the editor's current method, in hexadecimal.
    static std::string storedBytes(MethodEditorWindow& editor, int line) {
        const MethodEditBuffer& buffer = editor.edited().buffer();
        const size_t offset = buffer.lineOffset(line);
        const std::optional<LineHeader> header = readLineHeader(buffer.codeBytes(), offset);
        if (!header) return "none";
        std::string hex;
        for (const uint8_t byte : buffer.codeBytes().subspan(offset, header->size)) hex += fmt::format("{:02x}", byte);
        return hex;
    }
    /// Types the line into the first line of the method, or into a line inserted after the current one.
    void type(MethodEditorWindow& editor, int line, const TypedLine& typed) {
        if (line == 1)
            clickLine(editor, kLineList, line);
        else
            EXPECT_TRUE(editor.runCommand(editor_command::kInsertAfter));
        if (typed.command.empty()) return;
        ASSERT_TRUE(editor.typeAheadCommand(typed.command)) << typed.command;
        // Type-ahead stops at the first command of the name; a click picks the command of that very name.
        ListField& commands = field(editor, kCommandList);
        for (int32_t n = 1; n <= commands.lineCount(); ++n)
            if (trimmed(commands.lineText(n)) == typed.command) clickLine(editor, kCommandList, n);
        for (const auto& [control, text] : typed.controls) {
            editor.findChild(control, false)->setText(text, false);
            tell(editor, {.category = 0, .eventNumber = WindowAction::kLeftForwardsCode, .item = control});
        }
    }
    std::vector<std::string> builtBytes(MethodEditorWindow& editor) {
        editor.selectMethod(1, 1, 0);
        std::vector<std::string> bytes;
        for (int line = 1; line <= static_cast<int>(typedLines().size()); ++line)
            bytes.push_back(storedBytes(editor, line));
        return bytes;
    }
    /// The lines that `pardolib dump` writes for a method of the saved library, up to the next method or class.
    std::string dumpedMethod(std::string_view heading) {
        closeAll();
        EXPECT_EQ(library.close(), DataFileError::None);
        const test::Outcome dumped = test::run({{test::installedPath("pardolib").string(), "dump", file.string()}});
        EXPECT_EQ(dumped.exitCode, 0) << dumped.errors;
        const size_t start = dumped.output.find(heading);
        if (start == std::string::npos) return dumped.output;
        const size_t body = dumped.output.find('\n', start) + 1;
        const size_t end = std::min(dumped.output.find("    method", body), dumped.output.find("class ", body));
        return dumped.output.substr(body, end - body);
    }
};

TEST_F(LineEncoding, ALineTypedInTheEditorStoresTheBytesThatItsTextCompilesTo) {
    MethodEditorWindow* editor = openEditor("Lines", 1);
    ASSERT_NE(editor, nullptr);
    const std::vector<std::string> built = builtBytes(*editor);
    editor->selectMethod(2, 1, 0);
    for (size_t n = 0; n < typedLines().size(); ++n) type(*editor, static_cast<int>(n) + 1, typedLines()[n]);
    for (size_t n = 0; n < typedLines().size(); ++n)
        EXPECT_EQ(storedBytes(*editor, static_cast<int>(n) + 1), built[n]) << typedLines()[n].text;

    EXPECT_TRUE(editor->runCommand(editor_command::kSave));
    const std::string typed = dumpedMethod("method 2 2 Typed");
    EXPECT_EQ(typed,
              "        Calculate total as total*3\n"
              "        # a note\n"
              "\n"
              "        OK message {Total is [total]}     ;; shown\n"
              "        Calculate total as 1+2\n"
              "        If total>2\n"
              "            Quit method\n"
              "        End if\n"
              "        Do method Typed {Typed}\n");
}

TEST_F(LineEncoding, ALineInTheLongerFormOfEarlierEditorsReadsBackAndIsStoredShortOnceEdited) {
    MethodEditorWindow* editor = openEditor("Lines", 1);
    ASSERT_NE(editor, nullptr);
    const std::string compiled = builtBytes(*editor).front();
    // The earlier editors wrote the options and the comment of every line they stored, also when they held nothing.
    EditableCommandLine longer;
    editor->edited().buffer().loadLine(1, longer);
    longer.clearOption(1);
    longer.setParameterBytes(kCommentParameter, {});
    ASSERT_GT(longer.encodedSize(), compiled.size() / 2);
    (void)editor->edited().buffer().storeLine(1, longer);
    editor->redrawLines(1, 1, 0);
    EXPECT_EQ(shownLine(*editor, 1), "Calculate total as total*3");

    clickLine(*editor, kLineList, 1);
    tell(*editor, {.category = 0, .eventNumber = WindowAction::kLeftForwardsCode, .item = kCalculation});
    EXPECT_EQ(storedBytes(*editor, 1), compiled);
}

}  // namespace
}  // namespace pardo
