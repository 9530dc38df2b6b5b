/*
 * Delivers the rows of a join of file classes and calculated columns through a cursor. Opening it
 * makes the sources, completes the search and has the planner nest them; if sort fields are given,
 * it then either takes an index that yields the order or sorts the rows into m_selection. Without
 * that selection, move runs the nested loops in nextRow, which go forward only; with it, rows are
 * loaded from the selection in either direction. Both paths end in isNewRow, which holds back a
 * row that repeats its predecessor in the distinct columns.
 */
#include "runtime/datafiles/sets/JoinedSelection.h"

#include <algorithm>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/sets/FileClassSource.h"
#include "runtime/datafiles/sets/JoinPlanner.h"

namespace pardo {
namespace {

std::vector<FileClassSource*> fileClassesAmong(const JoinSources& sources) {
    std::vector<FileClassSource*> found;
    for (const auto& source : sources) {
        if (auto* fileClass = dynamic_cast<FileClassSource*>(source.get())) found.push_back(fileClass);
    }
    return found;
}

}  // namespace

DataFileError createJoinedSelection(RecordContext& context, JoinOptions options,
                                    std::unique_ptr<RecordCursor>& cursor) {
    DataFileHandle* dataFile = options.sources.empty() ? nullptr : options.sources.front().dataFile();
    auto selection = std::make_unique<JoinedSelection>(context, dataFile);
    const DataFileError result = context.resolve(selection->open(std::move(options)));
    cursor = result == DataFileError::None ? std::move(selection) : nullptr;
    return result;
}

DataFileError JoinedSelection::open(JoinOptions options) {
    m_distinctColumns.assign(options.distinctColumns.begin(), options.distinctColumns.end());
    m_search = std::move(options.search);
    // Has to be set before makeSources, which adds calculated columns only if there is a scope.
    if (!options.columnScope && !options.sources.empty()) options.columnScope = options.sources.front().scope();
    DataFileError result = makeSources(options);
    if (result == DataFileError::None && options.joinConnected)
        result = addJoinTerms(context(), options.sources, m_search);
    if (result != DataFileError::None) return result;

    if (m_search) m_search->adoptScope(options.columnScope.value_or(ItemScope()));
    JoinPlanner(context(), m_sources, m_search.get()).planSources(options.sortFields);
    if (m_search) {
        m_undecided = m_search->newResults();
        // Number 0 comes before the first source: values that read none of them are worked out
        // here, ahead of any step.
        m_search->evaluateForSource(context(), 0);
    }
    return options.sortFields.empty() ? context().error() : buildSelection(options);
}

DataFileError JoinedSelection::makeSources(const JoinOptions& options) {
    for (const ItemRef& item : options.sources) {
        DataFileError error{};
        if (!context().fileBuffer(item, error)) return error;
        m_sources.push_back(std::make_unique<FileClassSource>(context(), item));
    }
    const DefinitionList* columns =
        options.calculatedColumns && options.columnScope
            ? context().client().classDefinitions(*options.columnScope, item_group::kClassVariables)
            : nullptr;
    for (int16_t number = 1; columns && number <= columns->count(); ++number) {
        const Calculation calculation = columns->getCalculation(number);
        if (calculation.tokens.empty()) continue;
        const ItemRef variable(*options.columnScope, item_group::kClassVariables, number);
        m_sources.push_back(std::make_unique<ColumnSource>(context(), variable, calculation));
    }
    // The planner's sets hold one bit per source, so a join with more sources is refused before
    // planning.
    return m_sources.size() > JoinPlanner::kMaxSources ? DataFileError::TooManyJoinSources : DataFileError::None;
}

DataFileError JoinedSelection::buildSelection(const JoinOptions& options) {
    RecordSorter sorter(context(), options.sortFields, options.step);
    // takeIndexOrder comes last because it fixes the index when it succeeds. Leaving m_selection
    // null makes move walk the loops directly.
    if (!options.alwaysSort && (!sorter.hasKey() || takeIndexOrder(sorter))) return DataFileError::None;
    RecordSorter::Rows rows{.step = [&](bool first) { return nextRow(first, options.step); },
                            .load = [&](SelectedRow row) { load(row, options.step.wait); },
                            .limit = options.maxRows};
    // The buffers go in nesting order, the same in which load takes the records off a row.
    for (const FileClassSource* source : fileClassesAmong(m_sources))
        rows.buffers.push_back(context().recordBuffer(source->item()));
    const DataFileError result = sorter.sort(rows, m_selection);
    // The last row read for sorting must not suppress an equal one at the front of the selection.
    m_previousRow.clear();
    return result;
}

/// The outermost file class gives the order, if it has an index for it.
bool JoinedSelection::takeIndexOrder(const RecordSorter& sorter) {
    const std::vector<FileClassSource*> fileClasses = fileClassesAmong(m_sources);
    if (fileClasses.empty()) return false;
    FileClassSource& outermost = *fileClasses.front();
    const std::optional<IndexChoice> ordered = sorter.indexGivingOrder(outermost.item());
    if (!ordered || ordered->connection != 0) return false;

    const FileClass& fileClass = *context().recordBuffer(outermost.item())->fileClass();
    // In a small class, an index that the search prefers wins and the rows are sorted instead; in
    // a larger one the ordered index is kept regardless.
    if (m_search && fileClass.descriptor().recordCount <= RecordSorter::kSmallClass) {
        const auto searched =
            chooseSourceIndex(context(), *m_search, outermost.item(), m_undecided, outermost.number());
        if (searched && !searched->isSameIndex(*ordered)) return false;
    }
    outermost.fixIndex(ordered->number, sorter.isDescending());
    return true;
}

DataFileError JoinedSelection::move(FindOperation how, StepOptions options) {
    if (m_selection && how != FindOperation::AtOrAfter && how != FindOperation::LastEqual)
        return nextSortedRow(how, options.wait);
    if (how != FindOperation::First && how != FindOperation::Next) return DataFileError::EndOfRecords;
    // A Next before any First starts from the beginning.
    return nextRow(how == FindOperation::First || !m_level, options);
}

DataFileError JoinedSelection::nextRow(bool first, StepOptions options) {
    if (m_sources.empty()) return DataFileError::EndOfRecords;
    if (first) {
        m_previousRow.clear();
        m_level = 0;
        m_sources.front()->restart(m_undecided);
    }
    // The level outlives the call, so the next one steps the innermost source again. With a1 and
    // a2 outside and b1 and b2 matching a1 only, the rows are a1 b1 and a1 b2; then the inner
    // source ends, a2 restarts it in vain, and the end at level 0 ends the join.
    for (size_t& level = *m_level;;) {
        JoinSource& source = *m_sources[level];
        const DataFileError result = source.step(options);
        if (result == DataFileError::EndOfRecords && level > 0) {
            --level;
        } else if (result != DataFileError::None) {
            return result;
        } else if (level + 1 < m_sources.size()) {
            m_sources[++level]->restart(source.results());
        } else if (isNewRow()) {
            return result;
        }
    }
}

DataFileError JoinedSelection::nextSortedRow(FindOperation how, Wait wait) {
    if (how == FindOperation::First || how == FindOperation::Last) m_previousRow.clear();
    const bool forward = how == FindOperation::First || how == FindOperation::Next;
    for (; m_selection->move(how); how = forward ? FindOperation::Next : FindOperation::Previous) {
        const DataFileError result = load(m_selection->row(), wait);
        if (result != DataFileError::None || isNewRow()) return result;
    }
    // With nothing to compare, the next row loaded counts as new, even if the direction is
    // reversed and the same row comes again.
    m_previousRow.clear();
    return DataFileError::EndOfRecords;
}

DataFileError JoinedSelection::load(SelectedRow row, Wait wait) {
    // Each file class shortens this local copy of the row, while columns are calculated anew from
    // what the sources outside them have loaded.
    for (const auto& source : m_sources) {
        if (const DataFileError result = source->loadFromRow(row, wait); result != DataFileError::None) return result;
    }
    return DataFileError::None;
}

bool JoinedSelection::isNewRow() {
    // Only neighbours are compared: values 5, 5, 7, 5 in one distinct column give 5, 7, 5. Without
    // distinct columns m_previousRow stays empty and every row is new.
    bool isNew = m_previousRow.empty();
    m_previousRow.resize(m_distinctColumns.size());
    for (size_t column = 0; column < m_distinctColumns.size(); ++column) {
        Value value;
        context().getItemValue(m_distinctColumns[column], DataType::AsStored, kNoSubtype, value);
        isNew = isNew || value.compare(m_previousRow[column]) != 0;
        // Stored even after a difference is found, as the next row is compared with the whole of
        // this one.
        m_previousRow[column] = value;
    }
    return isNew;
}

}  // namespace pardo
