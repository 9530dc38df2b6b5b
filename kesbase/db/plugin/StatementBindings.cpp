/*
 * Sorts bound tables into one to send and one to fill, and turns their mappings into column
 * indexes from 0. bind() sets two flags from which sendsNothing() tells an empty block from a
 * statement to run, and markSent() clears them after an execution. The data tables are held by
 * pointer, so they must outlive their use here.
 */
#include "kesbase/db/plugin/StatementBindings.h"

#include <cstdint>
#include <limits>
#include <numeric>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/util/Dump.h"

namespace kes {
namespace {

constexpr size_t kSourceColumn = 0;
constexpr size_t kTargetColumn = 1;

/// A read table grows to reach its mapped columns; this keeps a wild number from exhausting the memory.
constexpr size_t kMostReadColumns = std::numeric_limits<int16_t>::max();

}  // namespace

size_t mappedColumn(CKesMemTable& mapping, size_t column, size_t row, size_t columnCount) {
    const int64_t number = mapping.getLongValue(column, row);
    // With 3 columns, 3 gives index 2, while 0 and 4 throw. Without the lower test, 0 would pass
    // and wrap to a huge index.
    if (number < 1 || static_cast<size_t>(number) > columnCount) {
        KES_THROW("Mapping table contains an invalid value in row %d: %d\nMapping table:%s", row + 1, number,
                  dumpTable(mapping, 0));
    }
    return static_cast<size_t>(number - 1);
}

void StatementBindings::bind(CKesMemTable& data, const CKesMemTable* mapping, bool resultIsOpen) {
    const bool forReading = resultIsOpen || data.getRowCount() == 0;
    (forReading ? m_readTable : m_writeTable) = &data;
    if (mapping != nullptr) (forReading ? m_readMapping : m_writeMapping).assign(mapping);
    // While a result is open the table is only a fetch target, so the flags about sending stay.
    if (resultIsOpen) return;
    m_lastBlockIsEmpty = forReading;
    m_hasUnsentRows = m_hasUnsentRows || !forReading;
}

bool StatementBindings::sendsNothing(size_t markerCount, bool isQuery) const {
    const bool takesRows = markerCount > 0 || m_writeTable != nullptr;
    return m_lastBlockIsEmpty && takesRows && !(isQuery && m_hasUnsentRows);
}

void StatementBindings::markSent() {
    m_hasUnsentRows = false;
    m_lastBlockIsEmpty = false;
}

std::vector<size_t> StatementBindings::parameterColumns(size_t markerCount) {
    const size_t dataColumns = m_writeTable == nullptr ? 0 : m_writeTable->getColumnCount();
    std::vector<size_t> columns;
    for (size_t row = 0; row < m_writeMapping.getRowCount(); ++row) {
        columns.push_back(mappedColumn(m_writeMapping, kSourceColumn, row, dataColumns));
    }
    if (columns.empty()) {
        columns.resize(dataColumns);
        std::iota(columns.begin(), columns.end(), size_t{0});
    }
    if (columns.size() < markerCount) {
        KES_THROW("Statement has %d parameters, but only %d values were supplied", markerCount, columns.size());
    }
    // Surplus columns are cut: 3 unmapped columns for 2 markers give 0 and 1.
    columns.resize(markerCount);
    return columns;
}

std::vector<std::optional<size_t>> StatementBindings::resultTargets(size_t resultColumnCount) {
    std::vector<std::optional<size_t>> targets(resultColumnCount);
    if (m_readMapping.getRowCount() == 0) std::iota(targets.begin(), targets.end(), size_t{0});
    for (size_t row = 0; row < m_readMapping.getRowCount(); ++row) {
        // A 0 wraps to a huge index here and fails the range test, so its row is skipped. For a
        // result column listed twice, the first row counts.
        const auto source = static_cast<size_t>(m_readMapping.getLongValue(kSourceColumn, row) - 1);
        if (source < resultColumnCount && !targets[source]) {
            targets[source] = mappedColumn(m_readMapping, kTargetColumn, row, kMostReadColumns);
        }
    }
    return targets;
}

}  // namespace kes
