#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

class CommandLine;

/// The text of a SQL statement as commands build it, and the items bound to its placeholders in their order.
class SqlStatement {
public:
    static constexpr size_t kLongestText = 32000;
    static constexpr std::string_view kPlaceholder = "?";

    std::string_view text() const { return m_text; }
    /// What stands between the lines that commands add: a carriage return, a line feed, both, or else a space.
    bool carriageReturns = false;
    bool lineFeeds = false;

    /// Text beyond the statement's room is cut off, which is recorded as an error.
    void append(std::string_view text);
    void bindItem(const ItemRef& item);
    const std::vector<ItemRef>& boundItems() const { return m_bound; }

    /// The first error met while the statement was built.
    ErrorCode error() const { return m_error; }
    void recordError(ErrorCode error) {
        if (m_error == ErrorCode::None) m_error = error;
    }

private:
    std::string m_text;
    std::vector<ItemRef> m_bound;
    ErrorCode m_error = ErrorCode::None;
};

/// The kinds of the parts of a statement parameter: each is a kind byte, a 16-bit big-endian length and its bytes.
namespace sql_part {
inline constexpr uint8_t kNameText = 0;
inline constexpr uint8_t kCalculation = 1;
inline constexpr uint8_t kBoundItem = 33;
inline constexpr uint8_t kEffectOnly = 34;
inline constexpr uint8_t kLiteral = 35;
}  // namespace sql_part

/// Appends statement parts to the statement, after a line break when `separate` is set and it has text already.
void appendSqlParts(ItemAccess& items, const ItemScope& scope, Bytes parts, SqlStatement& statement, bool separate);
/// The same for parameter n of a command line.
void appendSqlParameter(const CommandLine& line, int n, ItemAccess& items, const ItemScope& scope,
                        SqlStatement& statement, bool separate);

}  // namespace pardo
