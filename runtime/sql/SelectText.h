#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/datafiles/search/SearchSpec.h"
#include "runtime/foundation/items/ItemRef.h"

namespace pardo {
class RowTableSource;
}

namespace pardo::sql {

/// What a query class selects: the columns, their file classes, a search, the sort fields, DISTINCT and a row limit.
struct QueryDefinition {
    static constexpr int32_t kDefaultRowLimit = 100'000;

    std::vector<ItemRef> columns;
    std::vector<ItemRef> fileClasses;
    std::unique_ptr<SearchSpec> search;  ///< none for every record
    /// In order; a query class gives no direction, so each sorts upwards.
    std::vector<ItemRef> sortFields;
    bool distinct = false;
    int32_t rowLimit = kDefaultRowLimit;
};

/// Reads a query class, a row table (class kind 4): the columns are its lines of fields that are not left out, the
/// file classes those its settings list, the search that its lines make, its sort fields by place, DISTINCT from the
/// first of its two settings and the row limit from its number. 0, or the error of the search.
int16_t readQueryClass(RowTableSource& table, QueryDefinition& query);

/// A column of the result: its field and the field's type.
struct SelectColumn {
    int32_t group = 0;
    int16_t item = 0;
    TypeDesc type;
};

/// The SELECT statement of a query and the columns of its result.
struct SelectText {
    std::string text;
    std::vector<SelectColumn> columns;
    int32_t rowLimit = QueryDefinition::kDefaultRowLimit;
};

/// Errors of building the text.
namespace select_error {
constexpr int16_t kNoMemory = 1109;
/// Memory ran out while a value of the search was prepared.
constexpr int16_t kNoMemoryForValue = 1249;
}  // namespace select_error

/// Writes the SELECT statement of the query into `built`. With `layout` every clause starts on a line of its own and
/// each column, class, condition and sort field too, indented by four spaces a level, and the text also shows in
/// window 7194, in place of one that was open. 0, or an error of `select_error`; after an error no window opens and
/// `built` holds nothing.
int16_t buildSelectText(const QueryDefinition& query, bool layout, SelectText& built);

}  // namespace pardo::sql
