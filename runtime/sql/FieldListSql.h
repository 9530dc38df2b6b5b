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

/// A text whose square brackets hold calculations, each bracket replaced by its value (at most 255 characters),
/// itself expanded again. A bracket without "]" runs to the end; one that does not translate gives nothing, and so
/// does one whose values still bring brackets back after 20 rounds, or any met after 1,000 calculations.
std::string expandBracketText(const ItemScope& scope, std::string_view text);

/// The fields that a stored field list gives the SQL text functions. A field whose name holds a bracketed
/// calculation stands for the names that its text lists, split at the list separator: "-" before a name takes that
/// field out again, a file class's name gives all its fields, and "/N", "/NN" or "/Q" after a name is its modifier;
/// the last name without one takes the field's own. A name that gives nothing is left out.
std::vector<FieldListEntry> expandSqlFieldList(const ItemScope& scope, Bytes fieldList);

/// Writes the text of the fields in order; the words of a field list serve only a condition, and a column whose type
/// the module refuses to name stands without one. 0, or the status of the statement that the text went into.
int16_t writeFieldListSql(FieldListSql kind, const std::vector<FieldListEntry>& entries, const ConditionWords& words,
                          const FieldListSqlTarget& target);

}  // namespace pardo::sql
