#include "runtime/datafiles/indexes/ListSortOrder.h"

#include <cstring>
#include <vector>

#include "runtime/foundation/lists/ListBinding.h"

namespace pardo {
namespace {

/// Text of no declared length would otherwise not be sorted at all.
TypeDesc withSortableLength(TypeDesc type) {
    if (type.length == 0) type.length = KeyDescriptor::kMaxPartLength;
    return type;
}

std::shared_ptr<const KeyCalculation> readingOf(const ItemRef& item) {
    return std::make_shared<KeyCalculation>(KeyCalculation{
        withSortableLength(currentItems().getItemType(item)),
        [item](Value& result) { currentItems().getItemValue(item, DataType::AsStored, kNoSubtype, result); }});
}

}  // namespace

ListSortOrder ListSortOrder::fromSortFields(const SortOrder& order, ListValue& list,
                                            std::span<const SortField> fields) {
    ListSortOrder sort(order);
    for (const SortField& field : fields) {
        const KeyPartOptions options{.upperCase = field.upperCase, .descending = field.descending};
        const int column = field.calculation ? 0 : list.findColumnByItem(field.item);
        if (column >= 1 && column <= list_column::kLastReal) {
            sort.m_key.addFieldPart(nullptr, column, withSortableLength(list.columnType(column)), options);
        } else {
            // The item's type may be that of a property of the list.
            const ListBinding binding(list, 1);
            sort.m_key.addCalculationPart(field.calculation ? field.calculation : readingOf(field.item), options);
            sort.m_needsBinding = true;
        }
    }
    sort.m_sortsAsBytes = sort.m_key.ordersAsBytes();
    return sort;
}

void ListSortOrder::writeSortKey(ListValue& list, int32_t row, MutableBytes key) {
    buildListKey(list, row, key.data());
    if (m_sortsAsBytes) m_key.toByteOrder(key.data());
}

int ListSortOrder::compareSortKeys(Bytes first, Bytes second) const {
    if (m_sortsAsBytes) return std::memcmp(first.data(), second.data(), first.size());
    return m_key.compareKeys(first.data(), second.data());
}

void ListSortOrder::buildListKey(ListValue& list, int32_t row, uint8_t* key, KeyScope scope) const {
    ListBinding binding;
    if (m_needsBinding) binding.rebind(&list, row, true);
    list.loadRow(row);
    m_key.buildKey(list, key, scope);
}

int ListSortOrder::compareWithListRow(const uint8_t* key, ListValue& list, int32_t row, KeyScope scope) const {
    std::vector<uint8_t> other(keyLength());
    buildListKey(list, row, other.data(), scope);
    return m_key.compareKeys(key, other.data(), scope);
}

int ListSortOrder::compareListRows(ListValue& list, int32_t first, int32_t second, KeyScope scope) const {
    std::vector<uint8_t> key(keyLength());
    buildListKey(list, first, key.data(), scope);
    return compareWithListRow(key.data(), list, second, scope);
}

}  // namespace pardo
