#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/methods/calculation/FieldListExpansion.h"

namespace pardo::sql {

class SqlCursor;

/// What SQL text a field list makes: the column names, an INSERT's column and value lists, an UPDATE's SET list,
/// column definitions with the server's type names, or a condition.
enum class FieldListSql : uint8_t { Names = 0, Insert = 1, Update = 2, Definitions = 3, Condition = 4 };

/// How a condition compares each field with its value and joins the comparisons. What is not set here the words of
/// the field list set, else " = " and " AND ".
struct ConditionWords {
    std::optional<std::string> comparison;
    std::optional<std::string> joiner;
};

/// Where the text goes: into `text`, or else onto the cursor's statement. With a cursor each value is a marker bound
/// to the field at once; without, "@[", the field's name and "]".
struct FieldListSqlTarget {
    std::string* text = nullptr;
    SqlCursor* cursor = nullptr;
};

/// The field's name as a column: qualified by its file class for the "/Q" modifier. Empty when it holds "?", which
/// leaves the field out.
std::string sqlColumnName(const FieldListEntry& entry);

/// Writes the text of the fields in order; the words of a field list serve only a condition, and a column whose type
/// the module refuses to name stands without one. 0, or the status of the statement that the text went into.
int16_t writeFieldListSql(FieldListSql kind, const std::vector<FieldListEntry>& entries, const ConditionWords& words,
                          const FieldListSqlTarget& target);

}  // namespace pardo::sql
