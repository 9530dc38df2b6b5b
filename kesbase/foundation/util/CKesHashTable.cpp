#include "kesbase/foundation/util/CKesHashTable.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/text/Utf.h"
#include "kesbase/table/CKesTable.h"
#include "platform/Path.h"

namespace {

constexpr char kNullTag = 'N';
constexpr char kBytesTag = 'A';
constexpr char kUnicodeTag = 'U';

constexpr size_t kInitialSlots = 64;
constexpr size_t kMaxEntries = std::numeric_limits<int32_t>::max();
constexpr size_t kKeyColumn = 0;
constexpr size_t kValueColumn = 1;

std::string_view utf8Of(const KesString& text, std::string& scratch) {
    if (!text.isUnicode() && kes::isAscii(text.bytes())) return text.bytes();
    scratch.clear();
    text.appendUtf8To(scratch);
    return scratch;
}

uint32_t indexHash(std::string_view key) {
    return static_cast<uint32_t>(std::hash<std::string_view>()(key));
}

bool saved(const CMemBlockNode& storage, const KesString& path) {
    try {
        return !storage.writeFile(platform::toPath(path.toUtf8()));
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

bool CKesHashTable::open(const KesString& path, size_t bucketCount) {
    KES_ASSERT_AS(!path.isNull(), "pcName!=NULL");
    close();
    try {
        m_index.resize(kInitialSlots);
    } catch (const std::bad_alloc&) {
        return fail("System error. Out of memory.");
    }
    m_path = path;
    m_bucketCount = bucketCount;
    m_open = true;
    return true;
}

bool CKesHashTable::close(bool save) {
    if (m_open && save && !saved(m_storage, m_path)) return fail("Cannot save data to file.");
    m_storage.release();
    m_entries = std::vector<Entry>();
    m_index = std::vector<Slot>();
    m_open = false;
    return true;
}

bool CKesHashTable::write(const KesString& key, const KesString& value) {
    if (!m_open) return false;
    try {
        const char tag = value.isNull() ? kNullTag : value.isUnicode() ? kUnicodeTag : kBytesTag;
        const std::string_view payload = value.isUnicode() ? utf8Of(value, m_valueScratch) : value.bytes();
        add(utf8Of(key, m_keyScratch), tag, payload);
        return true;
    } catch (const std::bad_alloc&) {
        return fail("Out of memory.");
    }
}

bool CKesHashTable::write(CKesTable* table) {
    if (!m_open) return false;
    if (!table || table->getColumnCount() <= kValueColumn)
        return fail("Hash Table: Data to be written has no columns.");
    for (size_t row = 0; row < table->getRowCount(); ++row) {
        if (!write(table->getKesStringValue(kKeyColumn, row), table->getKesStringValue(kValueColumn, row)))
            return false;
    }
    return true;
}

void CKesHashTable::add(std::string_view key, char tag, std::string_view value) {
    if (m_entries.size() == kMaxEntries) throw std::bad_alloc();
    if (m_entries.size() >= m_index.size() / 2) growIndex();

    char* const bytes = m_storage.allocate(key.size() + 1 + sizeof tag + value.size() + 1);
    char* next = std::copy(key.begin(), key.end(), bytes);
    *next++ = '\0';
    *next++ = tag;
    *std::copy(value.begin(), value.end(), next) = '\0';
    m_entries.push_back({bytes, key.size()});

    const uint32_t hash = indexHash(key);
    Slot& slot = m_index[findSlot(key, hash)];
    if (slot.entryNumber == 0) slot = {hash, static_cast<uint32_t>(m_entries.size())};
}

void CKesHashTable::growIndex() {
    std::vector<Slot> grown(m_index.size() * 2);
    const size_t mask = grown.size() - 1;
    for (const Slot& slot : m_index) {
        if (slot.entryNumber == 0) continue;
        size_t place = slot.hash & mask;
        while (grown[place].entryNumber != 0) place = (place + 1) & mask;
        grown[place] = slot;
    }
    m_index = std::move(grown);
}

/// The slot that holds the key, or the free one where it belongs.
size_t CKesHashTable::findSlot(std::string_view key, uint32_t hash) const {
    const size_t mask = m_index.size() - 1;
    for (size_t place = hash & mask;; place = (place + 1) & mask) {
        const Slot& slot = m_index[place];
        if (slot.entryNumber == 0 || (slot.hash == hash && m_entries[slot.entryNumber - 1].key() == key)) return place;
    }
}

const CKesHashTable::Entry* CKesHashTable::find(const KesString& key) const {
    std::string scratch;
    const std::string_view utf8 = utf8Of(key, scratch);
    const uint32_t entryNumber = m_index[findSlot(utf8, indexHash(utf8))].entryNumber;
    return entryNumber == 0 ? nullptr : &m_entries[entryNumber - 1];
}

bool CKesHashTable::read(const KesString& key, KesString& value, const KesString& defaultValue) const {
    if (!m_open) return false;
    const Entry* entry = find(key);
    if (!entry) {
        value = KesString(defaultValue);
        return false;
    }
    const char* payload = entry->taggedValue() + 1;
    switch (*entry->taggedValue()) {
        case kNullTag: value.setNull(); break;
        case kBytesTag: value.assignBytes(payload); break;
        default:
            if (!value.assignDecoded(payload, kes::Encoding::utf8())) value.assignUtf8(payload);
    }
    return true;
}

bool CKesHashTable::read(const char* key, const char** value, const char* defaultValue) {
    if (!m_open) return false;
    const bool found = read(key, m_lastValue, defaultValue);
    *value = m_lastValue.c_str();
    return found;
}

bool CKesHashTable::hasKey(const KesString& key) const {
    return m_open && find(key) != nullptr;
}

/// The ELF hash, with bytes taken as signed.
size_t CKesHashTable::getHashVal1(std::string_view key, size_t bucketCount) {
    constexpr uint32_t kHighNibble = 0xF0000000;
    uint32_t hash = 0;
    for (const char byte : key) {
        hash = (hash << 4U) + static_cast<uint32_t>(static_cast<signed char>(byte));
        const uint32_t high = hash & kHighNibble;
        hash = (hash ^ (high >> 24U)) & ~high;
    }
    return hash % std::max<size_t>(bucketCount, 1);
}

bool CKesHashTable::getStstistics(size_t& entries, size_t& bucketCount, size_t& usedBuckets,
                                  size_t& longestWalk) const {
    std::vector<size_t> buckets;
    buckets.reserve(size());
    for (const Entry& entry : m_entries) buckets.push_back(getHashVal1(entry.key(), m_bucketCount));
    std::sort(buckets.begin(), buckets.end());

    entries = size();
    bucketCount = m_bucketCount;
    usedBuckets = 0;
    longestWalk = 0;
    size_t earlierInBucket = 0;
    for (size_t i = 0; i < buckets.size(); ++i) {
        earlierInBucket = i > 0 && buckets[i] == buckets[i - 1] ? earlierInBucket + 1 : 0;
        if (earlierInBucket == 0) {
            ++usedBuckets;
        } else {
            longestWalk = std::max(longestWalk, earlierInBucket - 1);
        }
    }
    return true;
}

bool CKesHashTable::fail(const char* reason) {
    m_lastError = reason;
    return false;
}
