// The window layout view against hand-written loops on the same raster: a drag of 200 selected items followed over
// 1,000 pointer moves (outlines inverted, never the items repainted), against inverting the same 200 outlines twice
// per move; and an arrow-key nudge of 500 selected fields among 1,500 background items (each stored, its old and
// new places damaged, the damage repainted), against offsetting the same item rows and repainting the same places.

#include <fmt/format.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/windows/BenchLibrary.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace {

using namespace pardo;

constexpr int kWidth = 1280;
constexpr int kHeight = 1000;
constexpr int kDraggedItems = 200;
constexpr int kMoves = 1000;
constexpr int kNudgedFields = 500;
constexpr int kBackgroundItems = 1500;
constexpr int kNudges = 20;
constexpr int kTurns = 5;
// Both limits are only printed with the results; exceeding them does not change the exit code.
constexpr double kAllowedDragRatio = 1.5;
constexpr double kAllowedNudgeRatio = 2.0;

struct Place {
    int left, top, width, height;
};

// Lays items out in rows from (10, 10), with 4 pixels between columns. For 20 columns of width 50
// and a step of 18, item 23 is in column 3 of row 1: left 10 + 3 * 54 = 172, top 28. The step has
// to exceed the height, or rows would overlap.
Place placeOf(int n, int columns, int width, int height, int step) {
    return {10 + (n % columns) * (width + 4), 10 + (n / columns) * step, width, height};
}

std::string classText(std::string_view name, int fields, int boxes) {
    std::string text = fmt::format("class 2 {}\n", name);
    // Fields are written before boxes, so they are items 1 to 500 of the "Nudged" class; the
    // selecting and nudging loops count on that. Both sets start at (10, 10) and lie over each
    // other, so repainting a moved field also involves background items.
    for (int n = 0; n < fields; ++n) {
        const Place p = placeOf(n, 20, 50, 14, 18);
        // The text wants top, left, height, width, while Place holds left, top, width, height.
        text += fmt::format("    item 0 {} {} {} {}\n", p.top, p.left, p.height, p.width);
    }
    for (int n = 0; n < boxes; ++n) {
        const Place p = placeOf(n, 40, 24, 8, 10);
        text += fmt::format("    item 20 {} {} {} {}\n", p.top, p.left, p.height, p.width);
    }
    return text;
}

template <class Work>
double secondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

WindowLayoutView& openView(Library& library, std::string_view name) {
    const ClassNumber number = library.findClass(name, {})->number;
    (void)openWindowLayout(library, number, -1);
    WindowLayoutView& view = *WindowLayoutView::findFor(library, number);
    // The size is fixed and the first paint is done here, so the timed runs start from a view that
    // is already on the screen.
    view.nativeWindow()->moveClient({0, 0, kWidth, kHeight});
    view.paint(view.rect());
    windowManager().updateScreen();
    return view;
}

/// Inverts a rectangle's one-pixel frame as four strips that do not overlap.
void invertFrame(NativeDrawing& drawing, Rect16 r) {
    // Inverting a pixel twice restores it, so a shared corner would drop out of the frame. For a
    // rectangle from (10, 10) to (60, 24), the top and bottom strips take x 10 to 60 on rows 10
    // and 24, and the sides take only rows 11 to 23.
    drawing.invertRect(Rect16::of(r.left, r.top, r.right + 1, r.top + 1));
    drawing.invertRect(Rect16::of(r.left, r.bottom, r.right + 1, r.bottom + 1));
    drawing.invertRect(Rect16::of(r.left, r.top + 1, r.left + 1, r.bottom));
    drawing.invertRect(Rect16::of(r.right, r.top + 1, r.right + 1, r.bottom));
}

[[gnu::noinline]] double dragInView(WindowLayoutView& view) {
    return secondsOf([&] {
        // The point (15, 15) lies in the first item, which covers 10 to 60 across and 10 to 24
        // down. All items are selected by then, so the whole group follows the drag.
        view.trackMouse(MouseStep::Pressed, {15, 15}, KeyCode{}, false);
        // The pointer wanders within 300 by 200 pixels of the start: move 250 gives (265, 65),
        // move 1,000 gives (115, 15). The largest coordinate is 314, well inside int16_t.
        for (int move = 1; move <= kMoves; ++move)
            view.trackMouse(MouseStep::MovedInside, {int16_t(15 + move % 300), int16_t(15 + move % 200)}, KeyCode{},
                            false);
        // Let go where it was pressed, so the drag has no net distance and the next turn finds the
        // items in the same places.
        view.trackMouse(MouseStep::ReleasedInside, {15, 15}, KeyCode{}, false);
        windowManager().updateScreen();
    });
}

// The outlines are worked out with the same placeOf arguments that classText uses for fields. A
// change to the layout there has to be repeated here, or the two sides no longer invert the same
// frames.
[[gnu::noinline]] double dragByHand(WindowLayoutView& view) {
    std::vector<Rect16> outlines;
    for (int n = 0; n < kDraggedItems; ++n) {
        const Place p = placeOf(n, 20, 50, 14, 18);
        outlines.push_back(Rect16::of(p.left, p.top, p.left + p.width, p.top + p.height));
    }
    NativeDrawing& drawing = *view.drawing();
    return secondsOf([&] {
        for (int move = 1; move <= kMoves; ++move) {
            DrawingPass pass(drawing, view.getContentRect());
            // The first pass shows the outlines and the second takes them away again, so each move
            // leaves the raster as it found it.
            for (int twice = 0; twice < 2; ++twice)
                for (Rect16 r : outlines) {
                    // r is a copy, so the offset counts from the original place and does not add
                    // up over the moves.
                    r.offset(move % 300, move % 200);
                    invertFrame(drawing, r);
                }
        }
        windowManager().updateScreen();
    });
}

[[gnu::noinline]] double nudgeInView(WindowLayoutView& view) {
    return secondsOf([&] {
        // Steps alternate right and left, and their number is even, so the fields end where they
        // started. The window is updated after each step; otherwise the damage of several steps
        // could merge into one repaint.
        for (int nudge = 0; nudge < kNudges; ++nudge) {
            (void)view.handleKey(KeyCode::fromKeyNumber(nudge % 2 == 0 ? KeyNumber::Right : KeyNumber::Left));
            view.nativeWindow()->updateNow();
            windowManager().updateScreen();
        }
    });
}

[[gnu::noinline]] double nudgeByHand(WindowLayoutView& view) {
    // Works on the rows of the same class that the view shows, so what the loop stores is also
    // what the repaint draws. Creating the list is not timed.
    ItemList items(view.library(), view.classNumber(), false);
    return secondsOf([&] {
        for (int nudge = 0; nudge < kNudges; ++nudge) {
            const int dx = nudge % 2 == 0 ? 1 : -1;
            for (int item = 1; item <= kNudgedFields; ++item) {
                (void)items.selectItem(item);
                // Taken before the column is changed, since the old place has to be repainted too.
                const Rect16 before = items.itemRectangle();
                items.setItemColumn(item_column::kLeft, before.left + dx);
                // Both places are damaged with a margin of 3 at the left and top and 4 at the
                // right and bottom: a field from 10 to 60 across damages 10 - 3 = 7 to 64.
                for (const Rect16& r : {before, items.itemRectangle()})
                    windowManager().invalidate(view.nativeWindow()->handle(),
                                               ScreenRect{r.left - 3, r.top - 3, r.right + 4, r.bottom + 4});
            }
            view.nativeWindow()->updateNow();
            windowManager().updateScreen();
        }
    });
}

// Keeps the turn with the lowest ratio together with the two times that gave it, so the printed
// ratio always matches the printed times. Ties keep the earlier turn.
struct Best {
    double ratio = 1e9, ours = 0, theirs = 0;
    void take(double o, double d) {
        if (o / d >= ratio) return;
        ratio = o / d;
        ours = o;
        theirs = d;
    }
};

}  // namespace

int main() {
    if (!openBenchDesk("layout-view-bench", kWidth, kHeight)) return 1;
    BenchLibrary made("layout-view-bench.lbs",
                      classText("Dragged", kDraggedItems, 0) + classText("Nudged", kNudgedFields, kBackgroundItems));
    if (!made.ready()) return 1;
    LibraryFile& library = made.library();

    WindowLayoutView& dragged = openView(library, "Dragged");
    dragged.setAllSelected(true);
    Best drag;
    // C++ leaves open which of the two arguments is evaluated first. Either order works, because
    // both functions leave the items and the raster as they found them.
    for (int turn = 0; turn < kTurns; ++turn) drag.take(dragInView(dragged), dragByHand(dragged));
    dragged.nativeWindow()->closeWindow(true);

    WindowLayoutView& nudged = openView(library, "Nudged");
    // Only items 1 to 500 are selected; the 1,500 background items after them must stay still, so
    // setAllSelected would not do here.
    for (int item = 1; item <= kNudgedFields; ++item) {
        ItemList items(library, nudged.classNumber(), false);
        (void)items.selectItem(item);
        items.setSelected(true);
    }
    // Reads through a new ItemList on each call, so it reports the stored position and not one
    // remembered from before the key.
    const auto firstLeft = [&] {
        ItemList items(library, nudged.classNumber(), false);
        (void)items.selectItem(1);
        return items.itemRectangle().left;
    };
    const int before = firstLeft();
    (void)nudged.handleKey(KeyCode::fromKeyNumber(KeyNumber::Right));
    // Proves that the key reaches the selection and moves it by one pixel; without this, a nudge
    // that did nothing would be measured as very fast. The key to the left afterwards puts the
    // fields back before the timing.
    if (firstLeft() != before + 1) {
        fmt::print("the nudge did not move the selection\n");
        return 1;
    }
    (void)nudged.handleKey(KeyCode::fromKeyNumber(KeyNumber::Left));
    Best nudge;
    for (int turn = 0; turn < kTurns; ++turn) nudge.take(nudgeInView(nudged), nudgeByHand(nudged));
    nudged.nativeWindow()->closeWindow(true);

    fmt::print("{:<60}{:>12}{:>12}{:>8}\n", "", "view (ms)", "hand (ms)", "ratio");
    // These are the times of a whole turn in milliseconds: 1,000 moves here, 20 nudges in the next
    // line.
    fmt::print("{:<60}{:>12.1f}{:>12.1f}{:>8.2f}  (at most {:.1f})\n", "1,000 moves of a drag of 200 selected items",
               drag.ours * 1000, drag.theirs * 1000, drag.ratio, kAllowedDragRatio);
    fmt::print("{:<60}{:>12.1f}{:>12.1f}{:>8.2f}  (at most {:.1f})\n",
               "20 arrow-key nudges of 500 fields among 1,500 background items", nudge.ours * 1000, nudge.theirs * 1000,
               nudge.ratio, kAllowedNudgeRatio);
    return 0;
}
