/*
 * Compiles method text into the code of a method in a temporary class. The text is split into
 * logical lines, each is parsed into the slot of the same place, and the code is then stored with
 * its variables. The variable lists grow while lines are parsed and are shared by both passes,
 * which is how a second pass finds names declared further down. A bad line leaves a usable class
 * behind; other errors drop it.
 */
#include "runtime/methods/compiler/MethodText.h"

#include <memory>
#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"

namespace pardo {
namespace {

constexpr TextId kTemporaryMethodName{24016};
constexpr int16_t kLineErrors = 1;
constexpr char kContinuation = '&';

/// One line of the method as the compiler reads it: the joined text and where it began in the whole text.
struct LogicalLine {
    std::string text;
    // Counted from 1; for a joined line it is that of its first part, so an error in a later part
    // is reported there too.
    int sourceLine = 0;
    int column = 1;
};

std::vector<LogicalLine> splitLines(std::string_view text) {
    std::vector<LogicalLine> lines;
    bool continuing = false;
    int sourceLine = 0;
    while (!text.empty()) {
        const size_t end = std::min(text.find_first_of("\r\n"), text.size());
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(end);
        // A carriage return with its line feed is one line end; taken singly they would add an
        // empty line and shift the line numbers.
        if (text.starts_with("\r\n")) {
            text.remove_prefix(2);
        } else if (!text.empty()) {
            text.remove_prefix(1);
        }
        ++sourceLine;
        std::string_view part = trimmed(raw);
        const bool continues = part.ends_with(kContinuation);
        if (continues) part = trimmed(part.substr(0, part.size() - 1));
        if (continuing) {
            lines.back().text.append(" ").append(part);
        } else {
            // Counted from 1: two blanks before the first character give column 3. A blank line
            // has no such character and gets column 1 below.
            const int column = static_cast<int>(raw.find_first_not_of(" \t")) + 1;
            lines.push_back({std::string(part), sourceLine, part.empty() ? 1 : column});
        }
        continuing = continues;
    }
    while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
    return lines;
}

}  // namespace

bool storeCompiledLine(MethodEditBuffer& code, int n, const CommandLine& line) {
    EditableCommandLine stored;
    // Works on a copy, so the caller's line keeps its empty cells; compileMethodInto() passes that
    // full line on to its sink.
    stored.assignLine(line);
    stored.leaveOutEmptyCells();
    return code.storeLine(n, stored);
}

CompileResult compileMethodInto(MethodScope& scope, std::string_view text, MethodEditBuffer& code,
                                CompileContext context, const LineSink& sink) {
    context.scope = scope.itemScope();
    context.localVariables = &scope.localVariables();
    const std::vector<LogicalLine> lines = splitLines(text);
    // Checked after joining, so continued lines count once. Nothing has been stored yet, and the
    // line reported is the first one too many.
    if (lines.size() > static_cast<size_t>(MethodEditBuffer::kSlots)) {
        return {compile_error::kTooManyLines, std::string(resourceText(TextId{compile_error::kTooManyLines})),
                lines[MethodEditBuffer::kSlots].sourceLine, 1};
    }
    CompileResult result;
    const auto pass = [&](bool stopAtError) {
        EditableCommandLine line;
        for (size_t n = 0; n < lines.size(); ++n) {
            const LineError error = parseCommandText(context, lines[n].text, line);
            const int slot = static_cast<int>(n) + 1;
            if (error && result.error == 0) {
                result = {kLineErrors, error.message, lines[n].sourceLine, lines[n].column};
                // Leaves before the slot is stored, so this slot and those behind it keep what the
                // first pass put there.
                if (stopAtError) return;
            }
            // A line that cannot be read is kept as an error line, so that nothing of the text is lost.
            (void)storeCompiledLine(code, slot, line);
            if (!error && sink) sink(slot, line);
        }
    };
    pass(false);
    if (result.error != 0) {
        // The first pass's error is forgotten, since the pass that follows may no longer meet it.
        result = {};
        pass(true);
    }
    code.normalize();
    (void)code.setLocalDefinitions(context.scope, std::make_unique<DefinitionList>(scope.localVariables()), true);
    return result;
}

CompileResult compileMethodText(Library& library, std::string_view text, ClassRef& compiled,
                                const DefinitionList* classVariables, const DefinitionList* localVariables,
                                const LineSink& sink, bool keepBadLines) {
    const std::shared_ptr<RowValue> data = newClassData(LibraryClassKind::Menu);
    data->saveRow();
    compiled = {&library, library.newTemporaryClass(data->packedData())};
    MethodList methods(library, compiled.number);
    DefinitionList ofClass = classVariables ? *classVariables : methods.classVariables();
    // Stored before the first line is parsed, so that the given variables can be found by name
    // from the start.
    methods.storeClassVariables(ofClass, true);
    DefinitionList ofLibrary = readLibraryVariables(library);
    MethodScope scope(&library, compiled.number, 0);
    if (localVariables) scope.setLocalVariables(*localVariables);
    MethodEditBuffer code;
    code.setName(resourceText(kTemporaryMethodName));
    // Later lines find what earlier ones declared: each list is stored as it grows, and the client reads it anew.
    const auto declared = [&](int32_t group) {
        // Local variables need no storing here, as the scope holds their list; for them just the
        // client's copy is dropped.
        if (group == item_group::kClassVariables) methods.storeClassVariables(ofClass, true);
        if (group == item_group::kLibraryVariables) (void)saveLibraryVariables(library, ofLibrary);
        library.client().removeClass(scope.itemScope(), group);
    };
    const CompileResult result = compileMethodInto(scope, text, code,
                                                   {.classVariables = &ofClass,
                                                    .libraryVariables = &ofLibrary,
                                                    .keepBadLines = keepBadLines,
                                                    .declared = declared},
                                                   sink);
    // After a line error the class is kept with its code. After other errors it is forgotten and
    // the reference emptied, by which a caller such as fromComment() sees that there is no class.
    if (result.error != 0 && result.error != kLineErrors) {
        library.forgetClass(compiled.number);
        compiled = {};
        return result;
    }
    methods.selectRow(0);
    const int16_t stored = methods.writeRowCode(code, true);
    // The store's own error replaces a line error found before, and the class is dropped.
    if (stored != 0) {
        library.forgetClass(compiled.number);
        compiled = {};
        return {stored, std::string(resourceText(TextId{stored}))};
    }
    methods.storeClassVariables(ofClass, true);
    if (ofLibrary.isChanged()) (void)saveLibraryVariables(library, ofLibrary);
    return result;
}

}  // namespace pardo
