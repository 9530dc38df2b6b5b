#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/indexes/ListSortOrder.h"
#include "runtime/datafiles/search/SearchSpec.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

class Library;

/// A field that finds and list sorts order by, with the four options of the line that added it.
struct SortFieldEntry {
    ItemRef field;
    bool descending = false;
    bool upperCase = false;
    bool option4 = false;
    bool option3 = false;
};

/// The sort fields in the order of their adding; the whole table is what an undo keeps.
struct SortFieldTable {
    static constexpr size_t kMaxFields = 9;

    std::vector<SortFieldEntry> entries;

    bool isFull() const { return entries.size() >= kMaxFields; }
    /// In the form that record sets and list sorts take.
    std::vector<SortField> sortFields() const;
};

/// A calculation made the current search: the scope it is read in and its stored bytes.
struct SearchCalculation {
    ItemScope scope;
    uint8_t kind = 0;
    std::vector<uint8_t> tokens;
};

/// What a compiled search was built for.
enum class SearchMode : uint8_t { RecordSets = 0, OneRecord = 1 };

/// The record commands' own state: the current search and its compiled form, the sort fields, the last prepare,
/// and the field of a prompted find. The main file and the current list are the application's
/// (ApplicationState.h); whether commits wait for the disk is the application layer's; the flag is the method
/// engine's.
struct RecordCommandState {
    struct SearchClass {
        Library* library = nullptr;
        int32_t number = 0;
        bool operator==(const SearchClass&) const = default;
    };

    std::optional<SearchClass> searchClass;
    /// Takes precedence over the search class.
    std::unique_ptr<SearchCalculation> searchCalculation;
    std::unique_ptr<SearchSpec> compiledSearch;
    SearchMode compiledSearchMode = SearchMode::RecordSets;

    SortFieldTable sortFields;

    /// 0: the prepare edits the current record; 1: it inserts a new one.
    uint8_t prepareMode = 0;
    ItemRef preparedFile;
    ItemRef promptedFindField;

    /// Drops the compiled search and makes the search none, a class or a calculation.
    void setCurrentSearch(std::optional<SearchClass> searchClass = std::nullopt);
    void setSearchCalculation(std::unique_ptr<SearchCalculation> calculation);
};

RecordCommandState& recordCommandState();

/// The settings of the method engine that the record commands follow.
bool lockWaitOn();
bool breakEnabled();

/// What compileSearch() gives when there is neither a search class nor a search calculation.
constexpr int16_t kNoSearch = 1;

/// Builds the compiled search unless `force` is off and one of that mode exists. 1 when there is no search; the
/// first error of a term otherwise.
int16_t compileSearch(bool force, SearchMode mode);

/// A copy of the compiled search for a record set; null when there is none.
std::unique_ptr<SearchSpec> copyOfCompiledSearch();

}  // namespace pardo
