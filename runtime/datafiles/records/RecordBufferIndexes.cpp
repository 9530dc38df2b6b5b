// RecordBuffer: which index or connection serves for what.

#include <algorithm>

#include "runtime/datafiles/records/FileClass.h"
#include "runtime/datafiles/records/RecordBuffer.h"

namespace pardo {
namespace {

bool isSearchable(const FileIndex& index) {
    // The test for parts also guards findIndex(), which reads the attributes of part 1.
    return index.isMaintained() && !index.key().parts().empty();
}

}  // namespace

FileIndex* RecordBuffer::findIndex(int column, const IndexNeeds& needs) const {
    if (!m_fileClass) return nullptr;
    column = keyColumn(column);
    FileIndex* partial = nullptr;
    for (FileIndex* index : m_fileClass->indexes()) {
        if (index->header().firstColumn != column || !isSearchable(*index)) continue;
        const KeyPart& first = index->key().partAttributes(1);
        // Without a wish about case the part is compared with itself and so passes.
        if (first.upperCase != needs.upperCase.value_or(first.upperCase)) continue;
        // Attributes have negative numbers and no partial form here, so the first match serves;
        // for a field the search goes on until an index covers it whole.
        if (column < 0 || first.coversField(storedColumnType(column))) return index;
        // The first partial index is only a fallback. If the field's start is needed, one that
        // begins at offset 4 is refused.
        if (!partial && !needs.wholeField && (first.startOffset == 0 || !needs.fromFieldStart)) partial = index;
    }
    return partial;
}

FileIndex* RecordBuffer::indexForNumber(uint32_t number) const {
    // Low numbers become negative attribute columns, 3 for instance -3.
    if (number <= 1 + SlotDescriptor::kMaxConnections) return findIndex(-static_cast<int>(number));
    FileIndex* index = m_fileClass ? m_fileClass->findIndex(number) : nullptr;
    return index && isSearchable(*index) ? index : nullptr;
}

FileIndex* RecordBuffer::findIndexForSearch(const KeyDescriptor& order) const {
    const std::vector<KeyPart>& wanted = order.parts();
    if (!m_fileClass || wanted.empty() || wanted.front().row != this) return nullptr;
    if (wanted.size() == 1) {
        return findIndex(wanted.front().column, {.wholeField = true, .upperCase = wanted.front().upperCase});
    }
    const auto serves = [&](const KeyPart& sorted, const KeyPart& indexed) {
        // An index can be walked one way or the other but not both, so a sort key that mixes
        // directions gets null.
        return sorted.row == this && sorted.descending == wanted.front().descending &&
               keyColumn(sorted.column) == keyColumn(indexed.column) && sorted.upperCase == indexed.upperCase &&
               indexed.startOffset == 0 && indexed.dataLength() >= sorted.dataLength();
    };
    for (FileIndex* index : m_fileClass->indexes()) {
        const std::vector<KeyPart>& parts = index->key().parts();
        if (!isSearchable(*index) || parts.size() < wanted.size()) continue;
        // The index may have further parts: one on A, B and C serves a sort by A and B.
        if (std::equal(wanted.begin(), wanted.end(), parts.begin(), serves)) return index;
    }
    return nullptr;
}

int RecordBuffer::connectionNumber(const RecordBuffer& parent) const {
    const FileClass* other = parent.m_fileClass;
    if (!m_fileClass || !other || other == m_fileClass || &other->dataFile() != &m_fileClass->dataFile()) return 0;
    const auto& connections = m_fileClass->descriptor().connections;
    const auto found = std::ranges::find(connections, other->number());
    // Position 0 in the array is connection 1, which leaves 0 for no connection.
    return found == connections.end() ? 0 : static_cast<int>(found - connections.begin()) + 1;
}

}  // namespace pardo
