// Opening a window class of 200 entry fields (the field factory, the layout and the first off-screen paint) against
// drawing the same frames and texts straight onto the raster of an open window. The class keeps the default window
// size, so both draw the fields that the window shows.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/windows/BenchLibrary.h"
#include "platform/desktop/Display.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/windows/WindowInstance.h"

namespace {

using namespace pardo;

// A library text describing the field grid is built into a temporary library, and its window class
// is then opened, painted and closed repeatedly. The rival opens one window and draws the same
// grid on it by hand. Both take positions from the same function, so they cover the same places.
// Each turn times the two back to back, and the turn with the lowest ratio is reported.
constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kFields = 200;
constexpr int kColumns = 8;
constexpr int kFieldWidth = 110;
constexpr int kFieldHeight = 20;
constexpr int kRowStep = 26;
constexpr int kOpens = 50;
constexpr int kTurns = 5;
constexpr double kAllowedRatio = 2.0;

ScreenRect fieldRect(int n) {
    // Fields fill row by row: n = 9 falls in column 1 of row 1, giving left 10 + 120 = 130 and top
    // 10 + 26 = 36.
    const int left = 10 + (n % kColumns) * (kFieldWidth + 10), top = 10 + (n / kColumns) * kRowStep;
    return {left, top, left + kFieldWidth, top + kFieldHeight};
}

std::string libraryText() {
    std::string text = "class 2 Wide\n    variables\n        Class variable cell (Character 20) = \"Some text\"\n";
    text += fmt::format("    method 0 0\n        Calculate cell as \"Some text\"\n");
    for (int n = 0; n < kFields; ++n) {
        const ScreenRect r = fieldRect(n);
        // The text wants top, left, height, width, unlike ScreenRect's left, top, right, bottom;
        // field 9 becomes `36 130 20 110`. Each field shows the same variable, `cell`.
        text += fmt::format("    item 0 {} {} {} {} data cell\n", r.top, r.left, r.height(), r.width());
    }
    return text;
}

template <class Work>
double secondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

[[gnu::noinline]] double openWindows(Library& library, ClassNumber number) {
    return secondsOf([&] {
        for (int i = 0; i < kOpens; ++i) {
            // Opening and closing are both on the clock, and each window is closed before the next
            // one opens.
            WindowInstance& window = WindowInstance::openInstance(library, number, false, false);
            window.paint(window.rect());
            windowManager().updateScreen();
            window.nativeWindow()->closeWindow(true);
        }
    });
}

[[gnu::noinline]] double drawDirectly(Library& library, ClassNumber number) {
    // Opened before the timer starts, so only the drawing is measured.
    WindowInstance& window = WindowInstance::openInstance(library, number, false, false);
    NativeDrawing& drawing = *window.drawing();
    // This reference and `drawing` come from the window, so neither may be used after closeWindow.
    const FontSpec& font = window.attributes().font;
    const double seconds = secondsOf([&] {
        for (int i = 0; i < kOpens; ++i) {
            drawing.beginDraw(rect16(window.rect()));
            drawing.fillBackground(rect16(window.rect()));
            for (int n = 0; n < kFields; ++n) {
                const ScreenRect r = fieldRect(n);
                // Without this the direct side would draw fields outside the window and lose time
                // on work that the other side is spared.
                if (!r.intersects(window.rect())) continue;  // what the window shows, as its own paint
                drawing.drawRectangle(rect16(r), kBlackColour, PenSpec{}, 0);
                drawing.drawText(r.left + 3, r.top + 3, "Some text", font, 0, kBlackColour);
            }
            drawing.endDraw();
            // Called once per pass as in openWindows, so both sides carry the cost of updating the
            // screen.
            windowManager().updateScreen();
        }
    });
    window.nativeWindow()->closeWindow(true);
    return seconds;
}

}  // namespace

int main() {
    // The display, fonts and field kinds have to be in place before a window of the class is
    // opened.
    if (!openBenchDesk("window-open-bench", kWidth, kHeight)) return 1;
    // Owns the library that `library` refers to, and removes its file when main returns.
    BenchLibrary made("window-open-bench.lbs", libraryText());
    if (!made.ready()) return 1;
    LibraryFile& library = made.library();
    const auto wide = library.findClass("Wide", {.includeOrdinary = true, .includeAll = true});
    double best = 1e9, ours = 0, theirs = 0;
    for (int turn = 0; turn < kTurns; ++turn) {
        const double o = openWindows(library, wide->number);
        const double d = drawDirectly(library, wide->number);
        // Both times are kept from the same turn, so the printed ratio matches them: 90 ms against
        // 50 ms gives 1.8 and replaces an earlier 2.1. Starting at 1e9 lets the first turn in.
        if (o / d < best) {
            best = o / d;
            ours = o;
            theirs = d;
        }
    }
    fmt::print("{:<52}{:>12}{:>12}{:>8}\n", "", "open (ms)", "direct (ms)", "ratio");
    // Seconds become milliseconds here, for all 50 passes together. The limit is only printed
    // beside the ratio; the exit code does not depend on it.
    fmt::print("{:<52}{:>12.1f}{:>12.1f}{:>8.2f}  (at most {:.1f})\n",
               "window of 200 entry fields opened and painted x50", ours * 1000, theirs * 1000, best, kAllowedRatio);
    return 0;
}
