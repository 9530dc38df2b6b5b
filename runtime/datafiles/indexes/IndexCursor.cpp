#include "runtime/datafiles/indexes/IndexCursor.h"

#include <algorithm>
#include <limits>

#include "runtime/datafiles/indexes/FileIndex.h"

namespace pardo {
namespace {

/// No sound index comes near this; pages that name one another in a circle reach it at once.
constexpr size_t kMaxDepth = 64;

/// Stands for the last position of a page that has not been read yet.
constexpr int kLastPosition = std::numeric_limits<int>::max();

int edgePosition(Direction direction) {
    return direction == Direction::Forward ? 0 : kLastPosition;
}

}  // namespace

DataFileError IndexCursor::startAtEnd(Direction direction) {
    m_path.clear();
    if (!m_index.header().root.isNull()) m_path.push_back({m_index.header().root, edgePosition(direction)});
    return settle(direction);
}

DataFileError IndexCursor::step(Direction direction) {
    if (m_path.empty()) return DataFileError::EndOfRecords;
    IndexKey previous;
    std::copy_n(m_key.data(), m_index.keyLength(), previous.data());
    m_path.back().position += static_cast<int>(direction);
    const DataFileError result = settle(direction);
    if (result != DataFileError::None) return result;
    return m_index.key().compareKeys(key(), previous.data()) * static_cast<int>(direction) < 0 ? damaged() : result;
}

DataFileError IndexCursor::seek(const uint8_t* key, KeyScope scope) {
    return seekFrom(key, scope, Bound::AtOrAfter, Direction::Forward);
}

DataFileError IndexCursor::seekAfter(const uint8_t* key) {
    return seekFrom(key, KeyScope::AllParts, Bound::After, Direction::Forward);
}

DataFileError IndexCursor::seekBefore(const uint8_t* key) {
    return seekFrom(key, KeyScope::AllParts, Bound::AtOrAfter, Direction::Backward);
}

DataFileError IndexCursor::seekAtOrBefore(const uint8_t* key, KeyScope scope) {
    return seekFrom(key, scope, Bound::After, Direction::Backward);
}

DataFileError IndexCursor::seekEntry(const uint8_t* key, BlockAddress record) {
    DataFileError result = seek(key);
    for (; result == DataFileError::None && m_index.key().compareKeys(m_key.data(), key) == 0;
         result = step(Direction::Forward)) {
        if (m_record == record) return result;
    }
    reset();
    return result == DataFileError::IndexDamaged ? result : DataFileError::RecordNotFound;
}

int32_t IndexCursor::sequenceNumber() const {
    const size_t length = std::max(m_index.keyLength(), sizeof(int32_t));
    return platform::loadBig<int32_t>(m_key, length - sizeof(int32_t));
}

DataFileError IndexCursor::seekFrom(const uint8_t* key, KeyScope scope, Bound bound, Direction direction) {
    DataFileError result = descend(key, scope, bound);
    if (result != DataFileError::None) return result;
    if (direction == Direction::Backward && !m_path.empty()) --m_path.back().position;
    result = settle(direction);
    if (result != DataFileError::None) return result;

    // An entry on the wrong side of the key would send the caller's walk round in a circle.
    const bool isThere = m_index.key().compareKeys(m_key.data(), key, scope) >= static_cast<int>(bound);
    return isThere == (direction == Direction::Forward) ? result : damaged();
}

DataFileError IndexCursor::descend(const uint8_t* key, KeyScope scope, Bound bound) {
    m_path.clear();
    if (m_index.header().root.isNull()) return DataFileError::None;
    for (BlockAddress address = m_index.header().root; m_path.size() < kMaxDepth;) {
        const BlockRef block = m_index.readPage(address);
        if (!block) break;
        const IndexPage page = m_index.view(block);
        const size_t position = searchPage(page, key, scope, bound);

        // The last entry of a page also covers all keys above it.
        const size_t covering = std::min(position, page.count() - 1);
        const bool leadsDown = page.count() > 0 && page.address(covering).slot == IndexPage::kChildSlot;
        m_path.push_back({block.address(), static_cast<int>(leadsDown ? covering : position)});
        if (!leadsDown) return DataFileError::None;
        block.retain();
        address = page.address(covering);
    }
    return damaged();
}

size_t IndexCursor::searchPage(const IndexPage& page, const uint8_t* key, KeyScope scope, Bound bound) const {
    const KeyDescriptor& descriptor = m_index.key();
    size_t low = 0;
    size_t high = page.count();
    if (high > 0 && page.isEndEntry(high - 1)) --high;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (descriptor.compareKeys(page.key(middle), key, scope) < static_cast<int>(bound)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

/// Moves on from a position that may be outside its page, or on an entry for a lower page, to an entry for a record.
DataFileError IndexCursor::settle(Direction direction) {
    while (!m_path.empty()) {
        Level& level = m_path.back();
        const BlockRef block = m_index.readPage(level.page);
        if (!block || m_path.size() > kMaxDepth) return damaged();
        const IndexPage page = m_index.view(block);
        const int count = static_cast<int>(page.count());
        if (level.position == kLastPosition) level.position = count - 1;

        if (level.position < 0 || level.position >= count) {
            m_path.pop_back();
            if (!m_path.empty()) m_path.back().position += static_cast<int>(direction);
        } else if (const BlockAddress address = page.address(level.position); address.slot == IndexPage::kChildSlot) {
            m_path.push_back({address, edgePosition(direction)});
        } else if (page.isEndEntry(level.position)) {
            level.position += static_cast<int>(direction);
        } else {
            std::copy_n(page.key(level.position), m_index.keyLength(), m_key.data());
            m_record = address;
            return DataFileError::None;
        }
    }
    return DataFileError::EndOfRecords;
}

DataFileError IndexCursor::damaged() {
    reset();
    return DataFileError::IndexDamaged;
}

}  // namespace pardo
