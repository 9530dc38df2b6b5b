#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace hashvault {

/// The hash of a key: ELF's, over the bytes taken as signed values, modulo the bucket count. Applications read their
/// tables' spread through Statistics, which depends on it.
uint32_t hashKey(std::string_view key, uint32_t width);

/// How a stored value reads back.
enum class ValueKind : char { Bytes = 'A', Unicode = 'U', Null = 'N' };

/// One key and its value, carved from the table's storage. `value` holds the text without its kind.
struct HashEntry {
    std::string_view key;
    std::string_view value;
    ValueKind kind = ValueKind::Bytes;
    HashEntry* next = nullptr;       ///< in the bucket's chain
    HashEntry* following = nullptr;  ///< in the order written
};

/// What Statistics reports of a table.
struct HashStatistics {
    uint32_t records = 0;
    uint32_t width = 0;
    uint32_t usedBuckets = 0;
    uint32_t longestWalk = 0;  ///< the most links an append followed to reach the end of its chain
};

/// A string-to-string table with a fixed number of chained buckets. A key written twice is kept twice, and reads find
/// the first. Entries, keys and values are bump-allocated in chunks that live until the table does; the bucket array
/// is zeroed memory, so buckets cost nothing until they are touched. One thread at a time.
class HashTable {
public:
    /// Throws std::bad_alloc when the buckets or the first chunk cannot be had.
    explicit HashTable(uint32_t width);
    ~HashTable();
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;

    /// False when memory ran out; the table is then as it was.
    [[nodiscard]] bool insertEntry(std::string_view key, std::string_view value, ValueKind kind) noexcept;
    /// The first entry written under the key, or null.
    const HashEntry* find(std::string_view key) const;
    const HashStatistics& statistics() const { return m_statistics; }

    /// Writes every entry in the order written (the layout is in docs/formats/hash-tables.md) to a file beside
    /// `path` and renames it over `path`, so that a failure leaves the file as it was; a device or pipe is written
    /// to directly. False when that fails.
    [[nodiscard]] bool save(const std::filesystem::path& path) const;

private:
    bool write(const std::filesystem::path& path) const;

    struct Bucket {
        HashEntry* head;
        HashEntry* tail;
        uint32_t count;
    };
    struct BucketsFree {
        void operator()(Bucket* buckets) const;
    };
    class Storage;

    std::unique_ptr<Bucket[], BucketsFree> m_buckets;
    std::unique_ptr<Storage> m_storage;
    HashEntry* m_first = nullptr;  ///< the entries in the order written, for saving
    HashEntry* m_last = nullptr;
    HashStatistics m_statistics;
};

}  // namespace hashvault
