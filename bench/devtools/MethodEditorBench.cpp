// The method editor stepping through 500 methods of 120 lines (each selected, stored unchanged, its line list filled
// and its first line's parameters shown) against decoding the same lines and rendering their short texts into
// strings; and text mode filled for a 120-line method against rendering the same full texts.

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/windows/BenchLibrary.h"
#include "platform/desktop/Display.h"
#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/programs/pardolib/LibraryText.h"

namespace {

using namespace pardo;

// Stepping covers 500 x 120 = 60,000 lines a turn, and the text comparison 200 x 120 = 24,000. The
// printed labels repeat these counts as plain text.
constexpr int kMethods = 500;
constexpr int kLines = 120;
constexpr int kTextFills = 200;
constexpr int kTurns = 3;
constexpr int kDeskWidth = 1280;
constexpr int kDeskHeight = 1024;
constexpr double kAllowedSteppingRatio = 2.0;
constexpr double kAllowedTextRatio = 1.5;

// Line n adds n, so the lines of a method differ from each other while all methods hold the same
// 120. Methods are numbered from 1, the way the editor selects them.
std::string libraryText() {
    std::string text = "class 2 Big\n    variables\n        Class variable total (Number) = 0\n";
    for (int method = 1; method <= kMethods; ++method) {
        text += fmt::format("    method {} {} Method{}\n", method, method, method);
        for (int line = 1; line <= kLines; ++line) text += fmt::format("        Calculate total as total+{}\n", line);
    }
    return text;
}

template <class Work>
double secondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

[[gnu::noinline]] double stepEditor(MethodEditorWindow& editor) {
    return secondsOf([&] {
        for (int method = 1; method <= kMethods; ++method) editor.selectMethod(method, 1);
    });
}

// The peer of both measurements. With full false, it renders the short texts of rows 1 to methods.
// With full true, it stays on row 1, and methods is just a repeat count: 200 means the first
// method's full texts 200 times.
[[gnu::noinline]] double renderLines(Library& library, ClassNumber number, bool full, int methods) {
    // The strings are made before the timing and reused for each method. Line n goes into slot n -
    // 1, so no method rendered here may have more than kLines lines.
    std::vector<std::string> texts(kLines);
    return secondsOf([&] {
        MethodList list(library, number);
        MethodEditBuffer code;
        EditableCommandLine line;
        for (int method = 1; method <= methods; ++method) {
            list.selectRow(full ? 1 : method);
            list.readIndexedCode(code, true);
            MethodScope scope(&library, number, static_cast<int32_t>(code.number()));
            // Local variables are added only where the method has a list of them; the pointer is
            // null otherwise.
            if (const DefinitionList* locals = code.localDefinitions()) scope.setLocalVariables(*locals);
            for (int n = 1; n <= code.lastLine(); ++n) {
                code.loadLine(n, line);
                texts[static_cast<size_t>(n - 1)] =
                    full ? std::string(asText(line.renderText({&library, number}, scope.itemScope()).bytes()))
                         : std::string(line.renderTextShort({&library, number}, scope.itemScope()).view());
            }
        }
    });
}

// The method is selected before the clock starts, so only the 200 fills are timed. The caller has
// to switch text mode on first.
[[gnu::noinline]] double fillText(MethodEditorWindow& editor) {
    editor.selectMethod(1, 1);
    return secondsOf([&] {
        for (int n = 0; n < kTextFills; ++n) editor.fillTextField();
    });
}

// Keeps the pair with the lowest ratio, so both times come from the same turn. After 3 s against 2
// s (1.5), a turn of 4 s against 3.2 s (1.25) replaces it, though both its times are longer. The
// starting ratio of 1e9 lets the first turn in.
struct Best {
    double ratio = 1e9, ours = 0, theirs = 0;
    void take(double o, double t) {
        if (o / t < ratio) {
            ratio = o / t;
            ours = o;
            theirs = t;
        }
    }
};

}  // namespace

int main() {
    if (!openBenchDesk("method-editor-bench", kDeskWidth, kDeskHeight)) return 1;
    ControlFieldFactory fields;
    // The factory is registered before the editor opens. Being declared after the factory, the
    // registration ends before the factory is destroyed.
    Service<FieldFactory>::Scope fieldsScope(fields);
    BenchLibrary made("method-editor-bench.lbs", libraryText());
    if (!made.ready()) return 1;
    LibraryFile& library = made.library();
    const ClassNumber big = library.findClass("Big", {})->number;
    if (openMethodEditor(library, big, 1) != 0) {
        fmt::print("the editor cannot be opened\n");
        return 1;
    }
    // The pointer is followed without a test, which relies on openMethodEditor() having returned 0
    // just above.
    MethodEditorWindow& editor = *MethodEditorWindow::findFor(library, big);
    editor.selectMethod(kMethods, 1);
    // Checks the last method's length before anything is measured. A library that loaded
    // incompletely would otherwise give a good ratio for too little work.
    if (editor.edited().buffer().lastLine() != kLines) {
        fmt::print("method {} has {} lines, not {}\n", kMethods, editor.edited().buffer().lastLine(), kLines);
        return 1;
    }
    Best stepping, text;
    for (int turn = 0; turn < kTurns; ++turn) {
        stepping.take(stepEditor(editor), renderLines(library, big, false, kMethods));
        // Text mode is on for the fills alone. It is switched off again so that the next turn's
        // stepping fills the line list, as the first one did.
        editor.setTextMode(true);
        text.take(fillText(editor), renderLines(library, big, true, kTextFills));
        editor.setTextMode(false);
    }
    fmt::print("{:<58}{:>12}{:>12}{:>8}\n", "", "editor (ms)", "render (ms)", "ratio");
    fmt::print("{:<58}{:>12.1f}{:>12.1f}{:>8.2f}  (at most {:.1f})\n",
               "500 methods of 120 lines stepped through in the editor", stepping.ours * 1000, stepping.theirs * 1000,
               stepping.ratio, kAllowedSteppingRatio);
    fmt::print("{:<58}{:>12.1f}{:>12.1f}{:>8.2f}  (at most {:.1f})\n", "text mode filled for 120 lines x200",
               text.ours * 1000, text.theirs * 1000, text.ratio, kAllowedTextRatio);
    BuiltInWindow::closeWindowsOf(library);  // the editor goes before its library
    return 0;
}
