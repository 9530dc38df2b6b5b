/*
 * Walks the records of one class through an index, or steps through a selection sorted beforehand.
 * open() settles the index, the search and whether to sort; after that, move() either loads a row
 * of m_selection or calls step(). A step fills a fresh Walk in prepare(), takes its position in
 * start() or findChild(), and leaves it to walkOn() to go past records that are not wanted, for
 * which these methods hand each other kPassedOver. With an index of a parent class there are two
 * loops: walkOn() moves over the parents and findChild() over the children of each.
 */
#include "runtime/datafiles/sets/RecordSet.h"

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/items/ItemPlaces.h"

namespace pardo {
namespace {

/// The result of a record that is not wanted; the walk goes on.
constexpr DataFileError kPassedOver = DataFileError::Declined;

// Used when an ascending index serves a descending order. The two finds swap as well, since they
// stand for the two ends of a run of equal keys.
FindOperation opposite(FindOperation how) {
    switch (how) {
        case FindOperation::First: return FindOperation::Last;
        case FindOperation::Last: return FindOperation::First;
        case FindOperation::Next: return FindOperation::Previous;
        case FindOperation::Previous: return FindOperation::Next;
        case FindOperation::AtOrAfter: return FindOperation::LastEqual;
        case FindOperation::LastEqual: return FindOperation::AtOrAfter;
    }
    return how;
}

FindOperation stepIn(bool backward) {
    return backward ? FindOperation::Previous : FindOperation::Next;
}

}  // namespace

// The caller's cursor is replaced in either case: by the opened set, or by null after a failure,
// when the set is destroyed here.
DataFileError createRecordSet(RecordContext& context, const ItemRef& mainClass, RecordSetOptions options,
                              std::unique_ptr<RecordCursor>& cursor) {
    auto set = std::make_unique<RecordSet>(context, mainClass);
    const DataFileError result = context.resolve(set->open(std::move(options)));
    cursor = result == DataFileError::None ? std::move(set) : nullptr;
    return result;
}

// The item number becomes 0, so that m_mainClass stands for the class alone even if the caller
// named one of its fields.
RecordSet::RecordSet(RecordContext& context, const ItemRef& mainClass)
    : RecordCursor(context, mainClass.dataFile()),
      m_mainClass(mainClass.scope(), mainClass.groupCode(), 0, mainClass.dataFile()) {}

DataFileError RecordSet::open(RecordSetOptions options) {
    DataFileError error{};
    if (!context().fileBuffer(m_mainClass, error)) return error;
    m_connections = context().connections(m_mainClass);
    if (context().failed()) return DataFileError::Pending;

    const ItemRef& named = options.indexField;
    // Without a group or an item number, the walk starts out with the sequence number index of the
    // main class, which the search below may still replace.
    const bool freeChoice = named.groupCode() == item_group::kNone || named.itemNumber() == 0;
    error = useIndexOf({m_mainClass.scope(), freeChoice ? m_mainClass.groupCode() : named.groupCode(),
                        freeChoice ? int16_t{kSequenceNumberColumn} : named.itemNumber(), m_mainClass.dataFile()});
    if (error != DataFileError::None) return error;

    m_equalKey = options.equalKey;
    m_search = std::move(options.search);
    if (m_search) {
        m_search->adoptScope(m_mainClass.scope());
        const auto chosen = chooseIndex(context(), *m_search, m_mainClass, freeChoice ? nullptr : &m_index);
        m_searchUsesIndex = chosen.has_value();
        // When the search chooses no index, the one set by useIndexOf() stays. Hence that call has
        // to come before the search is looked at.
        m_index = chosen.value_or(m_index);
    }
    return buildSelection(options.sortFields, options.step);
}

// The index is looked up in the field's own class, which may be a parent; reachIndex() then tells
// how the main class gets to it. m_index changes only on success.
DataFileError RecordSet::useIndexOf(const ItemRef& field) {
    DataFileError error{};
    const RecordBuffer* buffer = context().fileBuffer(field, error);
    if (!buffer) return error;
    const FileIndex* index = buffer->findIndex(field.itemNumber());
    std::optional<IndexChoice> choice = index ? reachIndex(context(), m_mainClass, field, *index) : std::nullopt;
    if (!choice) return DataFileError::NoSuchIndex;
    m_index = std::move(*choice);
    return DataFileError::None;
}

DataFileError RecordSet::buildSelection(std::span<const SortField> fields, StepOptions options) {
    if (fields.empty()) return DataFileError::None;
    RecordSorter sorter(context(), fields, options);
    const RecordBuffer* main = context().recordBuffer(m_mainClass);
    if (!sorter.hasKey() || takeIndexOrder(sorter, *main)) return DataFileError::None;
    // With an equal key the collecting walk cannot begin with First, which start() answers with
    // EndOfRecords.
    const FindOperation start = m_equalKey ? FindOperation::AtOrAfter : FindOperation::First;
    return sorter.sort({.buffers = {main},
                        .step = [&](bool first) { return step(first ? start : FindOperation::Next, options); },
                        .load = [&](SelectedRow row) { load(row, options.wait); }},
                       m_selection);
}

bool RecordSet::takeIndexOrder(const RecordSorter& sorter, const RecordBuffer& main) {
    std::optional<IndexChoice> ordered = sorter.indexGivingOrder(m_mainClass);
    if (!ordered || (m_equalKey && sorter.isDescending())) return false;
    const bool isSmall = main.fileClass()->descriptor().recordCount <= RecordSorter::kSmallClass;
    // An equal key is looked up in m_index, so another index cannot take its place. A search that
    // uses an index keeps it in a small class: with 5000 records its finds are sorted, with 5001
    // the index that has the order is walked instead.
    if ((m_equalKey || (m_searchUsesIndex && isSmall)) && !ordered->isSameIndex(m_index)) return false;
    m_index = std::move(*ordered);
    m_reverse = sorter.isDescending();
    return true;
}

DataFileError RecordSet::move(FindOperation how, StepOptions options) {
    // Only an index walk is turned round. A selection was sorted with the descending parts in its
    // key, so its First is already the right one.
    if (!m_selection) return step(m_reverse ? opposite(how) : how, options);
    return m_selection->move(how) ? load(m_selection->row(), options.wait) : DataFileError::EndOfRecords;
}

DataFileError RecordSet::load(SelectedRow row, Wait wait) {
    DataFileError result{};
    RecordBuffer* main = context().fileBuffer(m_mainClass, result);
    // A row has a single record, because sort() was given only the main buffer. The parents are
    // not remembered and are found again from the connection columns of the main record.
    if (main) result = row.front().loadInto(context(), *main, wait);
    return result == DataFileError::None ? loadConnectedRecords(*main, wait) : result;
}

DataFileError RecordSet::step(FindOperation how, StepOptions options) {
    Walk walk{.backward = how == FindOperation::Last || how == FindOperation::Previous, .options = options};
    DataFileError result = prepare(walk);
    if (result != DataFileError::None) return result;
    if (how != FindOperation::Next && how != FindOperation::Previous) {
        result = start(walk, how);
    } else if (m_index.connection > 0) {
        // On a parent's index, Next first looks for another child of the parent that the current
        // main record names. Only when there is none does walkOn() go to the next parent.
        result = findChild(walk, walk.main->getAttribute(connectionColumn(m_index.connection)), false);
    } else {
        // On an index of the main class nothing has to be tried first, so this leads straight into
        // walkOn().
        result = kPassedOver;
    }
    return result == kPassedOver ? walkOn(walk) : result;
}

DataFileError RecordSet::prepare(Walk& walk) {
    if (!takeKeptBuffers(walk)) {
        DataFileError error{};
        walk.main = context().fileBuffer(m_mainClass, error);
        // With connection 0 the index belongs to the main class and both pointers are the same
        // buffer. If the main buffer is missing, indexed is null too, so the one test below covers
        // both.
        walk.indexed = walk.main && m_index.connection > 0 ? context().fileBuffer(m_index.fileClass, error) : walk.main;
        if (!walk.indexed) return error == DataFileError::NotADataFileClass ? DataFileError::NoRecordBuffer : error;
        m_kept = {item_places::changeCount(), walk.main, walk.indexed};
    }
    walk.index = walk.indexed->indexForNumber(m_index.number);
    if (!walk.index) return DataFileError::NoSuchIndex;
    // Made at the first step, because takeIndexOrder() may still change m_index during open().
    // Later steps go on with the same walk but pass it the buffer and index just found.
    if (!m_indexWalk) {
        m_indexWalk = m_search ? IndexWalk(context(), *m_search, *walk.indexed, *walk.index, m_search->newResults())
                               : IndexWalk();
    }
    return DataFileError::None;
}

/// What fileBuffer() would give again: the count has not moved, and neither buffer has gone stale or lost its class.
bool RecordSet::takeKeptBuffers(Walk& walk) {
    const auto usable = [&](const RecordBuffer& buffer) {
        const RecordBuffer::Home& home = buffer.home();
        return home.context == &context() && !home.stale && isDataFileKind(home.kind) && buffer.fileClass();
    };
    // The count has to be compared first: once it has moved, the kept pointers may lead to buffers
    // that are gone, and usable() would follow them.
    if (m_kept.changeCount != item_places::changeCount() || !usable(*m_kept.main) || !usable(*m_kept.indexed))
        return false;
    context().makeCurrent();
    walk.main = m_kept.main;
    walk.indexed = m_kept.indexed;
    return true;
}

DataFileError RecordSet::start(Walk& walk, FindOperation how) {
    if (m_equalKey && (how == FindOperation::First || how == FindOperation::Last)) return DataFileError::EndOfRecords;
    // Behind the last record of the key there is nothing more to look at.
    walk.backward = walk.backward || (m_equalKey && how == FindOperation::LastEqual);
    const DataFileError result = m_indexWalk->move(context(), *walk.index, *walk.indexed, how, walk.options.wait);
    // KeyFound is the exact match; None means that the walk stopped at some other record. Seeking
    // 5 among 3 and 7 with AtOrAfter reaches 7, which an equal key must refuse.
    if (result == DataFileError::None && m_equalKey) return DataFileError::EndOfRecords;
    return result == DataFileError::None || result == DataFileError::KeyFound ? takeIndexedRecord(walk) : result;
}

DataFileError RecordSet::walkOn(const Walk& walk) {
    IndexKey startKey;
    if (m_equalKey) {
        // No two records share a sequence number, so behind the one that was found there can be no
        // other with an equal key.
        if (walk.index->header().firstColumn == kSequenceNumberColumn) return DataFileError::EndOfRecords;
        // Has to be taken before the loop moves the buffer. It is the key of the record that is
        // current now, so a Next continues among the equals of that record.
        walk.indexed->keyOfCurrentRecord(context(), *walk.index, startKey.data());
    }
    DataFileError result = kPassedOver;
    while (result == kPassedOver) {
        if (userBreaksOff(walk.options)) return DataFileError::UserBreak;
        result = m_indexWalk->move(context(), *walk.index, *walk.indexed, stepIn(walk.backward), walk.options.wait);
        if (result != DataFileError::None) return result;
        // The last part of the key is left out, so records that differ only there still count as
        // equal. The first other key ends the walk.
        if (m_equalKey &&
            walk.index->key().compareWithBuffer(startKey.data(), *walk.indexed, KeyScope::WithoutLastPart) != 0) {
            return DataFileError::EndOfRecords;
        }
        result = takeIndexedRecord(walk);
    }
    return result;
}

DataFileError RecordSet::takeIndexedRecord(const Walk& walk) {
    // The entry reached is a parent here, and its number is what its children hold in their
    // connection column. A parent without a wanted child gives kPassedOver, and walkOn() tries the
    // next.
    return m_index.connection > 0 ? findChild(walk, walk.indexed->sequenceNumber(), true)
                                  : acceptRecord(*walk.main, walk.options.wait);
}

/// The first wanted child of a parent in the direction of the walk, or the next one behind the current record.
DataFileError RecordSet::findChild(const Walk& walk, int32_t parentNumber, bool first) {
    const int attribute = connectionColumn(m_index.connection);
    FileIndex* children = walk.main->findIndex(attribute);
    if (!children) return DataFileError::NoSuchIndex;
    const IndexKey key = children->keyOfNumber(parentNumber);
    const FindOperation seek = walk.backward ? FindOperation::LastEqual : FindOperation::AtOrAfter;

    // The first pass seeks an end of the parent's children, the later ones step on from the
    // current child. A caller that passes false for first skips the seek.
    for (;; first = false) {
        if (!first && userBreaksOff(walk.options)) return DataFileError::UserBreak;
        DataFileError result =
            children->find(context(), first ? seek : stepIn(walk.backward), *walk.main,
                           {.wait = walk.options.wait, .key = first ? Bytes(key) : Bytes(), .firstPartOnly = true});
        if (isFailure(result)) return result;
        // A seek can land on a child of another parent. If the children belong to parents 11, 11
        // and 13, seeking 12 forward stops at 13, and parent 12 is passed over.
        if (result == DataFileError::EndOfRecords || walk.main->getAttribute(attribute) != parentNumber)
            return kPassedOver;
        result = acceptRecord(*walk.main, walk.options.wait);
        if (result != kPassedOver) return result;
    }
}

DataFileError RecordSet::acceptRecord(RecordBuffer& main, Wait wait) {
    // The parents come before the search, which is tested against the whole context and may look
    // at their fields.
    const DataFileError result = loadConnectedRecords(main, wait);
    if (result != DataFileError::None) return result;
    return !m_search || m_search->matchesRecord(context()) ? DataFileError::None : kPassedOver;
}

DataFileError RecordSet::loadConnectedRecords(RecordBuffer& main, Wait wait) {
    for (const Connection& connection : m_connections) {
        DataFileError unavailable{};
        RecordBuffer* parent = context().fileBuffer(connection.parent, unavailable);
        if (!parent) continue;
        const int32_t number = main.getAttribute(connectionColumn(connection.number));
        if (number == 0) {
            // Without this the parent of an earlier record would stay current beside a record that
            // has none.
            parent->clearRecord();
        } else if (parent->sequenceNumber() != number || !parent->isLoaded()) {
            // The number goes in before the lock, since lockRecord() is told nothing but the
            // buffer. A parent that is already loaded with this number is not read again.
            parent->setPendingRecord(number);
            if (context().isBufferLocked(*parent) && !parent->lockRecord(context(), wait)) break;
            parent->fileClass()->locateCurrentRecord(context(), *parent);
        }
    }
    // Failures within the loop, that of a lock included, reach the caller only through the error
    // kept in the context.
    return context().error();
}

}  // namespace pardo
