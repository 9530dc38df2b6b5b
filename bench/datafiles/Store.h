#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace bench {

struct Record {
    int32_t id = 0;         ///< has a unique index
    std::string_view name;  ///< has an index that allows duplicates
    int32_t amount = 0;
    std::string_view notes;

    /// Depends on every field, so that a reader cannot leave one out.
    uint64_t checksum() const { return uint64_t{3} * id + amount + name.back() + notes.size(); }
};

/// One table in one of the two databases. Reading calls give the sum of the checksums of what they read; failures
/// throw. Changes take effect at commit(), which never waits for the disk.
class Store {
public:
    static constexpr size_t kCacheBytes = size_t{16} << 20;
    static constexpr int kLongestName = 20;
    static constexpr int kLongestNotes = 100;

    virtual ~Store() = default;

    virtual void insert(const Record& record) = 0;
    virtual void erase(int32_t id) = 0;
    virtual void commit() = 0;

    virtual uint64_t find(int32_t id) = 0;
    /// The first `count` records from an id on.
    virtual uint64_t range(int32_t id, int count) = 0;
    /// All records in the order in which they were inserted.
    virtual uint64_t scan() = 0;
};

std::unique_ptr<Store> makeDataFileStore(const std::filesystem::path& path);
std::unique_ptr<Store> makeSqliteStore(const std::filesystem::path& path);

}  // namespace bench
