#pragma once

#include <memory>
#include <optional>

#include "runtime/datafiles/sets/RecordCursor.h"
#include "runtime/foundation/items/ItemRefTables.h"

namespace pardo {

/// What the find commands keep for one file class between a find and the steps that follow it.
struct FindState {
    ItemRef indexField;
    bool exact = false;
    bool useSearch = false;
    bool useSort = false;

    /// With this, a find joins the classes that its fields name. A direction of 0 leaves their connections out.
    std::optional<SortFieldSet> selection;

    /// Null when no find is in progress.
    std::unique_ptr<RecordCursor> recordSet;
    DataFileHandle* dataFile = nullptr;  ///< of the class when the record set was made
};

}  // namespace pardo
