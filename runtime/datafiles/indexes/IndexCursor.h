#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/format/IndexPage.h"
#include "runtime/datafiles/indexes/KeyDescriptor.h"

namespace pardo {

class FileIndex;

/// Room for the key of any index.
using IndexKey = std::array<uint8_t, UINT8_MAX>;

enum class Direction { Backward = -1, Forward = 1 };

/// A position among the entries of an index, held as the path of pages from the root. It reads no records and pins
/// nothing. The path holds only until the index changes; outside an operation use it inside a BlockFile::ReadScope.
///
/// Every move gives None, EndOfRecords, or IndexDamaged for a page that is unreadable or foreign, a path that is too
/// deep, and keys that are out of order. After anything but None the cursor is on no entry.
class IndexCursor {
public:
    struct Level {
        BlockAddress page;
        int position = 0;
    };

    explicit IndexCursor(FileIndex& index) : m_index(index) {}

    DataFileError first() { return startAtEnd(Direction::Forward); }
    DataFileError last() { return startAtEnd(Direction::Backward); }
    DataFileError step(Direction direction);

    /// The first entry at or after, the first after, the last before, and the last at or before a key.
    DataFileError seek(const uint8_t* key, KeyScope scope = KeyScope::AllParts);
    DataFileError seekAfter(const uint8_t* key);
    DataFileError seekBefore(const uint8_t* key);
    DataFileError seekAtOrBefore(const uint8_t* key, KeyScope scope);

    /// The entry with that key and that record, else RecordNotFound.
    DataFileError seekEntry(const uint8_t* key, BlockAddress record);

    /// Leaves the path at the place where the key would be inserted, which may lie past the last entry of its page.
    DataFileError descendTo(const uint8_t* key) { return descend(key, KeyScope::AllParts, Bound::AtOrAfter); }

    void reset() { m_path.clear(); }
    bool isOnEntry() const { return !m_path.empty(); }
    const std::vector<Level>& path() const { return m_path; }
    const uint8_t* key() const { return m_key.data(); }
    BlockAddress record() const { return m_record; }

    /// The last four bytes of every key.
    int32_t sequenceNumber() const;

private:
    /// The least result of comparing an entry with a key that counts as "there".
    enum class Bound { AtOrAfter = 0, After = 1 };

    DataFileError startAtEnd(Direction direction);
    DataFileError descend(const uint8_t* key, KeyScope scope, Bound bound);
    size_t searchPage(const IndexPage& page, const uint8_t* key, KeyScope scope, Bound bound) const;
    DataFileError seekFrom(const uint8_t* key, KeyScope scope, Bound bound, Direction direction);
    DataFileError settle(Direction direction);
    DataFileError damaged();

    FileIndex& m_index;
    std::vector<Level> m_path;
    IndexKey m_key{};
    BlockAddress m_record;
};

}  // namespace pardo
