// Compiling a method text of 120 lines of assignments, conditions, loops and function calls, 1,000 times, against
// python3 compiling the same program as many times.

#include <fmt/format.h>

#include "MethodsBench.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/file/DataFileServer.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/compiler/MethodText.h"
#include "tests/support/Files.h"

namespace {

using namespace pardo;

// Compiles one generated method text over and over into a temporary library, and has python3
// compile its counterpart as often. The text is built once, before the timing, and so are the
// server, client and library. Each round drops the class it compiled, and errors are gathered up
// for the printed line.
constexpr int kRepetitions = 1000;
// With 3 declarations and 9 lines a block, 13 blocks give 3 + 13 * 9 = 120 lines, the figure in
// the printed text. Change them together.
constexpr int kBlocks = 13;

/// The same program in both languages: three declarations, then blocks of nine lines.
struct Program {
    std::string method;
    std::string python;
};

Program program() {
    Program made{
        "Local variable total (Number) = 0\nLocal variable i (Long integer) = 0\n"
        "Local variable name (Character) = \"method\"\n",
        "total = 0\ni = 0\nname = \"method\"\n"};
    for (int k = 0; k < kBlocks; ++k) {
        // Only the added number differs between blocks, from 0 in the first to 12 in the last.
        made.method += fmt::format(
            "Calculate total as total + i * 2 + {0}\n"
            "If total > 100\n"
            "Calculate total as total - abs(i - 50)\n"
            "Else\n"
            "Calculate name as upp(mid(name, 1, 3))\n"
            "End if\n"
            "While i < 10\n"
            "Calculate i as i + 1\n"
            "End while\n",
            k);
        made.python += fmt::format(
            "total = total + i * 2 + {0}\n"
            "if total > 100:\n"
            "    total = total - abs(i - 50)\n"
            "else:\n"
            "    name = name[0:3].upper()\n"
            "while i < 10:\n"
            "    i = i + 1\n"
            "total = len(name) + max(i, 3)\n",
            k);
    }
    return made;
}

methods_bench::Figures compileMethods() {
    const Program text = program();
    test::TempDir folder;
    DataFileServer server;
    DataClient& client = server.connect();
    LibraryFile library(client);
    MethodEngineServices services(client);
    if (library.open((folder / "bench.lbs").string(), {}, {.create = true}) != DataFileError::None) return {};
    int16_t failed = 0;
    const double ours = methods_bench::secondsOf([&] {
        for (int n = 0; n < kRepetitions; ++n) {
            ClassRef compiled;
            // The errors are combined with |=, so one failed round still shows after later rounds
            // succeed.
            failed |= compileMethodText(library, text.method, compiled).error;
            // Without this, compiled classes could pile up in the library from round to round.
            if (compiled.library) library.forgetClass(compiled.number);
        }
    });
    const std::string what =
        fmt::format("a method of 120 lines compiled {} times{}", kRepetitions, failed != 0 ? " (with errors)" : "");
    return {what, ours,
            methods_bench::python3CompileSeconds(text.python, kRepetitions, methods_bench::PythonMode::Program)};
}

// Arguments are matched as prefixes, so \"methods\" also picks the half named \"methods run\".
const bool kRegistered = (methods_bench::registerHalf("methods", compileMethods), true);

}  // namespace
