/*
 * Splits each input block into rows to insert and rows to update with the help of a set of key
 * texts. prepare() fills the set with the keys the destination holds, and step() adds the new ones
 * it meets, so later blocks find them as well. Both build the text in addKey(), which needs the
 * key columns in the same order each time, that of m_schema->keyColumns.
 */
#include "tessnode/components/database/CSyncComponent.h"

#include <string_view>
#include <vector>

#include "kesbase/foundation/log/Log.h"

namespace QRNClasses {
namespace {

constexpr size_t kBucketCount = 8675309;
constexpr char kKeySeparator = '\x01';

}  // namespace

CSyncComponent::CSyncComponent() {
    declareOption("IncKeyUpdate");
}

bool CSyncComponent::configure() {
    m_schema = activatePortSchema(PortDirection::Input, 1);
    return m_schema && (!m_schema->keyColumns.empty() || fail(KES_LOG_ERROR("No key(s) specified.")));
}

bool CSyncComponent::prepare() {
    if (!m_keys.open("HashTable", kBucketCount)) return fail(KES_LOG_ERROR("%s", m_keys.getLastError()));
    if (!executeQuery(keyQuery())) return false;
    for (CKesMemTable block; fetchBlock(block);) {
        std::vector<kes::ColumnReader> keyColumns = kes::readersOf(block);
        for (size_t row = 0; row < block.getRowCount(); ++row) addKey(keyColumns, row);
    }
    return isEndOfResult();
}

// For the key columns a and b and the destination T it gives "select distinct a, b from T".
KesString CSyncComponent::keyQuery() const {
    KesString keyList;
    for (const size_t column : m_schema->keyColumns)
        keyList << (keyList.isEmpty() ? "" : ", ") << m_schema->columns[column];
    return kes::concat("select distinct ", keyList, " from ", getOption("Destination"));
}

/// False when the key is known already.
bool CSyncComponent::addKey(std::span<kes::ColumnReader> keyColumns, size_t row) {
    m_keyText.assignUtf16({});
    for (kes::ColumnReader& column : keyColumns) {
        // A row with a null in its key is reported as new and not remembered, so each such row is
        // inserted.
        if (column.isNull(row)) return true;
        // With its length in front, no value can pass for two.
        const std::u16string_view value = column.utf16(row);
        // The key ("ab", "c") starts with the length 2 and ("a", "bc") with 1, so they differ
        // although the joined values are the same. The separator keeps a value that begins with a
        // digit from running into its length.
        m_keyText.appendULong(value.size());
        m_keyText.appendChar(kKeySeparator);
        m_keyText.appendUtf16(value);
    }
    if (m_keys.hasKey(m_keyText)) return false;
    // Throws, because a false result already means a known key.
    if (!m_keys.write(m_keyText, "")) KES_THROW("%s", m_keys.getLastError());
    return true;
}

bool CSyncComponent::step() {
    return consumeBlock([this](CKesTableView& input) { return synchronise(input); });
}

bool CSyncComponent::synchronise(CKesTableView& input) {
    if (!m_destination) m_destination = loadDestinationColumns(getOption("Destination"));
    if (!m_destination) return false;

    std::vector<kes::ColumnReader> keyColumns;
    for (const size_t column : m_schema->keyColumns) keyColumns.emplace_back(input, column);
    std::vector<size_t> newRows;
    std::vector<size_t> knownRows;
    // addKey() also records the key. If the destination holds only 8, the keys 7, 7, 8 give the
    // new row 0 and the known rows 1 and 2.
    for (size_t row = 0, rows = input.getRowCount(); row < rows; ++row)
        (addKey(keyColumns, row) ? newRows : knownRows).push_back(row);

    // Inserts go first, for a key that comes twice in the block. A row that is all key has nothing to update.
    const bool hasValues = m_schema->keyColumns.size() < m_schema->columns.size();
    return write(DBOperation::Insert, input, newRows) && (!hasValues || write(DBOperation::Update, input, knownRows));
}

bool CSyncComponent::write(DBOperation operation, CKesTableView& input, std::span<const size_t> rows) {
    if (rows.empty()) return true;
    // Anything but Insert takes the update's place, so only Insert and Update may be passed.
    std::optional<WriteStatement>& statement = operation == DBOperation::Insert ? m_insert : m_update;
    if (!statement) statement = StatementBuilder(*m_schema, *m_destination).buildStatement(operation);
    // The row numbers are distinct and ascending, so an equal count means the whole block, and no
    // selection has to be copied.
    if (rows.size() == input.getRowCount()) return performDBOperation(*statement, bindableRows(input));

    m_selectedRows.recycle(input.getColumnCount(), 0);
    m_selectedRows.assignMetadata(&input);
    m_selectedRows.appendRows(input, rows);
    return performDBOperation(*statement, m_selectedRows);
}

}  // namespace QRNClasses
