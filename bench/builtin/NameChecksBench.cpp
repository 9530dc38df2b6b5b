// The check that switching preference 4 on makes, over a library of 300 file classes of 100 fields each, against a
// hand-written loop that collects the same names from the definition lists, sorts them and compares neighbours. The
// check is to take at most 1.5 times as long.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/builtin/namechecks/NameChecks.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/library/definitions/ClassDefinitions.h"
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

BENCHMARK(UpperCaseCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(HandWrittenLoop)->Unit(benchmark::kMillisecond);

}  // namespace
