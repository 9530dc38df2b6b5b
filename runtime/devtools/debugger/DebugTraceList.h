#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/devtools/debugger/MethodPosition.h"
#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

/// The debugger's trace list: traced lines with their positions, break messages, texts of methods and watched
/// values with their items. It keeps up to its limit plus 50 rows; the next line first cuts it back to the limit.
class DebugTraceList {
public:
    static constexpr int32_t kSlack = 50;
    static constexpr int kTextColumn = 20;

    struct Row {
        std::string text;
        MethodPosition position;
        ItemRef item;
    };

    const std::vector<Row>& rows() const { return m_rows; }
    int32_t rowCount() const { return static_cast<int32_t>(m_rows.size()); }

    /// A text, and the detail at the text column when given.
    void appendText(std::string_view text, std::string_view detail);
    /// The position's class, method and line text; nothing for a position that names no line.
    void appendPosition(const MethodPosition& position);
    void appendValue(std::string_view text, std::string_view detail, const ItemRef& item);
    void clear();

    int32_t limit() const { return m_limit; }
    void setLimit(int32_t limit) { m_limit = limit; }

    /// Told of each row added, with redraw set when rows were cut first; one listener, the trace-list window.
    using Listener = std::function<void(int32_t row, bool redraw)>;
    void setListener(Listener listener) { m_listener = std::move(listener); }

private:
    void append(Row row);

    std::vector<Row> m_rows;
    int32_t m_limit = 200;
    Listener m_listener;
};

}  // namespace pardo
