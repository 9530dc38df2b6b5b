// The method engine against python3: compiling method text against compile() of the same program, and tokenising and
// showing calculations against compile() of each expression. Each of ours is to take at most python3's time.

#include "MethodsBench.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

#include "tests/support/Files.h"

namespace methods_bench {
namespace {

struct Half {
    std::string name;
    std::function<Figures()> run;
};

std::vector<Half>& halves() {
    static std::vector<Half> registered;
    return registered;
}

/// Reads the text from a file, so that nothing of it has to be quoted, and prints the seconds of the compiles.
constexpr std::string_view kPythonTimer = R"(import sys, time
text = open(sys.argv[1]).read()
repetitions = int(sys.argv[2])
units = text.splitlines() if sys.argv[3] == "lines" else [text]
mode = "eval" if sys.argv[3] == "lines" else "exec"
start = time.perf_counter()
for _ in range(repetitions):
    for unit in units:
        compile(unit, "bench", mode)
print(time.perf_counter() - start)
)";

}  // namespace

void registerHalf(std::string name, std::function<Figures()> run) {
    halves().push_back({std::move(name), std::move(run)});
}

double python3CompileSeconds(std::string_view text, int repetitions, PythonMode mode) {
    test::TempDir folder;
    const auto source = folder / "source.txt";
    const auto timer = folder / "timer.py";
    std::ofstream(source, std::ios::binary) << text;
    std::ofstream(timer, std::ios::binary) << kPythonTimer;
    const std::string command = fmt::format("/usr/bin/python3 -B {} {} {} {}", timer.string(), source.string(),
                                            repetitions, mode == PythonMode::EachLine ? "lines" : "program");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    double seconds = -1;
    if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
    return pclose(pipe) == 0 ? seconds : -1;
}

}  // namespace methods_bench

/// Runs every half, or only those whose names start with one of the arguments.
int main(int argc, char** argv) {
    const std::vector<std::string_view> chosen(argv + 1, argv + argc);
    for (const auto& half : methods_bench::halves()) {
        if (!chosen.empty() && std::ranges::none_of(chosen, [&](std::string_view name) {
                return std::string_view(half.name).starts_with(name);
            }))
            continue;
        const methods_bench::Figures figures = half.run();
        if (figures.python3Seconds <= 0) {
            fmt::print("{}: {}: ours {:.3f} s; python3 could not be run\n", half.name, figures.what,
                       figures.oursSeconds);
            continue;
        }
        fmt::print("{}: {}: ours {:.3f} s, python3 {:.3f} s, ratio {:.2f}\n", half.name, figures.what,
                   figures.oursSeconds, figures.python3Seconds, figures.oursSeconds / figures.python3Seconds);
    }
    return 0;
}
