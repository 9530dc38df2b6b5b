/*
 * Holds the record commands' shared state and turns the current search into a SearchSpec on
 * demand. Choosing another search drops the compiled form; compileSearch() then builds it again
 * from the calculation or the search class and keeps it for later calls with the same mode. The
 * setters here must be used to change the search, since a direct write to its fields would leave
 * the old spec in use.
 */
#include "runtime/datafiles/commands/RecordCommandState.h"

#include <utility>

#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/scope/RowTableSource.h"

namespace pardo {
namespace {

int16_t errorNumber(DataFileError error) {
    return static_cast<int16_t>(error);
}

/// A search calculation is one term in a bracket of its own, so that it combines with nothing else.
int16_t compileCalculation(const SearchCalculation& calculation, SearchSpec& search) {
    SearchValue value{.kind = static_cast<CalculationKind>(calculation.kind)};
    value.value.setText(DataType::Binary, Bytes(calculation.tokens));
    value.decompose = true;
    const ItemRef scope(calculation.scope, item_group::kNone, 0);
    // The first error stops the loop and leaves the spec half built; compileSearch() discards it
    // with its local pointer.
    for (const auto& [operation, term] :
         {std::pair{SearchOperation::Start, SearchValue{}}, std::pair{SearchOperation::CalculationTrue, value},
          std::pair{SearchOperation::Finish, SearchValue{}}}) {
        if (const DataFileError error = addSearchTerm(search, operation, scope, term); error != DataFileError::None)
            return errorNumber(error);
    }
    return 0;
}

/// A search class's lines, each a comparison, joined as their levels say.
int16_t compileSearchClass(const RecordCommandState::SearchClass& searchClass, std::unique_ptr<SearchSpec>& search) {
    DataFileError read = DataFileError::None;
    RowTableSource lines(*searchClass.library, static_cast<ClassNumber>(searchClass.number), &read);
    // A failure while reading the class arrives through `read`, so it is checked before the lines
    // are used.
    if (read != DataFileError::None) return errorNumber(read);
    const ItemScope scope{searchClass.library, 0, 0};
    return errorNumber(lines.buildSearch(scope, search));
}

}  // namespace

std::vector<SortField> SortFieldTable::sortFields() const {
    std::vector<SortField> fields;
    fields.reserve(entries.size());
    for (const SortFieldEntry& entry : entries)
        fields.push_back({.item = entry.field, .descending = entry.descending, .upperCase = entry.upperCase});
    return fields;
}

void RecordCommandState::setCurrentSearch(std::optional<SearchClass> chosen) {
    compiledSearch.reset();
    searchCalculation.reset();
    searchClass = chosen;
}

// setCurrentSearch() clears the stored calculation too, so it has to run before the new one moves
// in.
void RecordCommandState::setSearchCalculation(std::unique_ptr<SearchCalculation> calculation) {
    setCurrentSearch();
    searchCalculation = std::move(calculation);
}

RecordCommandState& recordCommandState() {
    static RecordCommandState state;
    return state;
}

bool lockWaitOn() {
    return !execution().recordChecksOff;
}

bool breakEnabled() {
    return execution().breakCancels;
}

int16_t compileSearch(bool force, SearchMode mode) {
    RecordCommandState& state = recordCommandState();
    // A spec kept for OneRecord does not serve RecordSets: asking for the other mode compiles
    // anew.
    if (!force && state.compiledSearch && state.compiledSearchMode == mode) return 0;
    // Dropped before building, so a failure below leaves no compiled search and the next call
    // tries again.
    state.compiledSearch.reset();
    std::unique_ptr<SearchSpec> search;
    if (state.searchCalculation) {
        search = std::make_unique<SearchSpec>();
        if (const int16_t error = compileCalculation(*state.searchCalculation, *search)) return error;
    } else if (state.searchClass && state.searchClass->library) {
        if (const int16_t error = compileSearchClass(*state.searchClass, search)) return error;
    } else {
        return kNoSearch;
    }
    state.compiledSearch = std::move(search);
    state.compiledSearchMode = mode;
    return 0;
}

std::unique_ptr<SearchSpec> copyOfCompiledSearch() {
    const auto& compiled = recordCommandState().compiledSearch;
    return compiled ? std::make_unique<SearchSpec>(*compiled) : nullptr;
}

}  // namespace pardo
