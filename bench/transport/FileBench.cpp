// CKesFile against the C library's buffered streams, for record-sized and for large blocks.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "kesbase/transport/file/CKesFile.h"
#include "tests/support/Files.h"

namespace {

// Each benchmark hands one whole-file pass to a shared harness, which prepares a 64 MiB file and a
// block of the requested size, then times the pass repeatedly. Opening and closing belong to the
// pass, so their cost is counted too. The size is a multiple of both block sizes, 1,048,576
// records or 256 large blocks, so the write loops end exactly on it.
constexpr int64_t kFileSize = 64 << 20;
constexpr int64_t kRecordSize = 64;
constexpr int64_t kBlockSize = 256 << 10;

using Stream = std::unique_ptr<FILE, decltype(&std::fclose)>;

/// Times `pass(path, block)`, which moves the whole of an existing file.
template <typename Pass>
void measure(benchmark::State& state, Pass pass) {
    const test::TempDir folder;
    const std::string path = folder / "data";
    // Written even for the write benchmarks, whose passes therefore replace a file of full size.
    test::writeFile(path, std::string(kFileSize, 'x'));
    std::string block(state.range(0), 'x');
    // The block is passed as a modifiable lvalue: read passes fill it in place, and write passes
    // take it as const.
    for (auto _ : state) pass(path, block);
    // Bytes are totalled over the iterations, which lets the library report throughput that
    // compares across block sizes.
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void writeStream(benchmark::State& state) {
    measure(state, [](const std::string& path, const std::string& block) {
        // The stream closes when the lambda returns, so flushing its buffer is inside the timed
        // pass.
        const Stream stream(std::fopen(path.c_str(), "wb"), &std::fclose);
        for (size_t done = 0; done < kFileSize; done += block.size())
            std::fwrite(block.data(), 1, block.size(), stream.get());
    });
}

void writeFile(benchmark::State& state) {
    measure(state, [](const std::string& path, const std::string& block) {
        CKesFile file;
        file.open(KesString::fromUtf8(path), eFileMode::Write);
        for (size_t done = 0; done < kFileSize; done += block.size()) file.writeBytes(block);
        file.close();
    });
}

void readStream(benchmark::State& state) {
    measure(state, [](const std::string& path, std::string& block) {
        const Stream stream(std::fopen(path.c_str(), "rb"), &std::fclose);
        while (std::fread(block.data(), 1, block.size(), stream.get()) != 0) benchmark::ClobberMemory();
    });
}

void readFile(benchmark::State& state) {
    measure(state, [](const std::string& path, std::string& block) {
        CKesFile file;
        file.open(KesString::fromUtf8(path), eFileMode::Read);
        while (file.readInto(block) != 0) benchmark::ClobberMemory();
    });
}

void readUtf8Text(benchmark::State& state) {
    measure(state, [](const std::string& path, const std::string& block) {
        CKesFile file;
        // Set before open, so that the file is opened with the encoding already chosen.
        file.setFileEncoding("UTF-8");
        file.open(KesString::fromUtf8(path), eFileMode::Read);
        // The file holds only the letter x, one byte in UTF-8, so characters and bytes count the
        // same here. `text` lives for the whole pass and is reused by each read.
        for (KesString text; file.read(text, block.size());) benchmark::ClobberMemory();
    });
}

void blockSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(kRecordSize)->Arg(kBlockSize)->Unit(benchmark::kMillisecond);
}

BENCHMARK(writeStream)->Apply(blockSizes);
BENCHMARK(writeFile)->Apply(blockSizes);
BENCHMARK(readStream)->Apply(blockSizes);
BENCHMARK(readFile)->Apply(blockSizes);
BENCHMARK(readUtf8Text)->Apply(blockSizes);

}  // namespace
