#include "runtime/foundation/rows/CellReader.h"

#include <utility>

namespace pardo {
namespace {

/// With the tag known, all that is left of the general decoder is a check of the length, a load and a store.
template <uint8_t tag>
[[gnu::flatten]] bool readCellWithTag(CellCursor& cursor, TypeDesc column, bool absentIsNull, Value& value) {
    const CellStep step = readCellStep(tag, cursor.rest().subspan(1));
    if (codeOfTag(tag) == StorageCode::None || step.size == 0) return false;
    cursor.advance(step.size);
    return decodePlainCell(step.cell, column, absentIsNull, value);
}

template <size_t... tags>
constexpr PlainCellReaders readersOf(std::index_sequence<tags...> /*tags*/) {
    return {&readCellWithTag<tags>...};
}

}  // namespace

constinit const PlainCellReaders kPlainCellReaders =
    readersOf(std::make_index_sequence<std::tuple_size_v<PlainCellReaders>>());

}  // namespace pardo
