#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dams/protocol/LocalSql.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/sql/local/LocalFunctions.h"

namespace pardo {
class RecordBuffer;
class RecordContext;
}  // namespace pardo

namespace pardo::sql {

class LocalScope;

/// What a value or condition reads: the columns of the current records, by slot, and the aggregates of the group.
struct LocalRow {
    std::span<const Value> slots;
    std::span<const Value> aggregates;
};

/// A value expression bound to the statement's columns, worked out for each row.
struct LocalValueNode {
    enum class Kind : uint8_t { Constant, Column, Negate, Add, Subtract, Multiply, Divide, Aggregate, Function };

    Kind kind = Kind::Constant;
    Value constant;
    int index = 0;  ///< a column's slot, an aggregate's number
    std::unique_ptr<LocalValueNode> left;
    std::unique_ptr<LocalValueNode> right;
    /// Of a function: the call and its arguments.
    std::shared_ptr<const LocalFunction> function;
    std::vector<std::unique_ptr<LocalValueNode>> arguments;

    Value evaluate(const LocalRow& row) const;
    /// The value as evaluate() gives it, without a copy where it stands in the node or the row; otherwise it is
    /// worked out into `scratch`.
    const Value& valueIn(const LocalRow& row, Value& scratch) const;
    bool readsRows() const;
    bool hasAggregate() const;
    /// Adds the slots of the columns that the value reads.
    void addSlots(std::vector<int>& slots) const;
};

/// A condition bound to the statement's columns. A null compares as the data-file search has it: below every value.
struct LocalTestNode {
    enum class Kind : uint8_t { Or, And, Not, Compare, Between, In, Like, IsNull };

    Kind kind = Kind::And;
    uint8_t op = 0;
    bool negated = false;
    std::vector<std::unique_ptr<LocalTestNode>> children;
    std::unique_ptr<LocalValueNode> left;
    std::unique_ptr<LocalValueNode> value;
    std::unique_ptr<LocalValueNode> high;
    std::vector<std::unique_ptr<LocalValueNode>> list;

    bool evaluate(const LocalRow& row) const;
    /// Adds the slots of the columns that the condition reads.
    void addSlots(std::vector<int>& slots) const;
};

/// Orders values: numbers by value, texts byte by byte, nulls below everything.
int compareLocalValues(const Value& a, const Value& b);

/// An aggregate of the select list or HAVING, and what it has gathered for one group.
struct LocalAggregate {
    uint8_t code = 0;
    uint8_t quantifier = LOCAL_ALL_VALUES;
    std::unique_ptr<LocalValueNode> argument;  ///< none for COUNT(*)
};

class LocalAccumulator {
public:
    void add(const LocalAggregate& aggregate, const LocalRow& row);
    Value result(const LocalAggregate& aggregate) const;

private:
    void addValue(const LocalAggregate& aggregate, const Value& value);

    double m_sum = 0;
    int64_t m_count = 0;
    Value m_best;
    bool m_started = false;
    std::vector<Value> m_distinct;
};

/// A table of the statement and the name it is known by.
struct LocalBoundTable {
    ItemRef fileClass;
    std::string name;
    std::string correlation;
};

/// Binds the names of a statement to the items of its tables, once. Each column read gets a slot; the host variables
/// take the module's parameters in the order of the statement's text.
class LocalBinder {
public:
    LocalBinder(LocalScope& scope, const DamParameterArray* parameters) : m_scope(scope), m_parameters(parameters) {}

    LocalScope& scope() { return m_scope; }
    const DamParameterArray* parameters() const { return m_parameters; }

    int16_t addTable(const char* name, const char* correlation);
    const std::vector<LocalBoundTable>& tables() const { return m_tables; }

    /// The field named by "column" or "table.column"; `unknown` when no table has it, 8801 for a table named where
    /// its correlation name is required.
    int16_t resolveColumn(std::string_view name, ItemRef& field, int16_t unknown);
    int slotOf(const ItemRef& field);
    TypeDesc slotType(int slot) const;
    const std::vector<ItemRef>& slotItems() const { return m_slots; }
    /// The number of the table in FROM that the slot's column belongs to.
    int tableOfSlot(int slot) const { return m_slotTables[static_cast<size_t>(slot)]; }
    /// Reads the slots from the current records, of every table or of the one with that number. The values own what
    /// they hold. The buffers of the records are found once, on the first read, and kept for the statement.
    void readSlots(RecordContext& context, std::vector<Value>& values, std::optional<int> table = {});
    /// Reads only the slots listed, as readSlots() does.
    void readSlots(RecordContext& context, std::vector<Value>& values, std::span<const int> slots);

    /// Aggregates are allowed where `aggregates` is set; in a grouped statement a column must be a group key.
    struct Rules {
        bool aggregates = false;
        std::span<const int> groupSlots;
        bool grouped = false;
    };
    int16_t bindValue(const LocalExpression* expression, const Rules& rules, std::unique_ptr<LocalValueNode>& node);
    int16_t bindCondition(const LocalCondition* condition, const Rules& rules, std::unique_ptr<LocalTestNode>& node);
    int16_t bindPredicate(const LocalPredicate& predicate, const Rules& rules, std::unique_ptr<LocalTestNode>& node);

    std::vector<LocalAggregate>& aggregates() { return m_aggregates; }
    TypeDesc typeOf(const LocalValueNode& node) const;
    static std::string heading(const LocalExpression* expression);

private:
    int16_t bindTerm(const LocalTerm* term, const Rules& rules, std::unique_ptr<LocalValueNode>& node);
    int16_t bindFactor(const LocalFactor* factor, const Rules& rules, std::unique_ptr<LocalValueNode>& node);
    int16_t bindPrimary(const LocalPrimary* primary, const Rules& rules, std::unique_ptr<LocalValueNode>& node);
    int16_t bindAggregate(const LocalPrimary* primary, const Rules& rules, std::unique_ptr<LocalValueNode>& node);
    int16_t bindFunction(const LocalPrimary* primary, const Rules& rules, std::unique_ptr<LocalValueNode>& node);
    int16_t bindColumnValue(std::string_view name, const Rules& rules, std::unique_ptr<LocalValueNode>& node);
    Value nextParameter();
    void findSlotBuffers(RecordContext& context);
    void readSlot(RecordContext& context, size_t slot, Value& value);

    LocalScope& m_scope;
    const DamParameterArray* m_parameters;
    int m_nextParameter = 0;
    std::vector<LocalBoundTable> m_tables;
    std::vector<ItemRef> m_slots;
    std::vector<TypeDesc> m_slotTypes;
    std::vector<int> m_slotTables;
    std::vector<RecordBuffer*> m_slotBuffers;  ///< null where none was found; filled by readSlots()
    std::vector<LocalAggregate> m_aggregates;
    bool m_insideAggregate = false;
};

}  // namespace pardo::sql
