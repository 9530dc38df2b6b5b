#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/lists/RowOrder.h"

namespace pardo {

/// Walks the rows of a list, in their own order or a sorted one, and only those that pass a search if it has one.
/// The rows do not move, and a sorted order does not follow later changes to the list.
class ListCursor {
public:
    enum class Direction { First, Last, Next, Previous };

    explicit ListCursor(std::unique_ptr<RowFilter> filter = nullptr) : m_filter(std::move(filter)) {}

    /// Refused for a text list or an order without keys. After any error the cursor follows the rows' own order.
    [[nodiscard]] ErrorCode buildOrder(ListValue& list, RowOrder& order, bool breakable);

    /// Gives the row that it moved to. EndOfRecords when there is none, after which Next starts from the first again;
    /// or the error of the search.
    [[nodiscard]] ErrorCode step(ListValue& list, Direction direction, int32_t& row);

    /// The place in the order; 0 before the first step and after the last.
    int32_t position() const { return m_position; }

private:
    ErrorCode test(ListValue& list, int32_t row);

    std::unique_ptr<RowFilter> m_filter;
    std::vector<int32_t> m_order;  ///< From element 1 on; empty for the rows' own order.
    int32_t m_position = 0;
};

}  // namespace pardo
