#pragma once

#include <memory>
#include <span>

#include "runtime/datafiles/indexes/KeyDescriptor.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/lists/RowOrder.h"

namespace pardo {

/// One field of a sort: an item or, when there is one, a calculation.
struct SortField {
    ItemRef item;
    std::shared_ptr<const KeyCalculation> calculation;
    bool descending = false;
    bool upperCase = false;
};

/// Orders the rows of a list by keys made from sort fields. A field that is a column of the list is taken from it;
/// any other is evaluated in the current record context with the row bound to the list's variables.
class ListSortOrder : public RowOrder {
public:
    static ListSortOrder fromSortFields(const SortOrder& order, ListValue& list, std::span<const SortField> fields);

    const KeyDescriptor& key() const { return m_key; }

    /// Writes keyLength() bytes.
    void buildListKey(ListValue& list, int32_t row, uint8_t* key, KeyScope scope = KeyScope::AllParts) const;

    /// -1, 0 or 1.
    int compareWithListRow(const uint8_t* key, ListValue& list, int32_t row, KeyScope scope = KeyScope::AllParts) const;
    int compareListRows(ListValue& list, int32_t first, int32_t second, KeyScope scope = KeyScope::AllParts) const;

    size_t keyLength() const override { return m_key.keyLength(); }
    /// Sort keys are turned into byte order when every part allows it, and then compare as bytes.
    void writeSortKey(ListValue& list, int32_t row, MutableBytes key) override;
    int compareSortKeys(Bytes first, Bytes second) const override;
    bool comparesAsBytes() const override { return m_sortsAsBytes; }

private:
    explicit ListSortOrder(const SortOrder& order) : m_key(order, KeyDescriptor::kMaxListKeyLength) {}

    KeyDescriptor m_key;
    bool m_needsBinding = false;
    bool m_sortsAsBytes = false;
};

}  // namespace pardo
