/*
 * Turns a key into a bucket number, links the entry there and into a second list in write order,
 * and saves that second list as text. insertEntry takes one block from Storage for the entry and
 * its copies of key and value, so entries are not freed singly; the memory goes back when the
 * table is destroyed. find walks one bucket's chain, while write follows the written order. Both
 * insertEntry and find hash with the width in m_statistics, which the constructor sets and which
 * must not change afterwards.
 */
#include "externals/hashvault/HashTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <system_error>

#include "kesbase/foundation/text/Encoding.h"

namespace hashvault {
namespace {

constexpr size_t kChunkSize = 4096;
constexpr uint32_t kHighNibble = 0xF0000000U;
constexpr int kHighNibbleShift = 24;
constexpr int kElfShift = 4;

}  // namespace

// The width must not be zero. "ab" gives 97 * 16 + 98 = 1650, so bucket 50 of 100.
uint32_t hashKey(std::string_view key, uint32_t width) {
    uint32_t hash = 0;
    for (const char byte : key) {
        // The sign extension is part of the result: a first byte of 0xFF adds 0xFFFFFFFF, which
        // the folding below turns into 0x0FFFFF0F.
        hash = (hash << kElfShift) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(byte)));
        const uint32_t high = hash & kHighNibble;
        // Folds the top four bits into bits 4 to 7 and clears them, so the next shift loses
        // nothing.
        if (high != 0) hash ^= (high >> kHighNibbleShift) ^ high;
    }
    return hash % width;
}

/// Chunks of kChunkSize bytes, or twice a larger request, used from the front; the rest of a chunk that cannot hold
/// a request is left.
class HashTable::Storage {
public:
    Storage() {
        if (!addChunk(kChunkSize)) throw std::bad_alloc();
    }
    ~Storage() {
        while (m_chunks) {
            BlockChunk* next = m_chunks->next;
            std::free(m_chunks);
            m_chunks = next;
        }
    }
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    /// Null when memory ran out.
    char* allocateStorage(size_t bytes) noexcept {
        // With 4050 of 4096 bytes used, a request for 100 starts a new chunk and leaves 46 bytes
        // behind. A request for 5000 gets a chunk of 10000. If no chunk can be had, the current
        // one stays in use unchanged.
        if (m_used + bytes > m_capacity && !addChunk(bytes < kChunkSize ? kChunkSize : 2 * bytes)) return nullptr;
        char* place = m_current + m_used;
        m_used += bytes;
        return place;
    }

private:
    struct BlockChunk {
        BlockChunk* next;
    };

    bool addChunk(size_t capacity) noexcept {
        // Zeroed memory matters: insertEntry relies on it for the zero byte after each key and
        // value.
        auto* chunk = static_cast<BlockChunk*>(std::calloc(1, sizeof(BlockChunk) + capacity));
        if (!chunk) return false;
        chunk->next = m_chunks;
        m_chunks = chunk;
        m_current = reinterpret_cast<char*>(chunk + 1);
        m_capacity = capacity;
        m_used = 0;
        return true;
    }

    BlockChunk* m_chunks = nullptr;  ///< the newest first
    char* m_current = nullptr;
    size_t m_capacity = 0;
    size_t m_used = 0;
};

void HashTable::BucketsFree::operator()(Bucket* buckets) const {
    std::free(buckets);
}

HashTable::HashTable(uint32_t width)
    : m_buckets(static_cast<Bucket*>(std::calloc(width, sizeof(Bucket)))), m_storage(std::make_unique<Storage>()) {
    // Checked only after both members are initialised; the throw releases the storage through its
    // owner.
    if (!m_buckets) throw std::bad_alloc();
    m_statistics.width = width;
}

// Defined here because Storage is incomplete in the header, and its owner needs the full type to
// delete it.
HashTable::~HashTable() = default;

bool HashTable::insertEntry(std::string_view key, std::string_view value, ValueKind kind) noexcept {
    static_assert(alignof(HashEntry) <= alignof(std::max_align_t));
    constexpr size_t kAlign = alignof(HashEntry);
    // The 2 is for a zero byte after the key and one after the value. The sum is rounded up so
    // that the next entry is aligned too: with a 56-byte entry, a key of 3 and a value of 5, 66
    // becomes 72.
    const size_t bytes = (sizeof(HashEntry) + key.size() + value.size() + 2 + kAlign - 1) / kAlign * kAlign;
    char* place = m_storage->allocateStorage(bytes);
    // Nothing in the table has been touched yet, so returning here leaves it unchanged.
    if (!place) return false;
    char* keyCopy = place + sizeof(HashEntry);
    char* valueCopy = keyCopy + key.size() + 1;
    std::copy_n(key.data(), key.size(), keyCopy);  // an empty view may hold no pointer at all
    std::copy_n(value.data(), value.size(), valueCopy);
    auto* entry = new (place) HashEntry{{keyCopy, key.size()}, {valueCopy, value.size()}, kind};

    Bucket& bucket = m_buckets[hashKey(key, m_statistics.width)];
    if (bucket.count == 0) {
        bucket.head = entry;
        ++m_statistics.usedBuckets;
    } else {
        bucket.tail->next = entry;
        // The walk that reaching the chain's end stands for: one link per entry before the last.
        m_statistics.longestWalk = std::max(m_statistics.longestWalk, bucket.count - 1);
    }
    bucket.tail = entry;
    ++bucket.count;
    ++m_statistics.records;
    (m_last ? m_last->following : m_first) = entry;
    m_last = entry;
    return true;
}

// New entries go to the tail of the chain, so walking from the head meets the oldest of several
// equal keys first. An untouched bucket has a null head and ends the loop at once.
const HashEntry* HashTable::find(std::string_view key) const {
    for (const HashEntry* entry = m_buckets[hashKey(key, m_statistics.width)].head; entry; entry = entry->next)
        if (entry->key == key) return entry;
    return nullptr;
}

namespace {

/// Tab, line feed, carriage return and backslash become backslash sequences.
void appendEscaped(std::string& line, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '\t': line += "\\t"; break;
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            case '\\': line += "\\\\"; break;
            default: line += c;
        }
    }
}

/// Byte values are Latin-1, as Read gives them back; the file is UTF-8 throughout.
void appendValue(std::string& line, const HashEntry& entry) {
    line += static_cast<char>(entry.kind);
    // A null is the kind letter alone, which keeps it apart from an empty text.
    if (entry.kind == ValueKind::Null) return;
    if (entry.kind == ValueKind::Unicode) return appendEscaped(line, entry.value);
    std::string utf8;
    (void)kes::transcode(entry.value, kes::Encoding::latin1(), kes::Encoding::utf8(), utf8);
    appendEscaped(line, utf8);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool HashTable::write(const std::filesystem::path& path) const {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    std::string line;
    bool good = true;
    for (const HashEntry* entry = m_first; entry && good; entry = entry->following) {
        line.clear();
        // Escaping leaves the bare tab and line feed to mean only the end of the key and the end
        // of the record.
        appendEscaped(line, entry->key);
        line += '\t';
        appendValue(line, *entry);
        line += '\n';
        good = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    }
    good = std::fflush(file.get()) == 0 && good;
    // The close comes before the test of good so that it happens after a failed write as well;
    // release() keeps the owner from closing the file a second time.
    return std::fclose(file.release()) == 0 && good;
}

bool HashTable::save(const std::filesystem::path& path) const {
    std::error_code error;
    // Resolves symbolic links, so the rename replaces the file that a link points to and not the
    // link.
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    // A device or a pipe is written to as it is; renaming over it would replace it.
    const auto status = std::filesystem::status(target, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return write(target);
    // A sibling of the target, such as "t.txt.saving" for "t.txt", so the rename stays within one
    // directory.
    std::filesystem::path written = target;
    written += ".saving";
    bool saved = write(written);
    if (saved) std::filesystem::rename(written, target, error);
    saved = saved && !error;
    if (!saved) std::filesystem::remove(written, error);
    return saved;
}

}  // namespace hashvault
