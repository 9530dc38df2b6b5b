#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/foundation/memory/MemHandle.h"

namespace pardo {

/// A cursor over a block of sorted entries, each the upper-cased start of a name and a number; see
/// docs/formats/definition-lists.md. Names that start alike share a key, so a caller checks each candidate against
/// the full name. The block belongs to the caller and must outlive the cursor. Positions count from 0.
class SortedKeyIndex {
public:
    /// A block that is not valid for this key length is made an empty index.
    SortedKeyIndex(MemHandle& block, size_t keyLength);

    static bool isValidBlock(Bytes block, size_t keyLength);

    size_t count() const;
    int32_t numberAt(size_t position) const;

    /// Sets the entry that the following calls work with.
    void setKey(std::string_view name, int32_t number);
    /// Adds the entry, unless it is there already.
    void insertKey();
    void removeKey();
    void removeAt(size_t position);

    /// The position of the first entry with the current key, whatever its number.
    std::optional<size_t> search() const;
    /// The position of the next such entry behind `position`.
    std::optional<size_t> searchAfter(size_t position) const;
    /// Step to the neighbouring entry and answer its number; nothing at either end.
    std::optional<int32_t> next(size_t& position) const;
    std::optional<int32_t> previous(size_t& position) const;

    /// Adds `delta` to every number from `low` to `high`.
    void renumber(int32_t low, int32_t high, int32_t delta);

private:
    size_t offsetOf(size_t position) const;
    size_t lowerBound(size_t comparedLength) const;
    bool matches(size_t position, size_t comparedLength) const;
    void setCount(size_t count);

    MemHandle& m_block;
    size_t m_keyLength;
    std::vector<uint8_t> m_entry;
};

}  // namespace pardo
