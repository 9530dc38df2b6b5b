/*
 * Sorts row numbers instead of the rows themselves. collect() lets the cursor step through its
 * rows and remembers the records of each, together with a built key as long as memory allows.
 * sort() then orders the numbers by comparing what keyOf() gives: a kept key, or one built anew
 * after the row has been loaded again. The kept keys are those of the first m_keyCount rows
 * without a gap. At the end the records move into the selection, so a sorter can sort only once.
 */
#include "runtime/datafiles/sets/RecordSorter.h"

#include <algorithm>
#include <numeric>

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/core/Host.h"

namespace pardo {
namespace {

constexpr TextId kCollectingText{9100};
constexpr TextId kSortingText{9101};
constexpr TextId kNoMemoryText{9110};

constexpr size_t kLongestKey = 500;
constexpr int32_t kLongestLeadingField = 120;
constexpr uint64_t kLeastMemory = 1000;

constexpr uint32_t kRowsPerReport = 20;
constexpr uint32_t kComparisonsPerPoll = 16;
// Has to be a multiple of kComparisonsPerPoll, because countComparison() looks for this value only
// when it polls: 400 is 25 times 16.
constexpr uint32_t kComparisonsPerReport = 400;
constexpr uint32_t kComparisonsPerCount = 100;

/// Leaves the sorting algorithm when the user breaks off.
struct BrokenOff {};

}  // namespace

RecordSorter::RecordSorter(RecordContext& context, std::span<const SortField> fields, StepOptions options)
    : m_context(context), m_options(options), m_key(context.client().server().nationalOrder(), kLongestKey) {
    for (const SortField& field : fields) addField(field, &field == &fields.back());
}

void RecordSorter::addField(const SortField& field, bool isLast) {
    const KeyPartOptions options{.upperCase = field.upperCase, .descending = field.descending};
    if (field.calculation) {
        m_key.addCalculationPart(field.calculation, options);
        return;
    }
    const ItemRef item = m_context.resolveIndirectItem(field.item);
    // The cursor will move a buffer of its own context, not one that it falls back on.
    RecordBuffer* buffer = item.isEmpty() ? nullptr : m_context.recordBuffer(item, {.copy = true});
    if (!buffer) return;
    TypeDesc type = buffer->storedColumnType(item.itemNumber());
    if (type.length == 0) type.length = kLongestKey;
    // A field of 300 bytes counts with its first 120 when another follows, which leaves the later
    // fields room in the key.
    if (!isLast) type.length = std::min(type.length, kLongestLeadingField);
    // Remembered only if the field became the first part. When a calculation comes first,
    // m_firstField stays empty and indexGivingOrder() finds nothing.
    if (m_key.addFieldPart(buffer, item.itemNumber(), type, options) == 1) m_firstField = item;
}

std::optional<IndexChoice> RecordSorter::indexGivingOrder(const ItemRef& mainClass) const {
    const RecordBuffer* buffer = m_firstField.isEmpty() ? nullptr : m_context.recordBuffer(m_firstField);
    const FileIndex* index = buffer ? buffer->findIndexForSearch(m_key) : nullptr;
    return index ? reachIndex(m_context, mainClass, m_firstField, *index) : std::nullopt;
}

DataFileError RecordSorter::sort(const Rows& rows, std::optional<SortedSelection>& selection) {
    const bool shown = host().isWorkingMessageOpen() && !dataFileHost().isWorkingMessageOfMethod();
    if (shown) dataFileHost().setWorkingMessageText(resourceText(kCollectingText));
    if (const DataFileError result = collect(rows); result != DataFileError::None) return result;
    if (shown) {
        dataFileHost().setWorkingMessageText(resourceText(kSortingText));
        host().setWorkingMessageCount(0, false);
    }

    std::vector<uint32_t> order(m_rowCount);
    std::iota(order.begin(), order.end(), 0);
    std::vector<uint8_t> leftKey(m_key.keyLength());
    std::vector<uint8_t> rightKey(m_key.keyLength());
    try {
        std::ranges::stable_sort(order, [&](uint32_t left, uint32_t right) {
            countComparison();
            // Each side needs a scratch buffer of its own: when neither key is kept, building the
            // right one would overwrite the left.
            return m_key.compareKeys(keyOf(rows, left, leftKey), keyOf(rows, right, rightKey)) < 0;
        });
    } catch (const BrokenOff&) {
        return DataFileError::UserBreak;
    }
    // rows.load returns nothing, so a failure while rows were read again shows only in the
    // context.
    if (m_context.failed()) return m_context.error();
    selection.emplace(rows.buffers.size(), std::move(m_records), std::move(order));
    return DataFileError::None;
}

DataFileError RecordSorter::collect(const Rows& rows) {
    const uint64_t memory = std::max(dataFileHost().sortMemory(), kLeastMemory);
    // An empty limit equals no count, so everything is collected; a limit of 0 collects nothing.
    while (m_rowCount != rows.limit) {
        const DataFileError result = rows.step(m_rowCount == 0);
        if (result == DataFileError::EndOfRecords) break;
        if (result != DataFileError::None) return result;
        if (!addRow(rows, memory)) {
            dataFileHost().alert(resourceText(kNoMemoryText));
            return DataFileError::UserBreak;
        }
        if (m_rowCount % kRowsPerReport == 0) host().setWorkingMessageCount(kRowsPerReport, true);
    }
    return DataFileError::None;
}

/// Addresses come first: keys give up their room to them, the latest first.
bool RecordSorter::addRow(const Rows& rows, uint64_t memory) {
    const uint64_t rowBytes = rows.buffers.size() * sizeof(SelectedRecord) + sizeof(uint32_t);
    const uint64_t needed = (m_rowCount + uint64_t{1}) * rowBytes;
    if (needed > memory || m_rowCount == UINT32_MAX) return false;
    for (const RecordBuffer* buffer : rows.buffers) m_records.push_back(SelectedRecord::in(*buffer));

    const size_t length = m_key.keyLength();
    // A key is kept only if all earlier rows have theirs. With memory for 1000 bytes, 16 per row
    // and keys of 24, 25 rows fit with keys. Row 26 needs 416 for addresses, which leaves room for
    // 584 / 24 = 24 keys, so it gets none and row 25 loses its own.
    const bool keepsKey = m_keyCount == m_rowCount++ && needed + uint64_t{m_rowCount} * length <= memory;
    m_keyCount =
        keepsKey ? m_rowCount : static_cast<uint32_t>(std::min<uint64_t>(m_keyCount, (memory - needed) / length));
    m_keys.resize(m_keyCount * length);
    if (keepsKey) m_key.buildKey(m_noRow, m_keys.data() + m_keys.size() - length);
    return true;
}

const uint8_t* RecordSorter::keyOf(const Rows& rows, uint32_t row, std::vector<uint8_t>& scratch) {
    if (row < m_keyCount) return m_keys.data() + row * m_key.keyLength();
    // Makes another row current in the cursor's buffers, from which buildKey() then takes the
    // fields. The result lasts until the same scratch buffer is used again.
    rows.load(SelectedRow(m_records).subspan(row * rows.buffers.size(), rows.buffers.size()));
    m_key.buildKey(m_noRow, scratch.data());
    return scratch.data();
}

void RecordSorter::countComparison() {
    if (++m_comparisons % kComparisonsPerPoll != 0) return;
    if (m_comparisons == kComparisonsPerReport) {
        host().setWorkingMessageCount(kComparisonsPerReport / kComparisonsPerCount, true);
        m_comparisons = 0;
    }
    // An exception is the only way out of stable_sort() from within a comparison; sort() turns it
    // into UserBreak.
    if (userBreaksOff(m_options)) throw BrokenOff();
}

}  // namespace pardo
