#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/foundation/util/CMemBlockNode.h"

class CKesTable;

/// A table of text keys and values for bulk loading and look-up. Entries are only ever added; when a key
/// is written twice, its first value is the one that is found. Keys are compared exactly, whichever mode
/// their strings are in, and a value comes back in the mode it was written in, or null.
///
/// Operations on a closed table answer false. Any number of threads may use the const operations while
/// none writes.
class KES_API CKesHashTable {
public:
    /// Starts an empty table; `path` is where close() saves it. The index grows by itself, so
    /// `bucketCount` shapes only the statistics. Throws for a null path.
    bool open(const KesString& path, size_t bucketCount);
    /// Frees all entries. When saving them fails, the table stays open.
    bool close(bool save = false);

    /// The value is cut at its first zero character.
    bool write(const KesString& key, const KesString& value);
    /// Writes column 0 and column 1 of every row as key and value.
    bool write(CKesTable* table);

    /// False, with the default in `value`, when the key is missing.
    bool read(const KesString& key, KesString& value, const KesString& defaultValue = {}) const;
    /// The same for C strings; `*value` lasts until the next read of this kind.
    bool read(const char* key, const char** value, const char* defaultValue = "");
    bool hasKey(const KesString& key) const;

    /// Entries written since open(), duplicates included.
    size_t size() const noexcept { return m_entries.size(); }

    /// How the entries spread over the buckets named at open(). The longest walk is the most links
    /// between the first and the last entry of a bucket that a write found.
    bool getStstistics(size_t& entries, size_t& bucketCount, size_t& usedBuckets, size_t& longestWalk) const;

    /// An append-only table offers none of these: each sets the last error and answers false.
    bool clear() { return notAvailable(); }
    bool getFirst(const char** /*key*/) { return notAvailable(); }
    bool getNext(const char** /*key*/) { return notAvailable(); }

    const char* getLastError() const noexcept { return m_lastError; }

private:
    /// In the storage lie the UTF-8 key, a zero byte, a tag, the value and another zero byte.
    struct Entry {
        const char* bytes;
        size_t keyLength;

        std::string_view key() const noexcept { return {bytes, keyLength}; }
        const char* taggedValue() const noexcept { return bytes + keyLength + 1; }
    };

    /// A place in the open-addressing index.
    struct Slot {
        uint32_t hash = 0;
        uint32_t entryNumber = 0;  ///< from 1; 0 is a free slot
    };

    static size_t getHashVal1(std::string_view key, size_t bucketCount);

    size_t findSlot(std::string_view key, uint32_t hash) const;
    const Entry* find(const KesString& key) const;
    void add(std::string_view key, char tag, std::string_view value);
    void growIndex();
    bool fail(const char* reason);
    bool notAvailable() { return fail("Not implemented, yet"); }

    CMemBlockNode m_storage;
    std::vector<Entry> m_entries;
    std::vector<Slot> m_index;  ///< a power of two in size, at most half full
    size_t m_bucketCount = 0;
    bool m_open = false;
    KesString m_path;
    KesString m_lastValue;
    std::string m_keyScratch;
    std::string m_valueScratch;
    const char* m_lastError = "";
};
