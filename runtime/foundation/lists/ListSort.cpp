// ListValue: sorting. Applications can see in which order equal rows come out, so the algorithm is fixed: a
// quicksort on the median of three that leaves short ranges to one insertion pass.

#include <algorithm>
#include <vector>

#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/lists/RowOrder.h"

namespace pardo {
namespace {

constexpr int32_t kLongestUnpartitioned = 10;

/// Negative, 0 or positive, as unsigned bytes. Keys are short, and a word at a time beats a call to memcmp.
int compareBytes(const uint8_t* first, const uint8_t* second, size_t length) {
    using Word = uint64_t;
    const auto compareWordAt = [&](size_t at) {
        const auto left = loadBig<Word>({first + at, sizeof(Word)});
        const auto right = loadBig<Word>({second + at, sizeof(Word)});
        return left == right ? 0 : left < right ? -1 : 1;
    };
    size_t at = 0;
    for (; at + sizeof(Word) <= length; at += sizeof(Word)) {
        if (const int order = compareWordAt(at)) return order;
    }
    if (at == length) return 0;
    // The last word overlaps bytes that are equal already.
    if (length >= sizeof(Word)) return compareWordAt(length - sizeof(Word));
    for (; at < length; ++at) {
        if (first[at] != second[at]) return first[at] < second[at] ? -1 : 1;
    }
    return 0;
}

/// Counts comparisons for the working message, and asks now and then whether the user wants to stop.
class SortProgress {
public:
    explicit SortProgress(bool breakable) : m_breakable(breakable), m_reports(host().isWorkingMessageOpen()) {}

    bool isStopped() const { return m_stopped; }

    void countComparison() {
        if (++m_count == kReportAt) report();
    }

private:
    static constexpr int kReportAt = 512;
    static constexpr int kComparisonsPerStep = 100;
    static constexpr int kTicksBetweenBreakTests = 20;

    void report() {
        if (m_reports) host().setWorkingMessageCount(m_count / kComparisonsPerStep, true);
        m_count %= kComparisonsPerStep;
        m_stopped = m_stopped || pollUserBreak(false, kTicksBetweenBreakTests, m_breakable);
    }

    bool m_breakable;
    bool m_reports;
    bool m_stopped = false;
    int m_count = 0;
};

/// Sorts records of a key and a row number. The records themselves move, so that a scan reads memory in order.
/// Positions count from 1; the record at 0 holds the key that the others are being compared with.
class KeySorter {
public:
    KeySorter(RowOrder& order, int32_t count, bool breakable)
        : m_order(order),
          m_keyLength(order.keyLength()),
          m_stride((m_keyLength + sizeof(int32_t) + sizeof(Word) - 1) / sizeof(Word) * sizeof(Word)),
          m_count(count),
          m_asBytes(order.comparesAsBytes()),
          m_progress(breakable) {}

    /// False without the memory.
    bool buildKeys(ListValue& list) {
        m_records = memAlloc(m_stride * (m_count + size_t{1}));
        if (!m_records) return false;
        for (int32_t row = 1; row <= m_count; ++row) {
            m_order.writeSortKey(list, row, {record(row), m_keyLength});
            std::memcpy(record(row) + m_keyLength, &row, sizeof(row));
        }
        return true;
    }

    /// False when the user stopped it.
    bool sort() {
        partitionAll();
        for (int32_t position = 2; position <= m_count && !m_progress.isStopped(); ++position) insert(position);
        return !m_progress.isStopped();
    }

    std::vector<int32_t> rowNumbers() const {
        std::vector<int32_t> rows(m_count + size_t{1});
        for (int32_t position = 1; position <= m_count; ++position)
            std::memcpy(&rows[position], record(position) + m_keyLength, sizeof(int32_t));
        return rows;
    }

private:
    using Word = uint64_t;
    static constexpr int32_t kHeld = 0;

    struct Range {
        int32_t first;
        int32_t last;
        int32_t length() const { return last - first + 1; }
    };

    uint8_t* record(int32_t position) const { return m_records.get() + position * m_stride; }
    int compare(int32_t a, int32_t b) const {
        if (m_asBytes) return compareBytes(record(a), record(b), m_keyLength);
        return m_order.compareSortKeys({record(a), m_keyLength}, {record(b), m_keyLength});
    }
    void hold(int32_t position) { std::memcpy(record(kHeld), record(position), m_stride); }

    int compareWithHeld(int32_t position) {
        m_progress.countComparison();
        return compare(position, kHeld);
    }

    void exchange(int32_t a, int32_t b) {
        for (size_t offset = 0; offset < m_stride; offset += sizeof(Word)) {
            Word kept = 0;
            std::memcpy(&kept, record(a) + offset, sizeof(Word));
            std::memmove(record(a) + offset, record(b) + offset, sizeof(Word));
            std::memcpy(record(b) + offset, &kept, sizeof(Word));
        }
    }

    int32_t medianOfThree(Range range) const {
        const int32_t step = (range.last - range.first) / 4;
        int32_t smaller = range.first + step;
        int32_t larger = smaller + step;
        const int32_t third = larger + step;
        if (compare(smaller, larger) > 0) std::swap(smaller, larger);
        return compare(third, smaller) < 0 ? smaller : compare(third, larger) < 0 ? third : larger;
    }

    /// Answers the two parts that are left to sort. The bounds only matter for an order that contradicts itself.
    std::pair<Range, Range> partition(Range range) {
        hold(medianOfThree(range));
        int32_t low = range.first;
        int32_t high = range.last;
        while (low <= high) {
            while (low < range.last && compareWithHeld(low) < 0) ++low;
            while (high > range.first && compareWithHeld(high) > 0) --high;
            if (low <= high) exchange(low++, high--);
        }
        return {{range.first, high}, {low, range.last}};
    }

    void partitionAll() {
        std::vector<Range> pending{{1, m_count}};
        while (!pending.empty() && !m_progress.isStopped()) {
            const Range range = pending.back();
            pending.pop_back();
            if (range.length() <= kLongestUnpartitioned) continue;
            auto [larger, smaller] = partition(range);
            if (larger.length() < smaller.length()) std::swap(larger, smaller);
            pending.push_back(larger);
            pending.push_back(smaller);
        }
    }

    void insert(int32_t position) {
        hold(position);
        int32_t place = position;
        while (place > 1 && compareWithHeld(place - 1) > 0) --place;
        if (place == position) return;
        std::memmove(record(place + 1), record(place), (position - place) * m_stride);
        std::memcpy(record(place), record(kHeld), m_stride);
    }

    RowOrder& m_order;
    size_t m_keyLength;
    size_t m_stride;
    int32_t m_count;
    bool m_asBytes;
    SortProgress m_progress;
    HeapBlock m_records;
};

}  // namespace

ErrorCode ListValue::sortIndex(RowOrder& order, std::vector<int32_t>& rows, bool breakable) {
    KeySorter sorter(order, m_rowCount, breakable);
    if (!sorter.buildKeys(*this)) return ErrorCode::OutOfMemory;
    if (!sorter.sort()) return ErrorCode::UserBreak;
    rows = sorter.rowNumbers();
    return ErrorCode::None;
}

ErrorCode ListValue::sortRows(RowOrder& order, bool breakable) {
    if (m_kind == ListKind::Text) return ErrorCode::Refused;
    if (order.keyLength() == 0 || m_rowCount < 2) return ErrorCode::None;
    std::vector<int32_t> rows;
    if (const ErrorCode error = sortIndex(order, rows, breakable); error != ErrorCode::None) return error;
    // Events are handled during the break tests, and one of them may have changed the list.
    if (rows.size() != m_rows.size()) return ErrorCode::Refused;
    reorderRows(rows);
    return ErrorCode::None;
}

}  // namespace pardo
