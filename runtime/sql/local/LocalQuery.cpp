/*
 * Runs parsed SELECT, INSERT, UPDATE and DELETE statements against the data files. The binder
 * turns names into numbered slots, and bound expressions then read their values from a row of such
 * slots. A WHERE condition is split between an index walk, a search handed to the data file and a
 * residual test made here. SELECT passes its rows through collectRows, which groups them where
 * needed, into m_cells and m_rows; sorting changes just m_order, and fetchResultRow then hands out
 * one row at a time. Binding must be finished before the first record is read, because it adds
 * slots, and grouping must be known before columns and sort keys are bound. The changing
 * statements first gather their records or rows in full and then write them one by one.
 */
#include "runtime/sql/local/LocalQuery.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <unordered_map>

#include <fmt/format.h>

#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/datafiles/search/SearchSpec.h"
#include "runtime/datafiles/sets/JoinedSelection.h"
#include "runtime/datafiles/sets/RecordSet.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/sql/local/LocalScope.h"

namespace pardo::sql {
namespace {

/// At most this many ORDER BY or GROUP BY columns.
constexpr size_t kMaxKeys = 9;

// Declared ahead because the two functions call each other: brackets and function arguments lead
// from a primary back to whole expressions.
bool containsAggregate(const LocalExpression* expression);

bool primaryHasAggregate(const LocalPrimary* primary) {
    if (!primary) return false;
    // A function primary with `function` unset counts as an aggregate itself; one with it set
    // counts only when one of its arguments holds an aggregate.
    if (primary->kind == LOCAL_PRIMARY_FUNCTION && !primary->function) return true;
    if (primary->kind == LOCAL_PRIMARY_BRACKETS) return containsAggregate(primary->inner);
    for (const LocalExpressionList* entry = primary->arguments; entry; entry = entry->next)
        if (containsAggregate(entry->expression)) return true;
    return false;
}

bool containsAggregate(const LocalExpression* expression) {
    // Expressions and terms are chained through `left`, so the two loops visit each operand, from
    // the last written to the first, without recursing along the chain.
    for (; expression; expression = expression->left) {
        for (const LocalTerm* term = expression->term; term; term = term->left)
            if (term->factor && primaryHasAggregate(term->factor->primary)) return true;
    }
    return false;
}

/// Orders rows by a list of values, each ascending or descending.
bool valuesBefore(std::span<const Value> a, std::span<const Value> b, const std::vector<bool>& descending) {
    // Only the common length is compared, and lists equal that far are not before each other,
    // which keeps this a valid ordering for the stable sorts that use it.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int order = compareLocalValues(a[i], b[i]);
        // A position past the end of `descending` sorts ascending, so an empty list means
        // ascending throughout.
        if (order != 0) return i < descending.size() && descending[i] ? order > 0 : order < 0;
    }
    return false;
}

/// A search term for a comparison of the data file's own kind: a number field against a number.
std::optional<SearchOperation> searchOperationFor(uint8_t op) {
    // setCondition dereferences the result without a test, so an operator that can reach it in a
    // Compare test needs its own case here.
    switch (op) {
        case LOCAL_LESS: return SearchOperation::Less;
        case LOCAL_GREATER: return SearchOperation::Greater;
        case LOCAL_EQUAL: return SearchOperation::Equal;
        case LOCAL_NOT_EQUAL: return SearchOperation::NotEqual;
        case LOCAL_GREATER_EQUAL: return SearchOperation::GreaterOrEqual;
        case LOCAL_LESS_EQUAL: return SearchOperation::LessOrEqual;
        default: return std::nullopt;
    }
}

/// Whether the data file compares the field with the value as the statement would: whole numbers with whole numbers,
/// numbers with numbers.
bool searchableValue(const TypeDesc& field, const LocalValueNode* value) {
    // A value that reads rows differs from record to record, while a search term needs one fixed
    // value.
    if (!value || value->readsRows()) return false;
    const DataType given = value->constant.type();
    if (value->kind != LocalValueNode::Kind::Constant || value->constant.isNull()) return false;
    // An integer field takes whole numbers only: Qty > 5 can go into the search, but Qty > 2.5 is
    // left to the row by row test. A number field takes both.
    if (field.type == DataType::Integer) return given == DataType::Integer;
    return field.type == DataType::Number && (given == DataType::Integer || given == DataType::Number);
}

/// Whether a column of the type reads as values that have a byte form for sorting.
bool sortsAsBytes(DataType type) {
    // select() decides by this whether sort keys can be written while rows are collected, so a
    // type listed here must also be handled by appendSortKey.
    return type == DataType::Character || type == DataType::Integer || type == DataType::Number ||
           type == DataType::Boolean;
}

/// Appends a value in a form whose bytes sort as compareLocalValues orders them: nulls, then numbers, then texts.
/// False, with nothing appended, when the value is of another kind.
bool appendSortKey(std::string& key, const Value& value, bool descending) {
    // The marks come first in the bytes, so the kind of value decides before its content does:
    // null 0, number 1, text 2.
    constexpr char kNullMark = 0;
    constexpr char kNumberMark = 1;
    constexpr char kTextMark = 2;
    constexpr int kByteBits = 8;
    constexpr uint64_t kSignBit = uint64_t{1} << 63;
    const size_t start = key.size();
    if (value.isNull()) {
        key += kNullMark;
    } else if (value.type() == DataType::Character) {
        key += kTextMark;
        std::string_view text = asText(value.bytes());
        // A NUL within the text is followed by 1, so that it stays below the text's end.
        for (size_t nul = text.find('\0'); nul != std::string_view::npos; nul = text.find('\0')) {
            // The part up to and including the NUL is copied and the search goes on behind it. The
            // text "a", NUL, "b" becomes 02 61 00 01 62 00 00.
            key.append(text.substr(0, nul + 1));
            key += '\x01';
            text.remove_prefix(nul + 1);
        }
        key.append(text);
        // Two zero bytes close the text, so a shorter text sorts before a longer one that begins
        // with it: "a" is 02 61 00 00 and "ab" is 02 61 62 00 00. They also keep the next key of
        // the same row from being compared with the rest of a longer text.
        key.append(2, '\0');
    } else if (sortsAsBytes(value.type())) {
        key += kNumberMark;
        double number = value.getNumber();
        if (number == 0) number = 0;  // one form for -0 and 0
        uint64_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        // Doubles do not sort as plain bits, since negative ones have the top bit set and grow
        // with their magnitude. Setting the sign bit of the positive and inverting the negative
        // puts them in order: -2 gives 3FFFFFFFFFFFFFFF, -1 gives 400FFFFFFFFFFFFF and 1 gives
        // BFF0000000000000.
        bits = (bits & kSignBit) ? ~bits : bits | kSignBit;
        char bytes[sizeof bits];
        // The highest byte is written first whatever the byte order of the machine, because the
        // keys are compared from their first byte on.
        for (size_t n = 0; n < sizeof bits; ++n)
            bytes[n] = static_cast<char>((bits >> (kByteBits * (sizeof bits - 1 - n))) & 0xFF);
        key.append(bytes, sizeof bytes);
    } else {
        // Nothing has been added to the key at this point, which is what lets the caller stop and
        // sort by the values instead.
        return false;
    }
    // Inverting the bytes reverses their order, mark and closing zeros included, so nulls come
    // last in a descending key. The loop begins at `start` to leave the row's earlier keys as they
    // are.
    if (descending)
        for (size_t i = start; i < key.size(); ++i) key[i] = static_cast<char>(~key[i]);
    return true;
}

/// Puts row numbers in the order of their keys, which lie one after another in `keys`, each ending where `ends` says;
/// rows of equal keys keep their place in `order`. The rows are compared by eight bytes of their keys taken after
/// the part that all keys share, and only where those are equal by the keys themselves.
void sortByKeys(std::string_view keys, const std::vector<size_t>& ends, std::vector<uint32_t>& order) {
    constexpr size_t kPrefixBytes = sizeof(uint64_t);
    constexpr int kByteBits = 8;
    const auto keyOf = [&](uint32_t n) {
        // Only the ends are stored: row n begins where row n - 1 ends, and row 0 begins at 0.
        const size_t start = n == 0 ? 0 : ends[n - 1];
        return keys.substr(start, ends[n] - start);
    };
    // The shared length starts as the whole first key and can only shrink. A mismatch also stops
    // at the end of the shorter key, so it never exceeds the length of any key, and the
    // subtraction that gives `rest` cannot go below zero.
    size_t shared = order.empty() ? 0 : keyOf(order.front()).size();
    for (uint32_t n = 1; n < order.size() && shared > 0; ++n) {
        const std::string_view first = keyOf(order.front()).substr(0, shared);
        const std::string_view key = keyOf(order[n]);
        shared = static_cast<size_t>(std::ranges::mismatch(first, key).in1 - first.begin());
    }
    struct Keyed {
        uint64_t prefix;
        uint32_t rest;      ///< the bytes of the key after the shared part
        uint32_t position;  ///< in `order`
    };
    std::vector<Keyed> keyed;
    keyed.reserve(order.size());
    for (uint32_t position = 0; position < order.size(); ++position) {
        const std::string_view key = keyOf(order[position]);
        uint64_t prefix = 0;
        for (size_t i = 0; i < kPrefixBytes; ++i) {
            const size_t at = shared + i;
            // Bytes past the end of a key read as zero. Taking the first byte into the highest
            // place makes comparing two prefixes as numbers the same as comparing their bytes.
            prefix = (prefix << kByteBits) | (at < key.size() ? static_cast<uint8_t>(key[at]) : 0);
        }
        keyed.push_back({prefix, static_cast<uint32_t>(key.size() - shared), position});
    }
    // This is the usual case for a single number column without nulls: a key has 9 bytes, the mark
    // is shared by all, and the 8 left fit the prefix.
    const bool allShort = std::ranges::all_of(keyed, [](const Keyed& k) { return k.rest <= kPrefixBytes; });
    if (allShort) {
        // Every key lies whole in its prefix, where a shorter one reads as padded with zeros: prefix, then length
        // and place, make two numbers.
        constexpr int kPositionBits = 32;
        std::vector<std::pair<uint64_t, uint64_t>> numbers;
        numbers.reserve(keyed.size());
        // Pairs compare by prefix first, then by length in the upper half, then by place in the
        // lower. A rest of 3 at place 5 gives 0x0000000300000005. The length separates a key that
        // ends from one that goes on with zero bytes.
        for (const Keyed& k : keyed) numbers.emplace_back(k.prefix, (uint64_t{k.rest} << kPositionBits) | k.position);
        std::ranges::sort(numbers);
        // The cast keeps the lower 32 bits, the place. From here on the entries of `keyed` are in
        // sorted order by `position` alone; their prefix and rest still belong to the old order.
        for (size_t i = 0; i < keyed.size(); ++i) keyed[i].position = static_cast<uint32_t>(numbers[i].second);
    } else {
        std::ranges::sort(keyed, [&](const Keyed& a, const Keyed& b) {
            if (a.prefix != b.prefix) return a.prefix < b.prefix;
            const int compared =
                keyOf(order[a.position]).substr(shared).compare(keyOf(order[b.position]).substr(shared));
            // std::ranges::sort does not keep equal elements in place, so the position decides
            // between equal keys. Sorting by ORDER BY after DISTINCT depends on that.
            return compared < 0 || (compared == 0 && a.position < b.position);
        });
    }
    std::vector<uint32_t> sorted(order.size());
    // The sorted positions point into the old `order`, which must therefore stay unchanged until
    // all row numbers have been taken from it.
    for (size_t i = 0; i < keyed.size(); ++i) sorted[i] = order[keyed[i].position];
    order = std::move(sorted);
}

/// Adds a value to a key under which equal values are found: numbers by value, texts by their bytes. The key of
/// several values is the keys of each in turn.
void appendKey(std::string& key, const Value& value) {
    constexpr char kNullMark = 'z';
    constexpr char kNumberMark = 'n';
    constexpr char kTextMark = 't';
    if (value.isNull()) {
        // All nulls give the same key, so GROUP BY puts them in one group and DISTINCT keeps one
        // of them.
        key += kNullMark;
    } else if (value.type() == DataType::Character) {
        const std::string_view text = asText(value.bytes());
        const auto length = static_cast<uint32_t>(text.size());
        key += kTextMark;
        // The length in front keeps neighbouring values apart: "ab" with "c" and "a" with "bc"
        // hold the same letters but give different keys. Its bytes are in the machine's own order,
        // which is enough for keys that are compared for equality in memory and never sorted.
        key.append(reinterpret_cast<const char*>(&length), sizeof length);
        key += text;
    } else {
        // A whole number and a floating one of equal value give the same key, so 1 joins with 1.0.
        double number = value.getNumber();
        if (number == 0) number = 0;  // one form for -0 and 0
        key += kNumberMark;
        key.append(reinterpret_cast<const char*>(&number), sizeof number);
    }
}

/// "a = b" between two columns.
bool isColumnEquality(const LocalTestNode& test) {
    // A negated test does not count, as its rows are those where the columns differ.
    return test.kind == LocalTestNode::Kind::Compare && test.op == LOCAL_EQUAL && !test.negated && test.left &&
           test.value && test.left->kind == LocalValueNode::Kind::Column &&
           test.value->kind == LocalValueNode::Kind::Column;
}

}  // namespace

LocalQuery::LocalQuery(LocalScope& scope, const DamParameterArray* parameters) : m_binder(scope, parameters) {}

LocalQuery::~LocalQuery() = default;

int16_t LocalQuery::setTables(const LocalTable* tables) {
    for (const LocalTable* table = tables; table; table = table->next)
        if (const int16_t error = m_binder.addTable(table->name, table->correlation)) return error;
    // A statement that names no table fails with the same error as one that names an unknown one.
    return m_binder.tables().empty() ? local_error::kUnknownTable : local_error::kNone;
}

// Must run before setColumns, which checks the selected columns against m_groupSlots. m_grouped is
// set from the list itself, and setColumns may still set it for aggregates.
int16_t LocalQuery::setGroupBy(const LocalName* names) {
    m_grouped = names != nullptr;
    for (const LocalName* name = names; name; name = name->next) {
        // Tested before the column is added, so nine are accepted and the tenth is refused.
        if (m_groupSlots.size() == kMaxKeys) return local_error::kTooManyKeys;
        ItemRef field;
        if (const int16_t error = m_binder.resolveColumn(name->name, field, local_error::kBadKeyColumn)) return error;
        m_groupSlots.push_back(m_binder.slotOf(field));
    }
    return local_error::kNone;
}

int16_t LocalQuery::setColumns(const LocalSelectItem* items) {
    // The whole list is searched for aggregates before any item is bound. In a list such as Name,
    // COUNT(*) the column comes first, yet it must already be bound under the rules of a grouped
    // query.
    bool aggregates = false;
    for (const LocalSelectItem* item = items; item; item = item->next)
        aggregates = aggregates || containsAggregate(item->expression);
    // An aggregate without GROUP BY makes the whole result one group.
    m_grouped = m_grouped || aggregates;
    const LocalBinder::Rules rules{true, m_groupSlots, m_grouped};
    for (const LocalSelectItem* item = items; item; item = item->next) {
        if (!item->star) {
            ResultColumn column;
            if (const int16_t error = m_binder.bindValue(item->expression, rules, column.value)) return error;
            column.heading = LocalBinder::heading(item->expression);
            column.type = m_binder.typeOf(*column.value);
            m_columns.push_back(std::move(column));
            continue;
        }
        bool named = false;
        for (const LocalBoundTable& table : m_binder.tables()) {
            // A star without a table takes the fields of every table. With one, a table that has a
            // correlation name answers to that name only: after FROM Orders O, O.* finds it and
            // Orders.* ends as an unknown table.
            const bool wanted =
                !item->table || sameText(table.correlation.empty() ? table.name : table.correlation, item->table, true);
            if (!wanted) continue;
            named = true;
            for (const ItemRef& field : m_binder.scope().fields(table.fileClass)) {
                const int slot = m_binder.slotOf(field);
                // A star gets no exemption in a grouped query: the first of its fields that is not
                // a GROUP BY column fails the statement.
                if (m_grouped && std::ranges::find(m_groupSlots, slot) == m_groupSlots.end())
                    return local_error::kNotGrouped;
                ResultColumn column;
                column.value = std::make_unique<LocalValueNode>();
                column.value->kind = LocalValueNode::Kind::Column;
                column.value->index = slot;
                column.heading = m_binder.scope().fieldName(field);
                column.type = m_binder.slotType(slot);
                m_columns.push_back(std::move(column));
            }
        }
        // No table was taken for this star, which is the fault of its prefix where it has one.
        if (!named) return item->table ? local_error::kUnknownTable : local_error::kBadColumn;
    }
    return m_columns.empty() ? local_error::kBadColumn : local_error::kNone;
}

// Runs after setColumns because m_grouped is final only then. The sort columns are slots of the
// row, not result columns, so a statement may sort by a column that it does not select.
int16_t LocalQuery::setOrderBy(const LocalOrderItem* items) {
    for (const LocalOrderItem* item = items; item; item = item->next) {
        if (m_orderKeys.size() == kMaxKeys) return local_error::kTooManyKeys;
        ItemRef field;
        if (const int16_t error = m_binder.resolveColumn(item->column, field, local_error::kBadKeyColumn)) return error;
        const int slot = m_binder.slotOf(field);
        // The slots kept for a group are those of its first row, so only a GROUP BY column has one
        // value for the whole group.
        if (m_grouped && std::ranges::find(m_groupSlots, slot) == m_groupSlots.end()) return local_error::kNotGrouped;
        m_orderKeys.push_back({slot, item->descending != 0});
    }
    return local_error::kNone;
}

/// Binds the condition. The comparisons that every row must pass and that the data file makes as the statement
/// would go into a search, which may use an index; the rest is tested for each row.
int16_t LocalQuery::setCondition(const LocalCondition* where, std::unique_ptr<SearchSpec>& search) {
    // m_residual stays null here, and the readers of records take that to mean that every row
    // passes.
    if (!where) return local_error::kNone;
    if (const int16_t error = m_binder.bindCondition(where, {}, m_residual)) return error;
    // A join tests its condition row by row.
    if (m_residual->children.size() != 1 || m_binder.tables().size() != 1) return local_error::kNone;
    // The children of m_residual are alternatives, and the children of an alternative are tests
    // that must all hold. Only with a single alternative must every row pass each test. The list
    // is taken by reference, so tests erased from it below are gone from m_residual itself.
    auto& factors = m_residual->children.front()->children;
    // A range of an indexed field is walked along its index, and the condition is then tested for each record.
    m_range = indexRange(factors);
    if (m_range) return local_error::kNone;
    RecordContext& context = currentRecordContext();
    auto spec = std::make_unique<SearchSpec>();
    bool any = false;
    // Adds one term to the spec and tells whether it was accepted, so that a comparison of several
    // terms can be written as one chain that stops at the first refusal.
    const auto add = [&](SearchOperation operation, const ItemRef& item = {}, const Value& value = {}) {
        return spec->addTerm(context, operation, item, {value}) == DataFileError::None;
    };
    for (auto factor = factors.begin(); factor != factors.end();) {
        LocalTestNode& test = **factor;
        // A negated test stays in the residual, as no negation is passed to the search.
        const bool onField = test.left && test.left->kind == LocalValueNode::Kind::Column && !test.negated;
        const TypeDesc type = onField ? m_binder.slotType(test.left->index) : TypeDesc{};
        const ItemRef item = onField ? m_binder.slotItems()[static_cast<size_t>(test.left->index)] : ItemRef{};
        bool taken = false;
        if (onField && test.kind == LocalTestNode::Kind::Compare && searchableValue(type, test.value.get())) {
            taken =
                (!any || add(SearchOperation::And)) && add(*searchOperationFor(test.op), item, test.value->constant);
        } else if (onField && test.kind == LocalTestNode::Kind::Between && searchableValue(type, test.value.get()) &&
                   searchableValue(type, test.high.get())) {
            // BETWEEN becomes a bracketed pair: Qty BETWEEN 3 AND 7 gives ( Qty >= 3 And Qty <= 7
            // ), with an And in front when an earlier test is already in the spec.
            taken = (!any || add(SearchOperation::And)) && add(SearchOperation::OpenBracket) &&
                    add(SearchOperation::GreaterOrEqual, item, test.value->constant) && add(SearchOperation::And) &&
                    add(SearchOperation::LessOrEqual, item, test.high->constant) && add(SearchOperation::CloseBracket);
        }
        if (!taken) {
            ++factor;
            continue;
        }
        // From the second test taken on, an And has to come first. For Qty > 5 AND Name = 'x'
        // without a usable index on Qty, Qty > 5 goes into the search and the test of Name stays.
        any = true;
        factor = factors.erase(factor);
    }
    // With no test left, m_residual becomes null and records are not tested here at all. `factors`
    // refers into the tree that this destroys and must not be used afterwards.
    if (factors.empty()) m_residual.reset();
    if (any && add(SearchOperation::Finish)) search = std::move(spec);
    return local_error::kNone;
}

bool LocalQuery::walksInOrder(const ItemRef& field) {
    RecordBuffer* buffer = currentRecordContext().recordBuffer(field);
    // A missing buffer or index just means that no range is walked; the condition then goes by way
    // of the search.
    const FileIndex* index = buffer ? buffer->findIndex(field.itemNumber(), {.wholeField = true}) : nullptr;
    if (!index) return false;
    const std::vector<KeyPart>& parts = index->key().parts();
    const TypeDesc type = m_binder.scope().fieldType(field);
    // Only the field in ascending order, then row attributes, so that the key of a record that holds nothing but
    // the lowest value comes before every record with that value.
    return !parts.empty() && parts.front().column == field.itemNumber() && !parts.front().calculation &&
           !parts.front().descending && parts.front().coversField(type) &&
           std::all_of(parts.begin() + 1, parts.end(), [](const KeyPart& part) { return part.column < 0; });
}

// Picks one number field whose index can be walked and collects the bounds that the tests set for
// it. The tests themselves stay in the condition, so the range may be wider than the statement
// asks but must never be narrower.
std::optional<LocalQuery::IndexRange> LocalQuery::indexRange(
    const std::vector<std::unique_ptr<LocalTestNode>>& factors) {
    const auto onNumberField = [&](const LocalTestNode& test) {
        if (!test.left || test.left->kind != LocalValueNode::Kind::Column || test.negated) return false;
        const DataType type = m_binder.slotType(test.left->index).type;
        return type == DataType::Integer || type == DataType::Number;
    };
    std::optional<IndexRange> range;
    for (const auto& factor : factors) {
        const LocalTestNode& test = *factor;
        if (!onNumberField(test)) continue;
        const TypeDesc type = m_binder.slotType(test.left->index);
        IndexRange bounds{test.left->index};
        if (test.kind == LocalTestNode::Kind::Compare && searchableValue(type, test.value.get())) {
            // An equality is left to the data file's search, which knows every index that could serve it.
            if (test.op == LOCAL_EQUAL) return std::nullopt;
            // A limit that is itself excluded still becomes the low bound: Qty > 5 and Qty >= 5
            // both start at 5, and the residual test drops the records with 5. At the upper end
            // highIncluded makes the difference, since that is where the walk stops. A test for
            // inequality sets neither bound.
            const Value& limit = test.value->constant;
            if (test.op == LOCAL_GREATER || test.op == LOCAL_GREATER_EQUAL) bounds.low = limit;
            if (test.op == LOCAL_LESS || test.op == LOCAL_LESS_EQUAL) bounds.high = limit;
            bounds.highIncluded = test.op != LOCAL_LESS;
        } else if (test.kind == LocalTestNode::Kind::Between && searchableValue(type, test.value.get()) &&
                   searchableValue(type, test.high.get())) {
            bounds.low = test.value->constant;
            bounds.high = test.high->constant;
        } else {
            continue;
        }
        // The first field with a usable index fixes the slot, and later tests of that field narrow
        // the range. Qty > 5 AND Price < 9 AND Qty <= 20 with an index on Qty gives 5 to 20, and
        // Price is left to the test of each record. Narrowing a new range by its own bounds
        // changes nothing.
        if (!range && walksInOrder(m_binder.slotItems()[static_cast<size_t>(bounds.slot)])) range = bounds;
        if (range && range->slot == bounds.slot) range->narrow(bounds);
    }
    return range;
}

void LocalQuery::IndexRange::narrow(const IndexRange& other) {
    // The higher of two low bounds wins, and a first one is taken as it is.
    if (other.low && (!low || compareLocalValues(*other.low, *low) > 0)) low = other.low;
    if (!other.high) return;
    // Without a high bound so far, -1 makes the other one win. At equal limits the excluding one
    // wins: Qty <= 20 narrowed by Qty < 20 stops before 20.
    const int order = high ? compareLocalValues(*other.high, *high) : -1;
    if (order < 0 || (order == 0 && !other.highIncluded)) {
        high = other.high;
        highIncluded = other.highIncluded;
    }
}

int16_t LocalQuery::openCursor(std::unique_ptr<SearchSpec> search, std::unique_ptr<RecordCursor>& cursor) {
    RecordContext& context = currentRecordContext();
    const std::vector<LocalBoundTable>& tables = m_binder.tables();
    DataFileError opened = DataFileError::None;
    if (tables.size() == 1) {
        RecordSetOptions options;
        // Walking by this field's index is what makes the start and stop tests in nextRecord
        // valid, because both rely on ascending values.
        if (m_range) options.indexField = m_binder.slotItems()[static_cast<size_t>(m_range->slot)];
        options.search = std::move(search);
        opened = createRecordSet(context, tables.front().fileClass, std::move(options), cursor);
    } else {
        // For several tables `search` is null, as setCondition leaves their whole condition in
        // m_residual; the rows of the selection are then tested one at a time.
        m_sources.clear();
        for (const LocalBoundTable& table : tables) m_sources.push_back(table.fileClass);
        JoinOptions options;
        options.sources = m_sources;
        options.joinConnected = false;
        options.search = std::move(search);
        opened = createJoinedSelection(context, std::move(options), cursor);
    }
    return local_error::of(opened);
}

int16_t LocalQuery::select(const LocalSelect& statement) {
    // Lives until the function returns, so that the cursor work and the reading of rows below
    // happen under the same context switch.
    RecordContextSwitch working(m_contextOwner);
    std::unique_ptr<SearchSpec> search;
    int16_t error = setTables(statement.tables);
    // The order matters: names need the tables, columns need the GROUP BY slots, and ORDER BY
    // needs to know whether the query is grouped. The first error skips the remaining steps.
    if (!error) error = setGroupBy(statement.groupBy);
    if (!error) error = setColumns(statement.columns);
    if (!error) error = setCondition(statement.where, search);
    if (!error && statement.having)
        error = m_binder.bindCondition(statement.having, {true, m_groupSlots, true}, m_having);
    if (!error) error = setOrderBy(statement.orderBy);
    if (error) return error;
    m_distinct = statement.distinct != 0;
    // A result row stands for exactly one record only with a single table and without grouping or
    // DISTINCT; otherwise FOR UPDATE is dropped and heldRecord gives nothing.
    m_forUpdate = statement.forUpdate != 0 && m_binder.tables().size() == 1 && !m_grouped && !m_distinct;
    // The sort keys of rows that DISTINCT puts in order first are taken from the rows when they are sorted.
    m_keysAsBytes = !m_distinct && std::ranges::all_of(m_orderKeys, [&](const OrderKey& key) {
        return sortsAsBytes(m_binder.slotType(key.slot).type);
    });
    // Two tables joined by equal columns are paired by key rather than by testing their
    // combinations. Other joins go on to the joined selection below.
    if (std::optional<EqualColumns> join = equalityJoin()) return collectJoinedRows(*join);
    std::unique_ptr<RecordCursor> cursor;
    if (const int16_t opened = openCursor(std::move(search), cursor)) return opened;
    RecordContext& context = currentRecordContext();
    bool started = false;
    // The condition is met here, so that only the records that pass it have their other columns read.
    return collectRows(
        [&](std::vector<Value>& slots, int16_t& error) {
            // std::exchange returns the old value of `started`, so the first call starts the walk
            // and later calls move on.
            DataFileError step = nextRecord(*cursor, !std::exchange(started, true), slots);
            // Only the slots that the condition uses are filled at this point, which is why no
            // other expression may be evaluated before readSlots below.
            while (step == DataFileError::None && m_residual && !m_residual->evaluate({slots, {}}))
                step = nextRecord(*cursor, false, slots);
            if (step != DataFileError::None) {
                // The end of the records is the normal end of the rows and leaves `error` unset;
                // collectRows would otherwise discard the result.
                if (step != DataFileError::EndOfRecords) error = local_error::of(step);
                return false;
            }
            m_binder.readSlots(context, slots, m_otherSlots);
            // The record's address is taken while it is still the current one; addResultRow stores
            // it with the row.
            if (m_forUpdate) m_rowRecord = context.currentRecordId(m_binder.tables().front().fileClass);
            return true;
        },
        nullptr);
}

// Divides the slots into those read for every record and those read only for records that pass.
// With four slots, a range on slot 2 and a condition on slots 2 and 0, the first list is 0, 2 and
// the second 1, 3. It must run after all binding, since a slot added later would be in neither.
void LocalQuery::splitSlots() {
    m_testSlots.clear();
    m_otherSlots.clear();
    if (m_range) m_testSlots.push_back(m_range->slot);
    if (m_residual) m_residual->addSlots(m_testSlots);
    // Sorted for the removal of duplicates, which works on neighbours, and for the binary search
    // below.
    std::ranges::sort(m_testSlots);
    m_testSlots.erase(std::ranges::unique(m_testSlots).begin(), m_testSlots.end());
    for (int slot = 0; slot < static_cast<int>(m_binder.slotItems().size()); ++slot)
        if (!std::ranges::binary_search(m_testSlots, slot)) m_otherSlots.push_back(slot);
}

DataFileError LocalQuery::nextRecord(RecordCursor& cursor, bool first, std::vector<Value>& slots) {
    RecordContext& context = currentRecordContext();
    FindOperation how = first ? FindOperation::First : FindOperation::Next;
    // Without a low bound the walk begins at the first record of the index.
    if (first && m_range && m_range->low) {
        // The walk starts at the first key at or after that of a record that holds only the lowest value.
        context.clearRecord(m_binder.tables().front().fileClass);
        // The record was cleared just before, so the field of the range is the only one set when
        // the cursor looks for its starting key.
        context.setItemValue(m_binder.slotItems()[static_cast<size_t>(m_range->slot)], *m_range->low);
        how = FindOperation::AtOrAfter;
    }
    // Done once for each walk, when the condition and range are settled.
    if (first) splitSlots();
    const DataFileError step = cursor.navigate(how);
    if (step != DataFileError::None) return step;
    m_binder.readSlots(context, slots, m_testSlots);
    if (m_range && m_range->high) {
        // Values rise along the index, so the first one past the high bound ends the walk and no
        // later record can belong to it. With Qty < 20 the first record with 20 ends it, with Qty
        // <= 20 the first above 20.
        const int order = compareLocalValues(slots[static_cast<size_t>(m_range->slot)], *m_range->high);
        if (order > 0 || (order == 0 && !m_range->highIncluded)) return DataFileError::EndOfRecords;
    }
    return DataFileError::None;
}

std::optional<LocalQuery::EqualColumns> LocalQuery::equalityJoin() const {
    constexpr size_t kJoinedTables = 2;
    // With alternatives in the condition, an equality in one of them need not hold for every row
    // and cannot drive the join.
    if (m_binder.tables().size() != kJoinedTables || !m_residual || m_residual->children.size() != 1) return {};
    for (const auto& factor : m_residual->children.front()->children) {
        const LocalTestNode& test = *factor;
        if (!isColumnEquality(test)) continue;
        const int first = m_binder.tableOfSlot(test.left->index);
        const int second = m_binder.tableOfSlot(test.value->index);
        // An equality within one table does not connect the two, so the search goes on to the next
        // test.
        if (first == second) continue;
        // The column of the first table always comes out as `outer`, whichever side it was written
        // on: for FROM A, B WHERE B.x = A.y the result is A.y and then B.x.
        return first == 0 ? EqualColumns{test.left->index, test.value->index}
                          : EqualColumns{test.value->index, test.left->index};
    }
    return {};
}

/// Reads the second table once into a table of its rows by the join column, then walks the first and pairs each of
/// its records with the rows of equal key. The equality itself is then met by every pair and is not tested again.
int16_t LocalQuery::collectJoinedRows(const EqualColumns& join) {
    RecordContext& context = currentRecordContext();
    // Cursor 0 walks the first table and cursor 1 the second, in the numbering that tableOfSlot
    // uses.
    std::vector<std::unique_ptr<RecordCursor>> cursors(2);
    for (size_t n = 0; n < cursors.size(); ++n) {
        const DataFileError opened = createRecordSet(context, m_binder.tables()[n].fileClass, {}, cursors[n]);
        if (opened != DataFileError::None) return local_error::of(opened);
    }
    // This may leave m_residual null, so the pointer handed to collectRows below has to be taken
    // after it.
    dropJoinTest(join);
    std::vector<int> innerSlots;
    for (int slot = 0; slot < static_cast<int>(m_binder.slotItems().size()); ++slot)
        if (m_binder.tableOfSlot(slot) == 1) innerSlots.push_back(slot);
    std::vector<std::vector<Value>> innerRows;
    std::unordered_multimap<std::string, size_t> byKey;
    std::vector<Value> slots;
    std::string key;
    DataFileError step = cursors[1]->navigate(FindOperation::First);
    for (; step == DataFileError::None; step = cursors[1]->navigate(FindOperation::Next)) {
        m_binder.readSlots(context, slots, 1);
        key.clear();
        appendKey(key, slots[static_cast<size_t>(join.inner)]);
        // The key leads to the position of the row about to be added, so this line must come
        // before the push_back.
        byKey.emplace(key, innerRows.size());
        // The whole second table is kept in memory with the slots that the statement uses, so
        // memory use grows with that table rather than with the number of matches.
        innerRows.push_back(slots);
    }
    // An empty second table also ends here with EndOfRecords; the join then finds no matches and
    // gives no rows.
    if (step != DataFileError::EndOfRecords) return local_error::of(step);
    std::vector<size_t> matches;
    size_t nextMatch = 0;
    bool started = false;
    // The outer record's slots are read once into the row; each match puts its own values in the inner slots.
    return collectRows(
        [&](std::vector<Value>& row, int16_t& error) {
            // Goes round until an outer record has matches. Both numbers are 0 at first, which
            // starts the walk, and a record without matches leaves them equal again. With matches
            // 4 and 9, two calls give a row each and the third moves on.
            while (nextMatch == matches.size()) {
                const DataFileError moved =
                    cursors[0]->navigate(std::exchange(started, true) ? FindOperation::Next : FindOperation::First);
                if (moved != DataFileError::None) {
                    if (moved != DataFileError::EndOfRecords) error = local_error::of(moved);
                    return false;
                }
                m_binder.readSlots(context, row, 0);
                matches.clear();
                nextMatch = 0;
                key.clear();
                appendKey(key, row[static_cast<size_t>(join.outer)]);
                const auto [first, last] = byKey.equal_range(key);
                for (auto match = first; match != last; ++match) matches.push_back(match->second);
                // equal_range promises no useful order within a key. Sorting the row numbers gives
                // the matches in the order in which the second table was read.
                std::ranges::sort(matches);
            }
            // `row` is the vector that collectRows keeps between calls, so the outer record's
            // values are still there from the call that read them. collectRows must not move
            // values out of it.
            for (const int slot : innerSlots)
                row[static_cast<size_t>(slot)] = innerRows[matches[nextMatch]][static_cast<size_t>(slot)];
            ++nextMatch;
            return true;
        },
        m_residual.get());
}

void LocalQuery::dropJoinTest(const EqualColumns& join) {
    auto& factors = m_residual->children.front()->children;
    const auto isJoin = [&](const std::unique_ptr<LocalTestNode>& factor) {
        // Comparing smaller and larger slot makes the sides irrelevant: slots 3 and 1 match a join
        // of 1 and 3. Just the first such test is removed, and a repeated one is simply tested
        // again.
        return isColumnEquality(*factor) &&
               std::minmax(factor->left->index, factor->value->index) == std::minmax(join.outer, join.inner);
    };
    if (const auto found = std::ranges::find_if(factors, isJoin); found != factors.end()) factors.erase(found);
    // A null condition tells collectRows that there is nothing more to test.
    if (factors.empty()) m_residual.reset();
}

int16_t LocalQuery::collectRows(const RowSource& next, const LocalTestNode* condition) {
    struct Group {
        std::vector<Value> key;
        std::vector<Value> slots;
        std::vector<LocalAccumulator> accumulators;
    };
    // Groups lie in a vector in the order they were first met, and the map holds their positions,
    // which stay valid when the vector grows.
    std::vector<Group> groups;
    std::unordered_map<std::string, size_t> groupOfKey;
    std::vector<Value> slots;
    const std::vector<LocalAggregate>& aggregates = m_binder.aggregates();
    int16_t error = local_error::kNone;
    while (next(slots, error)) {
        const LocalRow row{slots, {}};
        if (condition && !condition->evaluate(row)) continue;
        if (!m_grouped) {
            // Ungrouped rows go straight to the result, `groups` stays empty, and the steps after
            // the loop come down to finishRows.
            addResultRow(row);
            continue;
        }
        m_rowKey.clear();
        for (const int slot : m_groupSlots) appendKey(m_rowKey, slots[static_cast<size_t>(slot)]);
        auto place = groupOfKey.find(m_rowKey);
        if (place == groupOfKey.end()) {
            place = groupOfKey.emplace(m_rowKey, groups.size()).first;
            Group& group = groups.emplace_back();
            for (const int slot : m_groupSlots) group.key.push_back(slots[static_cast<size_t>(slot)]);
            // The first row's slots stand for the whole group. Columns outside GROUP BY are
            // refused at binding, so a value that differs within the group is not read from here.
            group.slots = slots;
            group.accumulators.resize(aggregates.size());
        }
        Group& group = groups[place->second];
        for (size_t i = 0; i < aggregates.size(); ++i) group.accumulators[i].add(aggregates[i], row);
    }
    // Rows already collected are not sorted or finished, as the caller gives up the statement on
    // an error.
    if (error) return error;
    // Aggregates without GROUP BY give one row even when no record was found, so that COUNT(*) has
    // a row to appear in. With GROUP BY no records mean no groups and an empty result.
    if (m_grouped && groups.empty() && m_groupSlots.empty()) {
        Group& empty = groups.emplace_back();
        empty.slots.resize(m_binder.slotItems().size());
        for (Value& value : empty.slots) value.setNull(DataType::Character, kNoSubtype);
        empty.accumulators.resize(aggregates.size());
    }
    // Groups come in the order of their keys.
    std::ranges::stable_sort(groups, [](const Group& a, const Group& b) { return valuesBefore(a.key, b.key, {}); });
    // totals[i] belongs to aggregates[i], and both HAVING and the result columns read the
    // aggregates from it. It is refilled for each group.
    std::vector<Value> totals;
    for (const Group& group : groups) {
        totals.clear();
        for (size_t i = 0; i < aggregates.size(); ++i) totals.push_back(group.accumulators[i].result(aggregates[i]));
        const LocalRow row{group.slots, totals};
        if (m_having && !m_having->evaluate(row)) continue;
        addResultRow(row);
    }
    finishRows();
    return local_error::kNone;
}

void LocalQuery::addResultRow(const LocalRow& row) {
    // The values go straight among the cells, but for DISTINCT, which refuses most rows, first into a row of their own.
    const size_t first = m_cells.size();
    // `first` was taken before this, so it marks where the row's cells begin in m_cells whichever
    // way the values get there.
    std::vector<Value>& values = m_distinct ? m_rowValues : m_cells;
    if (m_distinct) m_rowValues.clear();
    for (const ResultColumn& column : m_columns) {
        values.push_back(column.value->evaluate(row));
        // The slots are overwritten by the next record, so a kept value must not depend on them.
        values.back().makeOwned();
    }
    if (m_distinct) {
        // Only the first of equal rows is kept; they are put in order when all are in.
        m_rowKey.clear();
        for (const Value& value : m_rowValues) appendKey(m_rowKey, value);
        // A repeated row leaves before anything is added to m_cells, m_rows or the sort keys,
        // which keeps the three in step.
        if (!m_seenRows.insert(m_rowKey).second) return;
        for (Value& value : m_rowValues) m_cells.push_back(std::move(value));
    }
    ResultRow& result = m_rows.emplace_back();
    // A position rather than a pointer, because m_cells may move its contents as it grows.
    result.first = first;
    // Without ORDER BY or DISTINCT this branch is taken as well and records an empty key, which
    // finishRows never sorts by.
    if (m_keysAsBytes) {
        for (const OrderKey& key : m_orderKeys)
            appendSortKey(m_sortKeys, row.slots[static_cast<size_t>(key.slot)], key.descending);
        // One end for each row is what tells sortRows that the keys are complete.
        m_sortEnds.push_back(m_sortKeys.size());
    } else {
        for (const OrderKey& key : m_orderKeys) result.keys.push_back(row.slots[static_cast<size_t>(key.slot)]);
    }
    if (m_forUpdate) result.record = m_rowRecord;
}

// DISTINCT puts the rows in order of all their columns first. The sort by ORDER BY keeps equal
// rows in place, so rows with the same sort keys stay in the order of their columns.
void LocalQuery::finishRows() {
    if (m_distinct) {
        m_seenRows.clear();
        sortRows({}, true);
    }
    if (m_orderKeys.empty()) return;
    std::vector<bool> descending;
    for (const OrderKey& key : m_orderKeys) descending.push_back(key.descending);
    sortRows(descending, false);
}

void LocalQuery::sortRows(const std::vector<bool>& descending, bool byValues) {
    // The rows stay where they are; only their order changes. Where every key has a byte form the rows are sorted by
    // that, all keys lying in one block, indexed by row.
    const auto keysOf = [&](const ResultRow& row) {
        return byValues ? valuesOf(row) : std::span<const Value>(row.keys);
    };
    std::string keys = std::move(m_sortKeys);
    std::vector<size_t> ends = std::move(m_sortEnds);
    // The counts differ when keys were not written during collection, as after DISTINCT or with a
    // column type that has no byte form. They are then built here from the values.
    if (ends.size() != m_rows.size()) {
        keys.clear();
        ends.clear();
        for (const ResultRow& row : m_rows) {
            const std::span<const Value> values = keysOf(row);
            bool written = true;
            for (size_t n = 0; n < values.size() && written; ++n)
                written = appendSortKey(keys, values[n], n < descending.size() && descending[n]);
            // One value without a byte form is enough to give up the byte keys: `ends` stays
            // shorter than m_rows, and the stable sort by values below is used.
            if (!written) break;
            ends.push_back(keys.size());
        }
    }
    // The first sort starts from the order of collection. A second one finds the order of the
    // first and refines it, so m_order must not be reset between them.
    if (m_order.size() != m_rows.size()) {
        m_order.resize(m_rows.size());
        std::iota(m_order.begin(), m_order.end(), 0);
    }
    if (ends.size() == m_rows.size())
        sortByKeys(keys, ends, m_order);
    else
        std::ranges::stable_sort(m_order, [&](uint32_t a, uint32_t b) {
            return valuesBefore(keysOf(m_rows[a]), keysOf(m_rows[b]), descending);
        });
}

std::optional<BlockAddress> LocalQuery::heldRecord() const {
    // m_nextRow already points past the fetched row, so the held one is m_nextRow - 1, and before
    // the first fetch there is none. After the last row has been fetched it stays held, because a
    // fetch at the end does not move m_nextRow.
    if (!m_forUpdate || m_nextRow == 0 || m_nextRow > m_rows.size()) return std::nullopt;
    return rowAt(m_nextRow - 1).record;
}

std::optional<std::span<const Value>> LocalQuery::fetchResultRow() {
    if (m_nextRow >= m_rows.size()) return std::nullopt;
    // The span owns nothing: the values belong to this query, which must outlive their use.
    return valuesOf(rowAt(m_nextRow++));
}

bool LocalQuery::describe(int column, std::string& heading, TypeDesc& type) const {
    // Columns count from 1, so column 1 is m_columns[0]. For a number out of range `heading` and
    // `type` are left as they were.
    if (column < 1 || column > static_cast<int>(m_columns.size())) return false;
    const ResultColumn& described = m_columns[static_cast<size_t>(column - 1)];
    heading = described.heading;
    type = described.type;
    return true;
}

// Requires the table to be bound already. The addresses are gathered before the caller changes
// anything: an update such as Qty = Qty + 1 during a walk by Qty could move a record ahead of the
// walk and meet it again.
int16_t LocalQuery::collectRecords(const LocalCondition* where, std::vector<BlockAddress>& found) {
    std::unique_ptr<SearchSpec> search;
    if (const int16_t error = setCondition(where, search)) return error;
    std::unique_ptr<RecordCursor> cursor;
    if (const int16_t opened = openCursor(std::move(search), cursor)) return opened;
    RecordContext& context = currentRecordContext();
    const ItemRef& table = m_binder.tables().front().fileClass;
    std::vector<Value> slots;
    DataFileError step = nextRecord(*cursor, true, slots);
    for (; step == DataFileError::None; step = nextRecord(*cursor, false, slots)) {
        // A record that fails the condition still counts as a step, since the range may have ended
        // the walk only at its upper bound.
        if (m_residual && !m_residual->evaluate({slots, {}})) continue;
        found.push_back(context.currentRecordId(table));
    }
    return step == DataFileError::EndOfRecords ? local_error::kNone : local_error::of(step);
}

int16_t LocalQuery::deleteRows(const LocalDelete& statement, int32_t& count) {
    RecordContextSwitch working(m_contextOwner);
    if (m_binder.addTable(statement.table, nullptr)) return local_error::kUnknownTable;
    std::vector<BlockAddress> found;
    if (const int16_t error = collectRecords(statement.where, found)) return error;
    RecordContext& context = currentRecordContext();
    const ItemRef& table = m_binder.tables().front().fileClass;
    for (const BlockAddress& record : found) {
        // Each record is loaded, deleted and ended as an operation of its own. A failure at the
        // third stops the loop with `count` raised by two.
        DataFileError done = context.loadRecordById(table, record, Wait::No);
        if (done == DataFileError::None) done = context.deleteRecord(table, Wait::No);
        // Ended after a failure too, with false, so that no operation stays open. The first error
        // is the one reported; an error of the ending counts only when the rest went well.
        const DataFileError ended = context.endOperation(done == DataFileError::None);
        if (done == DataFileError::None) done = ended;
        if (done != DataFileError::None) return local_error::of(done);
        ++count;
    }
    return local_error::kNone;
}

int16_t LocalQuery::updateRows(const LocalUpdate& statement, int32_t& count, const LocalQuery* held) {
    RecordContextSwitch working(m_contextOwner);
    if (m_binder.addTable(statement.table, nullptr)) return local_error::kUnknownTable;
    struct Assignment {
        ItemRef field;
        std::unique_ptr<LocalValueNode> value;
    };
    std::vector<Assignment> assignments;
    // Bound before any record is read, so that the fields used on the right have their slots when
    // readSlots fills them.
    for (const LocalAssignment* entry = statement.assignments; entry; entry = entry->next) {
        Assignment assignment;
        if (const int16_t error =
                m_binder.resolveColumn(entry->column, assignment.field, local_error::kUnknownSetColumn))
            return error;
        if (const int16_t error = m_binder.bindValue(entry->value, {}, assignment.value)) return error;
        assignments.push_back(std::move(assignment));
    }
    std::vector<BlockAddress> found;
    const ItemRef& table = m_binder.tables().front().fileClass;
    if (statement.currentOf) {
        // With `currentOf` the statement changes the one row last fetched from `held`, and the
        // WHERE condition is not consulted. No query, a query not held for update, or no row
        // fetched yet all end in kNoRecord.
        const std::optional<BlockAddress> record = held ? held->heldRecord() : std::nullopt;
        if (!record) return local_error::kNoRecord;
        // A held record gives an address within its own table, so it is used only when this
        // statement updates that same table.
        if (!held->m_binder.tables().front().fileClass.sameItem(table, true)) return local_error::kNotHeldTable;
        found.push_back(*record);
    } else if (const int16_t error = collectRecords(statement.where, found)) {
        return error;
    }
    RecordContext& context = currentRecordContext();
    std::vector<Value> slots;
    std::vector<Value> values;
    for (const BlockAddress& record : found) {
        DataFileError done = context.loadRecordById(table, record, Wait::No);
        if (done == DataFileError::None) {
            // Every value is worked out from the record as it was, so that a = b, b = a swaps the two.
            m_binder.readSlots(context, slots);
            values.clear();
            for (const Assignment& assignment : assignments) values.push_back(assignment.value->evaluate({slots, {}}));
            // Runs after all values have been worked out; merging the two loops would let a later
            // assignment see an earlier one's result.
            for (size_t i = 0; i < assignments.size(); ++i) context.setItemValue(assignments[i].field, values[i]);
            done = context.writeRecord(Write::Update, table, Wait::No);
        }
        const DataFileError ended = context.endOperation(done == DataFileError::None);
        if (done == DataFileError::None) done = ended;
        if (done != DataFileError::None) return local_error::of(done);
        ++count;
    }
    return local_error::kNone;
}

int16_t LocalQuery::insertFromSelect(const LocalSelect& select, size_t columns, std::vector<std::vector<Value>>& rows) {
    // A query of its own keeps the tables and slots of the SELECT apart from those of the insert.
    // It finishes before the first record is written, so inserting into a table from itself does
    // not pick up the new rows.
    LocalQuery inner(m_binder.scope(), m_binder.parameters());
    if (const int16_t error = inner.select(select)) return error;
    if (inner.columnCount() != static_cast<int16_t>(columns)) return local_error::kCountMismatch;
    for (size_t n = 0; n < inner.m_rows.size(); ++n) {
        const std::span<const Value> values = inner.valuesOf(inner.rowAt(n));
        // The values are copied because `inner` and the cells that the span shows end with this
        // function.
        rows.emplace_back(values.begin(), values.end());
    }
    return local_error::kNone;
}

int16_t LocalQuery::insert(const LocalInsert& statement, int32_t& count) {
    RecordContextSwitch working(m_contextOwner);
    if (m_binder.addTable(statement.table, nullptr)) return local_error::kUnknownInsertTable;
    const ItemRef table = m_binder.tables().front().fileClass;
    std::vector<ItemRef> fields;
    for (const LocalName* name = statement.columns; name; name = name->next) {
        ItemRef field;
        if (m_binder.resolveColumn(name->name, field, local_error::kNotOfTable)) return local_error::kNotOfTable;
        fields.push_back(field);
    }
    // Without a column list the values are matched to the table's fields in the order in which the
    // scope gives them.
    if (fields.empty()) fields = m_binder.scope().fields(table);
    std::vector<std::vector<Value>> rows;
    if (statement.select) {
        if (const int16_t error = insertFromSelect(*statement.select, fields.size(), rows)) return error;
    } else {
        rows.emplace_back();
        for (const LocalExpressionList* entry = statement.values; entry; entry = entry->next) {
            std::unique_ptr<LocalValueNode> value;
            if (const int16_t error = m_binder.bindValue(entry->expression, {}, value)) return error;
            // There is no record to read from while inserting, so a value that names a column is
            // refused before it is evaluated with an empty row.
            if (value->readsRows()) return local_error::kBadValue;
            rows.back().push_back(value->evaluate({}));
        }
        if (rows.back().size() != fields.size()) return local_error::kCountMismatch;
    }
    LocalScope& scope = m_binder.scope();
    std::vector<ItemRef> unlisted;
    // Fields left out of the list are set to null, so each must allow it. This is checked before
    // writing and fails the statement even when the SELECT gave no rows.
    for (const ItemRef& field : scope.fields(table)) {
        if (std::ranges::any_of(fields, [&](const ItemRef& listed) { return listed.sameItem(field, true); })) continue;
        if (!scope.isNullable(field)) return local_error::kNotNullable;
        unlisted.push_back(field);
    }
    // All rows are checked before the first is written, so a null in the last row does not leave
    // the earlier ones inserted.
    for (const std::vector<Value>& row : rows)
        for (size_t i = 0; i < fields.size(); ++i)
            if (row[i].isNull() && !scope.isNullable(fields[i])) return local_error::kNotNullable;
    RecordContext& context = currentRecordContext();
    for (const std::vector<Value>& row : rows) {
        // Clears what the previous row left behind; after that each field is set, the unlisted
        // ones to a null of their own type and the listed ones from the row.
        context.clearRecord(table);
        for (const ItemRef& field : unlisted) {
            Value null;
            null.setNull(scope.fieldType(field).type, kNoSubtype);
            context.setItemValue(field, null);
        }
        for (size_t i = 0; i < fields.size(); ++i) context.setItemValue(fields[i], row[i]);
        DataFileError done = context.writeRecord(Write::Insert, table, Wait::No);
        const DataFileError ended = context.endOperation(done == DataFileError::None);
        if (done == DataFileError::None) done = ended;
        // Rows written before the failure were already ended as their own operations, and `count`
        // tells how many there were.
        if (done != DataFileError::None) return local_error::of(done);
        ++count;
    }
    return local_error::kNone;
}

}  // namespace pardo::sql
