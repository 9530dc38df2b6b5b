// A field's text colour set and read back through a kept notation path to the field of an open window, against the
// same changes made on the field object itself. No painting happens inside either loop.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/desktop/Display.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/livewindows/InstanceWindows.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/notation/NotationService.h"
#include "runtime/notation/live/WindowItems.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/windows/WindowInstance.h"

namespace {

using namespace pardo;

// Times 1,000,000 colour changes on one field of an open window twice, first through a notation
// path and then on the field object. The main function sets up the display, record contexts,
// library and window in turn, then builds the path once and reuses it. Both loops act on the same
// field 1 and read each colour back, so they do matching work. The turn with the lowest ratio is
// the one printed.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kChanges = 1'000'000;
constexpr int kTurns = 3;
// Only printed beside the measured ratio; the exit code does not depend on it.
constexpr double kAllowedRatio = 4.0;
constexpr int16_t kTextColour = 721;
/// Two palette colours, taken in turn so that every change is one.
constexpr int32_t kColours[] = {5, 6};

// Parsed and built into a fresh library by main. The form has a single item, which both loops
// reach as field 1.
const std::string kLibrary =
    "class 2 Form\n"
    "    variables\n"
    "        Class variable cell (Character 20) = \"Some text\"\n"
    "    item 0 10 10 20 100 data cell\n";

template <class Work>
double secondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The changes as a calculation makes them: through the record context, on a reference to the kept path.
[[gnu::noinline]] double throughPath(const ItemRef& colour) {
    // Looked up once, outside the timed work, so that the loop pays only for the set and the get.
    RecordContext& context = currentRecordContext();
    int64_t sum = 0;
    const double seconds = secondsOf([&] {
        for (int i = 0; i < kChanges; ++i) {
            // The lowest bit of i picks the colour: 5 for i = 0, 6 for i = 1, 5 again for i = 2.
            context.setItemValue(colour, Value::ofInt(kColours[i & 1]));
            Value result;
            context.getItemValue(colour, DataType::AsStored, kNoSubtype, result);
            sum += result.getInt();
        }
    });
    // Keeps the sum in use, so that the compiler cannot drop the reads that feed it.
    benchmark::DoNotOptimize(sum);
    return seconds;
}

[[gnu::noinline]] double directly(FieldObject& field) {
    int64_t sum = 0;
    const double seconds = secondsOf([&] {
        for (int i = 0; i < kChanges; ++i) {
            // The field object takes the palette index added to kPaletteColour, whereas the path
            // is given the bare index.
            field.setTextColour(kPaletteColour + kColours[i & 1], true);
            sum += field.attributes().textColour;
        }
    });
    benchmark::DoNotOptimize(sum);
    return seconds;
}

}  // namespace

int main() {
    if (!platform::desktop::Display::open("window-path-bench", "offscreen")) {
        fmt::print("no offscreen display\n");
        return 1;
    }
    windowManager().reset(kWidth, kHeight);
    initDefaultFonts(false);
    registerFieldKinds();
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "window-path-bench.lbs";
    // A file left by an earlier run would get in the way of creating a new one; a missing file is
    // no error here.
    std::filesystem::remove(path);
    startRecordContexts();
    DataClient& client = dataClient();
    LibraryFile library(client);
    MethodEngineServices services(client);
    InstanceWindows windows;
    library_text::LibraryEntry entry;
    // The steps run in this order and stop at the first failure. parse and build report failure by
    // returning true, and build needs the entry that parse filled.
    if (library.open(path.string(), {}, {.create = true}) != DataFileError::None ||
        library_text::parse(kLibrary, entry) || library_text::build(library, entry)) {
        fmt::print("the library cannot be made\n");
        return 1;
    }
    const auto form = library.findClass("Form", {.includeOrdinary = true, .includeAll = true});
    WindowInstance& window = WindowInstance::openInstance(library, form->number, false, false);
    paths::NotationService notation;
    // Declared after the service they install, so both scopes end before it is destroyed.
    const Service<Notation>::Scope notationInstalled{notation};
    const Service<ItemHooks>::Scope hooksInstalled{notation};
    ItemRef colour;
    colour.setObject({}, paths::makeItem<paths::PropertyItem>(
                             paths::makeInstanceFieldItem(windows.of(window), 1, false), kTextColour));
    double best = 1e9, ours = 0, theirs = 0;
    for (int turn = 0; turn < kTurns; ++turn) {
        const double o = throughPath(colour);
        const double d = directly(*window.findField(1));
        // Both times come from the same turn. With ratios of 3.2, 2.9 and 3.0, the second turn's
        // times are printed.
        if (o / d < best) {
            best = o / d;
            ours = o;
            theirs = d;
        }
    }
    fmt::print("{:<52}{:>12}{:>12}{:>8}\n", "", "path (ms)", "direct (ms)", "ratio");
    fmt::print("{:<52}{:>12.1f}{:>12.1f}{:>8.2f}  (at most {:.1f})\n", "notation window path", ours * 1000,
               theirs * 1000, best, kAllowedRatio);
    window.nativeWindow()->closeWindow(true);
    (void)library.close();
    std::filesystem::remove(path);
    stopRecordContexts();
    return 0;
}
