// The same work on a data file and on SQLite: a million records of about 120 bytes under two indexes, with keys in
// random order, equal caches and equal commits. Prints processor seconds, the system's share included.

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "Store.h"
#include "tests/support/Files.h"

namespace bench {
namespace {

constexpr int kRecords = 1000000;
constexpr int kCommitSize = 1000;
constexpr int kDistinctNames = kRecords / 10;
constexpr int kLookUps = kRecords / 2;
constexpr int kRanges = 5000;
constexpr int kRangeLength = 100;
constexpr int kScans = 10;
constexpr int kDeletions = kRecords / 4;
constexpr size_t kNotesLength = 85;
/// The two take turns, so that a change in the machine's load meets both. Each turn ends with a commit.
constexpr int kTurns = 10;
static_assert(kDeletions % (kTurns * kCommitSize) == 0 && kScans % kTurns == 0);

using Ids = std::span<const int32_t>;

std::vector<int32_t> shuffledIds(unsigned seed, int count) {
    std::vector<int32_t> ids(kRecords);
    std::iota(ids.begin(), ids.end(), 1);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(seed));
    ids.resize(count);
    return ids;
}

template <class Change>
uint64_t changeAll(Store& store, Ids ids, Change change) {
    int done = 0;
    for (const int32_t id : ids) {
        change(id);
        if (++done % kCommitSize == 0) store.commit();
    }
    return done;
}

uint64_t insertAll(Store& store, Ids ids) {
    const std::string notes(kNotesLength, 'n');
    return changeAll(store, ids, [&](int32_t id) {
        store.insert({id, fmt::format("name {:07}", id % kDistinctNames), -id, notes});
    });
}

uint64_t eraseAll(Store& store, Ids ids) {
    return changeAll(store, ids, [&](int32_t id) { store.erase(id); });
}

uint64_t findAll(Store& store, Ids ids) {
    return std::accumulate(ids.begin(), ids.end(), uint64_t{0},
                           [&](uint64_t sum, int32_t id) { return sum + store.find(id); });
}

uint64_t readRanges(Store& store, Ids ids) {
    return std::accumulate(ids.begin(), ids.end(), uint64_t{0},
                           [&](uint64_t sum, int32_t id) { return sum + store.range(id, kRangeLength); });
}

uint64_t scanRepeatedly(Store& store, Ids rounds) {
    return std::accumulate(rounds.begin(), rounds.end(), uint64_t{0},
                           [&](uint64_t sum, int32_t) { return sum + store.scan(); });
}

struct Phase {
    const char* name;
    int count;
    uint64_t (*run)(Store&, Ids ids);
};

constexpr Phase kPhases[] = {{"insert", kRecords, &insertAll},
                             {"look-up by key", kLookUps, &findAll},
                             {"range of 100", kRanges, &readRanges},
                             {"full scan", kScans, &scanRepeatedly},
                             {"delete by key", kDeletions, &eraseAll}};

struct Measurement {
    double seconds = 0;
    uint64_t checksum = 0;

    void add(const Phase& phase, Store& store, Ids ids) {
        const std::clock_t start = std::clock();
        checksum += phase.run(store, ids);
        seconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    }
};

bool compareStores() {
    const test::TempDir folder;
    const auto dataFile = makeDataFileStore(folder / "records.df1");
    const auto sqlite = makeSqliteStore(folder / "records.sqlite");
    fmt::print("{:<16}{:>9}{:>12}{:>10}{:>8}\n", "", "count", "data file", "SQLite", "ratio");
    unsigned seed = 0;
    for (const Phase& phase : kPhases) {
        const std::vector<int32_t> ids = shuffledIds(++seed, phase.count);
        const size_t share = ids.size() / kTurns;
        Measurement ours;
        Measurement theirs;
        for (Ids rest = ids; !rest.empty(); rest = rest.subspan(share)) {
            ours.add(phase, *dataFile, rest.first(share));
            theirs.add(phase, *sqlite, rest.first(share));
        }
        if (ours.checksum != theirs.checksum) return false;
        fmt::print("{:<16}{:>9}{:>11.2f}s{:>9.2f}s{:>8.2f}\n", phase.name, phase.count, ours.seconds, theirs.seconds,
                   ours.seconds / theirs.seconds);
    }
    return true;
}

}  // namespace
}  // namespace bench

int main() {
    if (bench::compareStores()) return 0;
    fmt::print(stderr, "The two databases gave different records.\n");
    return 1;
}
