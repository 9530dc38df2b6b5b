#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "dams/protocol/LocalSql.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/format/BlockAddress.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/sql/local/LocalValues.h"

namespace pardo {
class RecordCursor;
class SearchSpec;
}  // namespace pardo

namespace pardo::sql {

class LocalScope;

/// The error numbers of local SQL statements.
namespace local_error {
constexpr int16_t kNone = 0;
constexpr int16_t kBadColumn = 8801;
constexpr int16_t kUnknownTable = 8802;
constexpr int16_t kCountMismatch = 8804;
constexpr int16_t kNoRecord = 8805;
constexpr int16_t kBadValue = 8806;
constexpr int16_t kTooManyKeys = 8808;
constexpr int16_t kBadKeyColumn = 8809;
constexpr int16_t kNotOfTable = 8810;
constexpr int16_t kBadNullTest = 8811;
constexpr int16_t kBadLike = 8812;
constexpr int16_t kBadIn = 8813;
constexpr int16_t kBadBetween = 8814;
constexpr int16_t kBadComparison = 8815;
constexpr int16_t kUnknownColumn = 8816;
constexpr int16_t kUnknownInsertTable = 8817;
constexpr int16_t kUnknownSetColumn = 8818;
constexpr int16_t kNotHeldTable = 8841;
constexpr int16_t kNotThisCursor = 8842;
constexpr int16_t kAggregateArguments = 8844;
constexpr int16_t kNestedAggregate = 8845;
constexpr int16_t kNotGrouped = 8846;
constexpr int16_t kSecondDistinctAggregate = 8847;
constexpr int16_t kDistinctAggregateGrouped = 8849;
constexpr int16_t kNotNullable = 8852;

/// A data file's error as the error of the statement.
inline int16_t of(DataFileError error) {
    return static_cast<int16_t>(error);
}
}  // namespace local_error

/// One statement over the data files: its tables, columns and conditions bound to items once, then run. A SELECT
/// keeps its rows, which the module fetches one by one.
class LocalQuery {
public:
    LocalQuery(LocalScope& scope, const DamParameterArray* parameters);
    LocalQuery(const LocalQuery&) = delete;
    LocalQuery& operator=(const LocalQuery&) = delete;
    ~LocalQuery();

    int16_t select(const LocalSelect& statement);
    int16_t insert(const LocalInsert& statement, int32_t& count);
    /// For WHERE CURRENT OF, `held` is the query whose row was fetched for update.
    int16_t updateRows(const LocalUpdate& statement, int32_t& count, const LocalQuery* held = nullptr);
    int16_t deleteRows(const LocalDelete& statement, int32_t& count);

    /// The next row's values, one per result column, kept until the query goes; none at the end.
    std::optional<std::span<const Value>> fetchResultRow();
    int32_t rowCount() const { return static_cast<int32_t>(m_rows.size()); }
    int16_t columnCount() const { return static_cast<int16_t>(m_columns.size()); }
    /// The record of the row fetched last by a query for update.
    std::optional<BlockAddress> heldRecord() const;
    /// Column from 1; false outside the result.
    bool describe(int column, std::string& heading, TypeDesc& type) const;

private:
    struct ResultColumn {
        std::unique_ptr<LocalValueNode> value;
        std::string heading;
        TypeDesc type;
    };
    struct OrderKey {
        int slot = 0;
        bool descending = false;
    };
    /// A row of the result, whose values lie in m_cells from `first` on, one per column.
    struct ResultRow {
        size_t first = 0;
        std::vector<Value> keys;             ///< unless the keys are kept as bytes
        std::optional<BlockAddress> record;  ///< of a query for update
    };
    std::span<const Value> valuesOf(const ResultRow& row) const {
        return std::span<const Value>(m_cells).subspan(row.first, m_columns.size());
    }
    /// The row at place n of the result, in the order of its sorting.
    const ResultRow& rowAt(size_t n) const { return m_rows[m_order.empty() ? n : m_order[n]]; }

    int16_t setTables(const LocalTable* tables);
    int16_t setColumns(const LocalSelectItem* items);
    int16_t setGroupBy(const LocalName* names);
    int16_t setOrderBy(const LocalOrderItem* items);
    int16_t setCondition(const LocalCondition* where, std::unique_ptr<SearchSpec>& search);
    /// The values that a walk along the index of one number field must cover: from `low`, at or after, to `high`.
    struct IndexRange {
        int slot = 0;
        std::optional<Value> low;
        std::optional<Value> high;
        bool highIncluded = true;

        /// Keeps only what both ranges cover.
        void narrow(const IndexRange& other);
    };
    /// The range of an indexed field that the factors of a condition admit, if they compare such a field with
    /// constants and none is an equality.
    std::optional<IndexRange> indexRange(const std::vector<std::unique_ptr<LocalTestNode>>& factors);
    /// Whether the field has an index that gives the records in the order of its values.
    bool walksInOrder(const ItemRef& field);
    int16_t openCursor(std::unique_ptr<SearchSpec> search, std::unique_ptr<RecordCursor>& cursor);
    /// Parts the slots into those that the range and the condition read and the others, when a walk starts.
    void splitSlots();
    /// Moves to the first or next record and reads the slots that the range and the condition need; EndOfRecords
    /// past the range.
    DataFileError nextRecord(RecordCursor& cursor, bool first, std::vector<Value>& slots);
    /// Gives the slots of the next row that the statement reads; false at the end, with `error` set on a failure.
    using RowSource = std::function<bool(std::vector<Value>& slots, int16_t& error)>;
    /// Rows that fail `condition`, if there is one, are passed over.
    int16_t collectRows(const RowSource& next, const LocalTestNode* condition);
    /// The slots of a condition's "a = b" between a column of the first table and one of the second.
    struct EqualColumns {
        int outer = 0;
        int inner = 0;
    };
    std::optional<EqualColumns> equalityJoin() const;
    int16_t collectJoinedRows(const EqualColumns& join);
    /// Takes the join's equality out of the condition.
    void dropJoinTest(const EqualColumns& join);
    void addResultRow(const LocalRow& row);
    /// The rows of the inner SELECT of an INSERT, which must have as many columns as the insert.
    int16_t insertFromSelect(const LocalSelect& select, size_t columns, std::vector<std::vector<Value>>& rows);
    void finishRows();
    /// Sorts the rows by their values or by their ORDER BY keys.
    void sortRows(const std::vector<bool>& descending, bool byValues);
    /// The records of the statement's one table that its condition admits.
    int16_t collectRecords(const LocalCondition* where, std::vector<BlockAddress>& found);

    RecordContextOwner m_contextOwner;
    LocalBinder m_binder;
    std::vector<ResultColumn> m_columns;
    std::vector<int> m_groupSlots;
    std::vector<OrderKey> m_orderKeys;
    std::vector<ItemRef> m_sources;
    std::unique_ptr<LocalTestNode> m_residual;
    std::optional<IndexRange> m_range;  ///< of a statement on one table that walks an index
    std::vector<int> m_testSlots;       ///< read from every record walked
    std::vector<int> m_otherSlots;      ///< read only from the records that pass the condition
    std::unique_ptr<LocalTestNode> m_having;
    bool m_distinct = false;
    bool m_forUpdate = false;
    std::optional<BlockAddress> m_rowRecord;  ///< of the row being collected
    bool m_grouped = false;
    std::vector<ResultRow> m_rows;
    std::vector<uint32_t> m_order;               ///< of the rows once sorted; empty while they stand as collected
    std::vector<Value> m_cells;                  ///< the values of all rows, row after row
    std::unordered_set<std::string> m_seenRows;  ///< of a DISTINCT statement, while its rows are collected
    std::vector<Value> m_rowValues;              ///< the values of a DISTINCT row at hand
    bool m_keysAsBytes = false;  ///< the ORDER BY keys of the rows are kept in their byte form, in m_sortKeys
    std::string m_sortKeys;
    std::vector<size_t> m_sortEnds;  ///< where each row's key ends in m_sortKeys
    std::string m_rowKey;            ///< the key of the row at hand, of a group or a DISTINCT row
    size_t m_nextRow = 0;
};

}  // namespace pardo::sql
