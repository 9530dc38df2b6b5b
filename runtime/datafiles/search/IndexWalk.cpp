/*
 * Walks an index while passing over stretches of keys that a search rules out. On construction,
 * the Builder turns the search tree into a tree of key ranges; each move then asks indexBound
 * whether to step, to jump ahead to a key or to stop. The ranges concern only the first part of
 * the key and may be wider than the search, never narrower: a record that is let through can still
 * fail the search, but one that is passed over is never seen. Values are read when the ranges are
 * built, so later changes to them do not show in the walk.
 */
#include "runtime/datafiles/search/IndexWalk.h"

#include <algorithm>

#include "runtime/datafiles/indexes/ColumnTypeCodes.h"
#include "runtime/datafiles/search/IndexCandidates.h"
#include "runtime/datafiles/search/Pattern.h"

namespace pardo {

using enum SearchOperation;

/// Reduces a search to ranges of one index's keys.
class IndexWalk::Builder {
public:
    Builder(RecordContext& context, const SearchSpec& search, const RecordBuffer& buffer, const FileIndex& index,
            const SearchResults& results, int source)
        : m_context(context),
          m_search(search),
          m_buffer(buffer),
          m_index(index),
          m_part(index.key().partAttributes(1)),
          m_order(index.key().sortOrder()),
          m_results(results),
          m_source(source) {}

    Node build(int node) {
        if (node == SearchTerm::kNoNode) return {};
        // A term known to be true limits nothing, and one known to be false rules out every key.
        if (m_results[node] != Truth::Undecided) return {.impossible = m_results[node] == Truth::False};
        const SearchTerm& term = m_search.terms()[node];
        // No attempt is made to invert a range, so a negated node limits nothing.
        if (term.negated) return {};
        if (term.isTest()) return servesIndex(term) ? rangeOf(term) : Node();
        Node left = build(term.left);
        if (term.right == SearchTerm::kNoNode) return left;
        Node right = build(term.right);
        const bool either = term.operation == Or;
        // An unlimited side drops out of an "and", leaving the other side's range. In an "or" it
        // makes the whole unlimited, since any key might match through it.
        if (left.allowsAll() || right.allowsAll()) return either ? Node() : std::move(left.allowsAll() ? right : left);
        Node both{.either = either};
        both.operands.push_back(std::move(left));
        both.operands.push_back(std::move(right));
        return both;
    }

private:
    bool servesIndex(const SearchTerm& term) {
        // Outside a join the other end of a connection moves along with the walk, and so may a calculated value.
        const bool settled = m_source == SearchSpec::kAllSources
                                 ? !term.isConnection() && !term.isCalculated()
                                 : term.source == m_source && term.valueSource < m_source;
        const FileIndex* candidate = settled ? candidateIndex(m_context, term) : nullptr;
        // The candidate need not be the walked index itself, only order its keys the same way. The
        // range must also apply to the very buffer that the walk fills, and the key part must
        // start at the beginning of the field.
        return candidate && candidate->givesSameOrder(m_index) && m_part.startOffset == 0 &&
               m_context.recordBuffer(term.item) == &m_buffer;
    }

    Node rangeOf(const SearchTerm& term) {
        CountedString scratch;
        switch (term.operation) {
            case ChildOf: return only({m_index.keyOfNumber(m_context.currentRecordNumber(term.otherClass))});
            case ParentOf: return only({m_index.keyOfNumber(parentNumberIn(term))});
            case IsNull: return only({});
            case Equal: return only(limitAt(*term.value));
            case Like: return beginningWith(patternPrefix(term.value->peekText(scratch)));
            case BeginsWith: return beginningWith(term.value->peekText(scratch));
            default: return oneSided(term);
        }
    }

    int32_t parentNumberIn(const SearchTerm& term) {
        const int connection = m_context.connectionNumber(term.childClass(), term.parentClass());
        return m_context.recordBuffer(term.childClass())->getAttribute(connectionColumn(connection));
    }

    // Equal ends still admit many records, as keys are compared by their first part alone.
    static Node only(const Limit& limit) { return {limit, limit}; }

    Limit limitAt(const Value& value) const {
        Limit limit;
        m_part.buildFromValue(value, m_order, limit.key.data());
        return limit;
    }

    Node beginningWith(std::string_view prefix) const {
        Node range = only(limitAt(Value::ofText(prefix)));
        const MutableBytes data =
            MutableBytes(range.high->key).subspan(m_part.offset + m_part.presenceBytes(), m_part.dataLength());
        const uint8_t highest = m_part.code == StorageCode::NationalText ? m_order.collation().back() : UINT8_MAX;
        // The low end is the key of the prefix; the high end has each data byte after the prefix
        // raised to the highest value. With 10 data bytes and the prefix "ab", bytes 2 to 9 are
        // raised. A prefix that fills the part leaves nothing to raise, so both ends are the same.
        std::ranges::fill(data.subspan(std::min(prefix.size(), data.size())), highest);
        return range;
    }

    Node oneSided(const SearchTerm& term) const {
        // Without a presence byte, null has the key of zero, in the midst of the values that it is below.
        if (m_part.noPresenceByte && m_part.column > 0 && !m_part.isText()) return {};
        const bool isLow = term.operation == Greater || term.operation == GreaterOrEqual;
        Limit limit = limitAt(*term.value);
        // For whole numbers, "> 5" becomes a low end of 6 and "< 5" a high end of 4, which saves
        // visiting the records equal to 5. If the key cannot be moved any further, the limit is
        // marked as excluded instead. Where keys do not tell values apart, the limit stays
        // inclusive, because a record with the same key may still match.
        if ((term.operation == Greater || term.operation == Less) && tellsValuesApart(term)) {
            limit.excluded = isLow ? !m_part.incrementPart(limit.key.data(), m_order)
                                   : !m_part.decrementPart(limit.key.data(), m_order);
        }
        return isLow ? Node{.low = limit} : Node{.high = limit};
    }

    /// Whether a record with the value's key has that very value. Text may have been cut, so such records are tested.
    bool tellsValuesApart(const SearchTerm& term) const {
        return !m_part.noPresenceByte && m_part.code == storageOf(term.type) &&
               storageCodeWidth(m_part.code) == m_part.dataLength() && !term.value->isNull();
    }

    RecordContext& m_context;
    const SearchSpec& m_search;
    const RecordBuffer& m_buffer;
    const FileIndex& m_index;
    const KeyPart& m_part;
    const SortOrder& m_order;
    const SearchResults& m_results;
    int m_source;
};

IndexWalk::IndexWalk(RecordContext& context, const SearchSpec& search, const RecordBuffer& buffer,
                     const FileIndex& index, const SearchResults& results, int source)
    : m_allowed(Builder(context, search, buffer, index, results, source).build(search.root())) {}

IndexWalk::Bound IndexWalk::indexBound(const Node& node, const KeyDescriptor& key, const uint8_t* current,
                                       Direction direction) {
    using enum Bound::Status;
    const auto ahead = [&](const uint8_t* one, const uint8_t* other) {
        // Multiplying by the direction makes a positive result mean "further along the walk" both
        // ways.
        return key.compareKeys(one, other, KeyScope::FirstPart) * static_cast<int>(direction);
    };
    if (node.impossible) return {End};
    if (node.operands.empty()) {
        const std::optional<Limit>& near = direction == Direction::Forward ? node.low : node.high;
        const std::optional<Limit>& far = direction == Direction::Forward ? node.high : node.low;
        // The key handed back points into the node, so it is valid for as long as the ranges are.
        if (near && (!current || ahead(near->key.data(), current) > 0)) return {Jump, &near->key};
        // Judges the key that the walk stands on, not the next one. Forward over 10 to 20: at 5 it
        // jumps to 10, at 15 and at 20 it steps, and at 21 it ends. So a step may land just
        // outside the range, and the move after it ends the walk.
        const bool passed = far && current && ahead(current, far->key.data()) >= (far->excluded ? 0 : 1);
        return {passed ? End : Step};
    }
    const Bound left = indexBound(node.operands.front(), key, current, direction);
    const Bound right = indexBound(node.operands.back(), key, current, direction);
    // Comparing statuses counts on their being ordered by how far they go: Step, then Jump, then
    // End.
    const bool leftGoesFurther = left.status == Jump && right.status == Jump
                                     ? ahead(left.key->data(), right.key->data()) > 0
                                     : left.status > right.status;
    // An "and" takes the bound that goes further, an "or" the nearer one. Forward from 5 with the
    // ranges 10 to 20 and 30 to 40, an "and" jumps to 30 and an "or" to 10. From 25 the first
    // range has ended, so an "and" ends, while an "or" jumps to 30.
    return leftGoesFurther != node.either ? left : right;
}

DataFileError IndexWalk::move(RecordContext& context, FileIndex& index, RecordBuffer& buffer, FindOperation how,
                              Wait wait) const {
    // Operations that look up a key of their own are passed on as they are; the ranges apply only
    // to First, Last, Next and Previous.
    if (m_allowed.allowsAll() || how == FindOperation::AtOrAfter || how == FindOperation::LastEqual)
        return index.find(context, how, buffer, {.wait = wait});
    const bool forward = how == FindOperation::First || how == FindOperation::Next;
    const bool steps = how == FindOperation::Next || how == FindOperation::Previous;
    IndexKey current;
    // First and Last start from outside the index, so they have no current key, and a near limit
    // then always causes a jump.
    if (steps) buffer.keyOfCurrentRecord(context, index, current.data());
    const Bound bound = indexBound(m_allowed, index.key(), steps ? current.data() : nullptr,
                                   forward ? Direction::Forward : Direction::Backward);
    if (bound.status == Bound::Status::End) return DataFileError::EndOfRecords;
    if (bound.status == Bound::Status::Step) return index.find(context, how, buffer, {.wait = wait});
    // Only the first key part is matched, as the ranges say nothing of the others. Going forward,
    // this lands on the first record at or after the limit; going backward, it comes in from the
    // other end.
    const DataFileError result = index.find(context, forward ? FindOperation::AtOrAfter : FindOperation::LastEqual,
                                            buffer, {.wait = wait, .key = *bound.key, .firstPartOnly = true});
    // Meeting the key is plain success here, so that callers need not know whether the walk
    // stepped or jumped.
    return result == DataFileError::KeyFound ? DataFileError::None : result;
}

}  // namespace pardo
