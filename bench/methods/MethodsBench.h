#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

/// The halves of the method engine's benchmark, each of which measures our work against python3 doing the same: the
/// program runs every half that registered itself and prints the figures and the ratio of each.
namespace methods_bench {

struct Figures {
    std::string what;
    double oursSeconds = 0;
    double python3Seconds = 0;
};

void registerHalf(std::string name, std::function<Figures()> run);

/// How python3 is to compile the text: as one program, or each line as an expression.
enum class PythonMode { Program, EachLine };

/// The seconds that python3's compile() takes over the text, `repetitions` times; negative when python3 cannot run.
double python3CompileSeconds(std::string_view text, int repetitions, PythonMode mode);

template <class Work>
double secondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace methods_bench
