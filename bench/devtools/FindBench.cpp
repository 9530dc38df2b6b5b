// Library find over 200 classes with 50,000 method lines, searching whole lines for a text that no line holds,
// against a loop that renders the same lines' full texts and searches them.

#include <fmt/format.h>

#include <string>

#include "bench/windows/BenchLibrary.h"
#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/devtools/debugger/TraceLog.h"
#include "runtime/devtools/findreplace/SearchState.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"

namespace {

using namespace pardo;

// 200 classes x 5 methods x 50 lines make the 50,000 lines that the printed label names as plain
// text.
constexpr int kClasses = 200;
constexpr int kMethods = 5;
constexpr int kLines = 50;
constexpr int kTurns = 3;
constexpr int kDeskWidth = 640;
constexpr int kDeskHeight = 480;
constexpr double kAllowedRatio = 1.3;
// No generated line contains this word, so each line has to be searched to its end and no time
// goes into handling hits.
constexpr std::string_view kAbsent = "NOWHERE";

std::string libraryText() {
    std::string text;
    for (int number = 1; number <= kClasses; ++number) {
        text += fmt::format("class 5 Class{}\n    variables\n        Class variable total (Number) = 0\n", number);
        for (int method = 1; method <= kMethods; ++method) {
            text += fmt::format("    method {} {} M{}\n", method, method, method);
            for (int line = 1; line <= kLines; ++line)
                text += fmt::format("        Calculate total as total+{}*\"text {}\"\n", line, line);
        }
    }
    return text;
}

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The search is set up before the clock starts, so only run() is timed. A result other than 1
// prints the message, which shows that the two sides no longer do comparable work.
[[gnu::noinline]] double findAll(Library& library) {
    findreplace::SearchState search;
    search.searchText = kAbsent;
    search.targets[findreplace::SearchState::kMethodLines] = true;
    return secondsOf([&] {
        if (search.run(library, findreplace::SearchState::kFindAll, {}) != 1) fmt::print("a line held the text\n");
    });
}

// The peer loop: it walks the classes, loads each method's code, renders each line in full and
// looks for the same word.
[[gnu::noinline]] double renderAndSearch(Library& library) {
    size_t found = 0;
    const double seconds = secondsOf([&] {
        // Each lookup starts from the number of the class found last, beginning with 0, and the
        // walk ends when nothing comes back.
        for (auto listed = library.findClassOfKind(0, LibraryClassKind::Menu, {}); listed;
             listed = library.findClassOfKind(listed->number, LibraryClassKind::Menu, {})) {
            MethodList methods(library, listed->number);
            for (int index = 0; index < methods.rowCount(); ++index) {
                methods.selectRow(index);
                MethodEditBuffer code;
                methods.readIndexedCode(code, true);
                // The scope is built once for a method and used for all its lines, as it depends
                // only on the class and method numbers.
                const MethodScope scope(&library, listed->number, methods.methodNumber());
                EditableCommandLine line;
                for (int n = 1; n <= code.lastLine(); ++n) {
                    code.loadLine(n, line);
                    const std::string text(
                        asText(line.renderText({&library, listed->number}, scope.itemScope()).bytes()));
                    // Counting the hits and testing the count after the timing keeps the search's
                    // result in use.
                    found += text.find(kAbsent) != std::string::npos ? 1 : 0;
                }
            }
        }
    });
    if (found != 0) fmt::print("a line held the text\n");
    return seconds;
}

}  // namespace

int main() {
    if (!openBenchDesk("find-bench", kDeskWidth, kDeskHeight)) return 1;
    BenchLibrary made("find-bench.lbs", libraryText());
    if (!made.ready()) return 1;
    LibraryFile& library = made.library();
    double ours = 1e9, theirs = 1e9;
    for (int turn = 0; turn < kTurns; ++turn) {
        // Each side keeps its own best of three, so the two times in the ratio may come from
        // different turns.
        ours = std::min(ours, findAll(library));
        theirs = std::min(theirs, renderAndSearch(library));
        // The log is emptied after each turn, so that entries from one search do not pile up into
        // the next.
        traceLog().clear();
    }
    // The library's id is given up while the library still exists; it goes when made leaves scope.
    libraryIds().forget(library);
    fmt::print("{:<72}{:>10}{:>10}{:>8}\n", "", "find (ms)", "loop (ms)", "ratio");
    fmt::print("{:<72}{:>10.1f}{:>10.1f}{:>8.3f}  (at most {:.1f})\n",
               "find all of whole lines, no hit: 200 classes, 50,000 lines", ours * 1000, theirs * 1000, ours / theirs,
               kAllowedRatio);
    return 0;
}
