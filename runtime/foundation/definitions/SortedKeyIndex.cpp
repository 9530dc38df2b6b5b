/*
 * Keeps fixed-size entries sorted inside the caller's memory block and finds them by binary
 * search. The constructor accepts the block or resets it, and from then on the entry count is read
 * from the block's header. setKey() fills a scratch entry that inserting, removing and searching
 * compare with the stored ones, so it has to be called first. Searching compares the key alone;
 * inserting and removing compare key and number together.
 */
#include "runtime/foundation/definitions/SortedKeyIndex.h"

#include "runtime/foundation/text/LetterCase.h"

namespace pardo {
namespace {

constexpr uint16_t kVersion = 1;
enum KeyIndexOffset { KeyCount = 0, KeyIndexVersion = 4, FirstKey = 8 };

}  // namespace

SortedKeyIndex::SortedKeyIndex(MemHandle& block, size_t keyLength)
    : m_block(block), m_keyLength(keyLength), m_entry(keyLength + sizeof(int32_t)) {
    if (!isValidBlock(block.bytes(), keyLength)) {
        m_block.setSize(FirstKey);
        zeroBytes(m_block.mutableBytes());
        storeBig<uint16_t>(m_block.mutableBytes(), KeyIndexVersion, kVersion);
    }
    // Cuts off bytes behind the last entry. With 6-byte keys an entry takes 10 bytes, so 3 entries
    // end at 8 + 3 * 10 = 38.
    m_block.setSize(offsetOf(count()));
}

bool SortedKeyIndex::isValidBlock(Bytes block, size_t keyLength) {
    return block.size() >= FirstKey && loadBig<uint16_t>(block, KeyIndexVersion) == kVersion &&
           fitsWithin(block.size(), FirstKey,
                      uint64_t{loadBig<uint32_t>(block, KeyCount)} * (keyLength + sizeof(int32_t)));
}

size_t SortedKeyIndex::count() const {
    return loadBig<uint32_t>(m_block.bytes(), KeyCount);
}

void SortedKeyIndex::setCount(size_t count) {
    storeBig<uint32_t>(m_block.mutableBytes(), KeyCount, static_cast<uint32_t>(count));
}

size_t SortedKeyIndex::offsetOf(size_t position) const {
    return FirstKey + position * m_entry.size();
}

int32_t SortedKeyIndex::numberAt(size_t position) const {
    return loadBig<int32_t>(m_block.bytes(), offsetOf(position) + m_keyLength);
}

void SortedKeyIndex::setKey(std::string_view name, int32_t number) {
    const MutableBytes key = MutableBytes(m_entry).first(m_keyLength);
    // Clears what the previous key left behind and pads short names with zeros.
    zeroBytes(key);
    copyBytes(asBytes(name), key);
    upperBytes(key);
    storeBig<int32_t>(m_entry, m_keyLength, number);
}

size_t SortedKeyIndex::lowerBound(size_t comparedLength) const {
    size_t low = 0;
    for (size_t high = count(); low < high;) {
        const size_t middle = (low + high) / 2;
        if (std::memcmp(m_block.data() + offsetOf(middle), m_entry.data(), comparedLength) < 0) {
            low = middle + 1;
        } else {
            // An equal entry also lowers the upper bound, so the search ends at the first of
            // several equal ones. Numbers are stored big-endian, so memcmp puts 1 before 256.
            high = middle;
        }
    }
    return low;
}

bool SortedKeyIndex::matches(size_t position, size_t comparedLength) const {
    return position < count() && std::memcmp(m_block.data() + offsetOf(position), m_entry.data(), comparedLength) == 0;
}

void SortedKeyIndex::insertKey() {
    const size_t position = lowerBound(m_entry.size());
    // Only the same key with the same number is a duplicate; one key may have several numbers.
    if (matches(position, m_entry.size())) return;
    copyBytes(m_entry, m_block.splice(offsetOf(position), 0, m_entry.size()));
    setCount(count() + 1);
}

void SortedKeyIndex::removeKey() {
    // The position stays fixed in the loop because each removal moves the next entry into it.
    const size_t position = lowerBound(m_entry.size());
    while (matches(position, m_entry.size())) removeAt(position);
}

void SortedKeyIndex::removeAt(size_t position) {
    if (position >= count()) return;
    m_block.splice(offsetOf(position), m_entry.size(), 0);
    setCount(count() - 1);
}

std::optional<size_t> SortedKeyIndex::search() const {
    const size_t position = lowerBound(m_keyLength);
    return matches(position, m_keyLength) ? std::optional(position) : std::nullopt;
}

std::optional<size_t> SortedKeyIndex::searchAfter(size_t position) const {
    // Entries with equal keys are adjacent, so checking the direct neighbour is enough.
    return matches(position + 1, m_keyLength) ? std::optional(position + 1) : std::nullopt;
}

std::optional<int32_t> SortedKeyIndex::next(size_t& position) const {
    return position + 1 < count() ? std::optional(numberAt(++position)) : std::nullopt;
}

std::optional<int32_t> SortedKeyIndex::previous(size_t& position) const {
    // A position equal to the count is allowed, so a backward walk can start behind the last
    // entry.
    return position > 0 && position <= count() ? std::optional(numberAt(--position)) : std::nullopt;
}

// Entries are not sorted again, so the shift must preserve the order of numbers under a shared
// key: 3, 5, 6 with low 5 and delta -1 become 3, 4, 5.
void SortedKeyIndex::renumber(int32_t low, int32_t high, int32_t delta) {
    for (size_t position = 0; position < count(); ++position) {
        const int32_t number = numberAt(position);
        if (number >= low && number <= high)
            storeBig<int32_t>(m_block.mutableBytes(), offsetOf(position) + m_keyLength, number + delta);
    }
}

}  // namespace pardo
