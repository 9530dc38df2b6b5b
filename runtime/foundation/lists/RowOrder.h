#pragma once

#include <cstdint>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Error.h"

/// How the rows of a list are ordered and searched. The data-file layer compiles both from what a method specifies.
namespace pardo {

class ItemAccess;
class ListValue;

/// A sort order, built for one list. Sorting asks for each row's key once and then only compares keys.
class RowOrder {
public:
    virtual ~RowOrder() = default;

    /// The length of every key; 0 when there is nothing to sort by.
    virtual size_t keyLength() const = 0;
    /// Fills the key, which starts as zero bytes. It may read the list but must not add or remove rows.
    virtual void writeSortKey(ListValue& list, int32_t row, MutableBytes key) = 0;
    /// Negative, 0 or positive. Unless overridden, keys order as unsigned bytes.
    virtual int compareSortKeys(Bytes first, Bytes second) const {
        return std::memcmp(first.data(), second.data(), first.size());
    }
    /// Whether compareSortKeys() orders exactly as unsigned bytes, so that the sort may compare the keys itself.
    virtual bool comparesAsBytes() const { return false; }
};

/// A compiled search.
class RowFilter {
public:
    virtual ~RowFilter() = default;

    /// Tests the row that is bound to the items just now: None when it passes, an error without a message when it
    /// does not, and one with a message when the test failed.
    virtual ErrorCode testSearch(ItemAccess& items) = 0;
};

}  // namespace pardo
