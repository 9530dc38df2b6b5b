// Loading and reading a hash table, whatever its bucket count, against std::unordered_map.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "kesbase/foundation/util/CKesHashTable.h"

namespace {

// Both benchmarks build their keys here before the clock starts, "key0", "key1" and so on, each in
// the string type that its table takes. A round then makes an empty table, writes each key with
// itself as the value, and reads them all back in the same order. The table lives inside the
// round, so its construction and destruction are timed too.
template <typename String>
std::vector<String> makeKeys(int64_t count) {
    std::vector<String> keys;
    for (int64_t i = 0; i < count; ++i) keys.emplace_back(fmt::format("key{}", i));
    return keys;
}

void loadAndReadHashTable(benchmark::State& state) {
    const auto keys = makeKeys<KesString>(state.range(0));
    KesString value;
    for (auto _ : state) {
        CKesHashTable table;
        // The second argument is the bucket count, so the same keys are loaded once with a single
        // bucket and once with 8,675,309.
        table.open("", static_cast<size_t>(state.range(1)));
        for (const KesString& key : keys) table.write(key, key);
        for (const KesString& key : keys) benchmark::DoNotOptimize(table.read(key, value));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(loadAndReadHashTable)
    ->ArgNames({"keys", "buckets"})
    ->ArgsProduct({{100'000, 1'000'000}, {1, 8'675'309}})
    ->Unit(benchmark::kMillisecond);

void loadAndReadUnorderedMap(benchmark::State& state) {
    const auto keys = makeKeys<std::string>(state.range(0));
    std::string value;
    for (auto _ : state) {
        std::unordered_map<std::string, std::string> table;
        for (const std::string& key : keys) table.try_emplace(key, key);
        // Assigning to value copies the text out, as a bare find() would not.
        for (const std::string& key : keys) benchmark::DoNotOptimize(value = table.find(key)->second);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(loadAndReadUnorderedMap)->ArgName("keys")->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
