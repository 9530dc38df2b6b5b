// Converting an older library of 1,000 file classes of some 30 kilobytes each, against writing the same classes into
// a new library directly. The conversion is to take at most twice as long.

#include <benchmark/benchmark.h>

#include <fstream>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/older/OlderConversion.h"
#include "tests/support/Files.h"
#include "tests/support/OlderLibraryWriter.h"

namespace {

using namespace pardo;

// One benchmark converts a file of generated classes, and the other writes those classes through
// calls on the library itself. olderLibrary() makes them for both, so names, descriptions and
// lengths agree. Each round gets a new folder, server and library object while the clock is
// paused, so nothing carries over from an earlier one. The clock then runs through the conversion
// or the writing, and through the close.
constexpr int kOlderClasses = 1000;
constexpr int kFields = 200;
// The descriptions make up most of a class's size: 200 fields * 140 characters are 28,000 bytes.
const std::string kDescription(140, 'd');

test::older::Library olderLibrary() {
    test::older::Library library;
    for (int n = 0; n < kOlderClasses; ++n) {
        test::older::Class cls{.kind = 1, .name = "Class" + std::to_string(n)};
        for (int f = 0; f < kFields; ++f)
            cls.fields.push_back({"Field" + std::to_string(f), kDescription, 21, 0, 40, f == 0, 0});
        library.classes.push_back(std::move(cls));
    }
    return library;
}

void ConvertOlder(benchmark::State& state) {
    const std::vector<uint8_t> bytes = test::older::write(olderLibrary()).bytes;
    state.counters["megabytes"] = static_cast<double>(bytes.size()) / 1e6;
    for (auto _ : state) {
        state.PauseTiming();
        const test::TempDir folder;
        const auto path = folder / "older.lbs";
        // The stream is a temporary that ends with this statement, which flushes and closes the
        // file before the conversion opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        DataFileServer server;
        LibraryFile library(server.connect());
        state.ResumeTiming();
        if (convertOlderLibrary(library, path.string(), {}, {}) != DataFileError::None) state.SkipWithError("failed");
        (void)library.close();
    }
}

void WriteDirectly(benchmark::State& state) {
    const test::older::Library older = olderLibrary();
    for (auto _ : state) {
        state.PauseTiming();
        const test::TempDir folder;
        DataFileServer server;
        LibraryFile library(server.connect());
        state.ResumeTiming();
        (void)library.open((folder / "new.lbs").string(), {}, {.create = true});
        for (const test::older::Class& cls : older.classes) {
            ClassNumber number = 0;
            (void)library.createClass(cls.name, LibraryClassKind::File, number);
            {
                // The inner block ends the definitions object before the class data is written and
                // the class forgotten.
                ClassDefinitions definitions(library, number);
                for (size_t f = 0; f < cls.fields.size(); ++f) {
                    // Fields are selected by a number that starts at 1, so index 0 of the vector
                    // becomes field 1.
                    definitions.select(static_cast<int>(f + 1));
                    definitions.setName(cls.fields[f].name, false);
                    definitions.setDescription(cls.fields[f].description, false);
                    definitions.setType(
                        {.type = {DataType::Character, 0, cls.fields[f].length}, .indexed = cls.fields[f].indexed});
                }
                definitions.save(true);
            }
            (void)library.writeClassData(number, std::nullopt);
            // Comes last, once the definitions are saved and the class data written, as the number
            // is still needed for both.
            library.forgetClass(number);
        }
        (void)library.close();
    }
}

// A single iteration, so the time shown is that of one whole conversion of 1,000 classes, not an
// average over rounds.
BENCHMARK(ConvertOlder)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WriteDirectly)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
