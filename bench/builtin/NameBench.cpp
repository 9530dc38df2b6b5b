// Two walks over the names of a library of 300 file classes of 100 fields each, against a hand-written loop that
// collects the same names from the definition lists, sorts them and compares neighbours: the check that switching
// preference 4 on makes, and the pick list for a one-letter prefix. Each is to take at most 1.5 times as long; the
// ratios are printed after the runs.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/builtin/namechecks/NameChecks.h"
#include "runtime/builtin/picklist/ItemPickList.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/shell/app/LibraryPreferences.h"
#include "tests/support/Files.h"

namespace {

using namespace pardo;

constexpr int kFileClasses = 300;
constexpr int kFieldsEach = 100;

/// The library of both loops, its names already in upper case, so that the check finds nothing to rename.
class NamedLibrary {
public:
    NamedLibrary() {
        (void)library.open((folder / "Names.df1").native(), {}, {.create = true});
        for (int file = 1; file <= kFileClasses; ++file) {
            ClassNumber number = 0;
            (void)library.createClass("FILE" + std::to_string(file), LibraryClassKind::File, number);
            ClassDefinitions definitions(library, number);
            for (int field = 1; field <= kFieldsEach; ++field) {
                (void)definitions.select(field);
                definitions.setName("F" + std::to_string(file) + "_" + std::to_string(field), true);
            }
            definitions.save(true);
            classes.push_back(number);
        }
        (void)library.saveChangedClasses();
        // As when the application opens a library: its file classes become known by name.
        registerFileClasses(library);
        preferences.read(library);
        preferences.set(name_preference::kUniqueFieldNames, 1);
    }

    test::TempDir folder;
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    LibraryPreferences preferences;
    std::vector<ClassNumber> classes;
};

NamedLibrary& namedLibrary() {
    static NamedLibrary named;
    return named;
}

void UpperCaseCheck(benchmark::State& state) {
    NamedLibrary& named = namedLibrary();
    for (auto _ : state) {
        named.preferences.set(name_preference::kUpperCaseNames, 0);
        LibraryNameChecks checks(named.library, named.preferences, true);
        benchmark::DoNotOptimize(checks.switchUpperCaseNames());
    }
    state.SetItemsProcessed(state.iterations() * kFileClasses * kFieldsEach);
}

void HandWrittenLoop(benchmark::State& state) {
    NamedLibrary& named = namedLibrary();
    for (auto _ : state) {
        std::vector<std::string> names;
        for (const ClassNumber number : named.classes) {
            ClassDefinitions definitions(named.library, number);
            for (int field = 1; field <= definitions.count(); ++field) {
                if (!definitions.select(field)) continue;
                std::string name = definitions.getName(true);
                for (char& c : name) c = upperChar(c);
                names.push_back(std::move(name));
            }
        }
        std::ranges::sort(names);
        benchmark::DoNotOptimize(std::ranges::adjacent_find(names));
    }
    state.SetItemsProcessed(state.iterations() * kFileClasses * kFieldsEach);
}

void PickListOfOneLetter(benchmark::State& state) {
    NamedLibrary& named = namedLibrary();
    const ItemScope scope{&named.library};
    for (auto _ : state) {
        const std::vector<PickLine> lines = collectPickLines(scope, "F", false);
        if (lines.size() != static_cast<size_t>(kFileClasses * kFieldsEach))
            state.SkipWithError(fmt::format("{} names", lines.size()).c_str());
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * kFileClasses * kFieldsEach);
}

BENCHMARK(UpperCaseCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(PickListOfOneLetter)->Unit(benchmark::kMillisecond);
BENCHMARK(HandWrittenLoop)->Unit(benchmark::kMillisecond);

/// Shows the runs as usual and keeps the time of each, to compare them once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.iterations > 0) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto loop = reporter.times.find("HandWrittenLoop");
    if (loop == reporter.times.end() || loop->second <= 0) return 0;
    for (const char* walk : {"UpperCaseCheck", "PickListOfOneLetter"})
        if (const auto found = reporter.times.find(walk); found != reporter.times.end())
            fmt::print("{} / HandWrittenLoop: {:.2f} (limit 1.5)\n", walk, found->second / loop->second);
    return 0;
}
