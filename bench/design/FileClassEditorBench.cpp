// Opening the file-class editor on a class of 400 fields and 40 indexes (the lists filled, the name column measured
// and the first off-screen paint) against a hand-written loop that builds the same line texts from the class's
// definitions and draws the lines that show in the same two lists.

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/windows/BenchLibrary.h"
#include "runtime/design/classes/fileclass/FileClassEditor.h"
#include "runtime/design/classes/fileclass/FileClassLines.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace {

using namespace pardo;

constexpr int kFields = 400;
constexpr int kIndexed = 40;
constexpr int kOpens = 20;
constexpr int kTurns = 5;
constexpr int kDeskWidth = 1280;
constexpr int kDeskHeight = 1024;
constexpr int kTextInset = 2;
// Only printed beside the result: a higher ratio does not change the exit code.
constexpr double kAllowedRatio = 1.5;

// Fields are numbered from 1 and the first 40 are marked as indexed, so f40 has the mark and f41
// does not. main checks that the class really ends up with 40 indexes.
std::string libraryText() {
    std::string text = "class 1 Wide\n";
    for (int n = 1; n <= kFields; ++n)
        text += fmt::format("    field f{} (Character 20){}\n", n, n <= kIndexed ? " indexed" : "");
    return text;
}

template <class Work>
double secondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Opening gives nothing back here, so the editor is looked up afterwards by library and class.
// main tests the result for null once; the timed functions then rely on it.
FileClassEditor* openEditor(Library& library, ClassNumber number) {
    openFileClassEditor(library, number, 1);
    return FileClassEditor::findFor(library, number);
}

[[gnu::noinline]] double openEditors(Library& library, ClassNumber number) {
    return secondsOf([&] {
        // Closing is part of the timed round, so each round starts with no editor open on the
        // class and pays for the full opening.
        for (int i = 0; i < kOpens; ++i) {
            FileClassEditor* editor = openEditor(library, number);
            editor->paint(editor->rect());
            windowManager().updateScreen();
            editor->nativeWindow()->closeWindow(true);
        }
    });
}

/// Draws the lines that the list shows, each column at its stop.
void drawLines(NativeDrawing& drawing, DefinitionLinesField& list, const std::vector<std::string>& lines) {
    const ScreenRect area = list.visibleRect();
    const FontSpec& font = list.attributes().font;
    const int height = list.lineHeight();
    // Counts only lines that fit whole: an area 205 high with lines of 20 gives 10, and the 5 left
    // over show nothing. A list with fewer lines than that is drawn to its end.
    const int shown = std::min<int>(static_cast<int>(lines.size()), area.height() / height);
    for (int n = 0; n < shown; ++n) {
        const std::vector<std::string_view> columns = tabColumns(lines[static_cast<size_t>(n)]);
        for (size_t column = 0; column < columns.size(); ++column)
            drawing.drawText(area.left + list.columnStop(column), area.top + n * height + kTextInset, columns[column],
                             font, 0, kBlackColour);
    }
}

[[gnu::noinline]] double buildAndDraw(Library& library, ClassNumber number) {
    // One editor stays open for the whole measurement to lend its lists' geometry, font and
    // drawing. Opening it lies outside the timed part.
    FileClassEditor& editor = *openEditor(library, number);
    auto& fields = dynamic_cast<DefinitionLinesField&>(*editor.findChild(file_class_control::kFieldList, true));
    auto& indexes = dynamic_cast<DefinitionLinesField&>(*editor.findChild(file_class_control::kIndexList, true));
    NativeDrawing& drawing = *editor.drawing();
    std::vector<std::string> fieldLines(kFields);
    std::vector<std::string> indexLines(kIndexed);
    const double seconds = secondsOf([&] {
        for (int i = 0; i < kOpens; ++i) {
            // Made anew in each round, as the loop's counterpart to opening the class again. All
            // 440 line texts are built although drawLines shows only those that fit.
            ClassDefinitions definitions(library, number);
            for (int n = 1; n <= kFields; ++n) {
                (void)definitions.select(n);
                // The line is built from the definition that select has just made current, so the
                // two calls belong together. Fields count from 1 and the vector from 0, hence n -
                // 1.
                fieldLines[static_cast<size_t>(n - 1)] = file_class_lines::fieldLine(definitions, &library);
            }
            for (int n = 1; n <= kIndexed; ++n)
                indexLines[static_cast<size_t>(n - 1)] = file_class_lines::indexLine(definitions, n);
            drawing.beginDraw(rect16(editor.rect()));
            // Filled before the text, so that a round does not draw over the lines of the one
            // before.
            drawing.fillBackground(rect16(editor.rect()));
            drawLines(drawing, fields, fieldLines);
            drawLines(drawing, indexes, indexLines);
            drawing.endDraw();
            windowManager().updateScreen();
        }
    });
    // Done after timing, and last, because the list and drawing references belong to this editor.
    // It also leaves the class without an open editor for the next turn of openEditors.
    editor.nativeWindow()->closeWindow(true);
    return seconds;
}

}  // namespace

int main() {
    if (!openBenchDesk("file-class-editor-bench", kDeskWidth, kDeskHeight)) return 1;
    ControlFieldFactory fields;
    // Registers the factory before any editor is opened. The factory is declared first, so it is
    // destroyed only after its registration has ended.
    Service<FieldFactory>::Scope fieldsScope(fields);
    BenchLibrary made("file-class-editor-bench.lbs", libraryText());
    if (!made.ready()) return 1;
    LibraryFile& library = made.library();
    const ClassNumber wide = library.findClass("Wide", {})->number;
    // Guards against measuring the wrong thing: if the " indexed" marks were not understood, the
    // count would differ from 40. The second half opens an editor, so one opening has already
    // happened before the timing starts.
    if (ClassDefinitions(library, wide).indexCount() != kIndexed || !openEditor(library, wide)) {
        fmt::print("the class or its editor is not as it should be\n");
        return 1;
    }
    FileClassEditor::findFor(library, wide)->nativeWindow()->closeWindow(true);
    // Starts above any realistic ratio, so the first turn is taken. The two times are kept from
    // the turn with the lowest ratio: of 30 / 25 = 1.2 and 28 / 20 = 1.4 the first is printed,
    // although 28 is the shorter editor time.
    double best = 1e9, ours = 0, theirs = 0;
    for (int turn = 0; turn < kTurns; ++turn) {
        const double o = openEditors(library, wide);
        const double t = buildAndDraw(library, wide);
        if (o / t < best) {
            best = o / t;
            ours = o;
            theirs = t;
        }
    }
    fmt::print("{:<58}{:>12}{:>12}{:>8}\n", "", "editor (ms)", "loop (ms)", "ratio");
    // The times are for all 20 openings of a turn together, turned from seconds into milliseconds.
    fmt::print("{:<58}{:>12.1f}{:>12.1f}{:>8.2f}  (at most {:.1f})\n",
               "file-class editor of 400 fields and 40 indexes opened x20", ours * 1000, theirs * 1000, best,
               kAllowedRatio);
    return 0;
}
