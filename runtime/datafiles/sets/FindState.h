#pragma once

#include <array>
#include <memory>
#include <optional>

#include "runtime/datafiles/sets/RecordCursor.h"
#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

/// The file classes whose records a find of the main file joins: at most ten, the first `count` in use, and whether
/// the connections between them are left out. An undo keeps a copy of the whole block.
struct SelectionClasses {
    static constexpr size_t kMaxClasses = 10;

    ItemRef mainFile;
    bool withoutConnections = false;
    int16_t count = 0;
    std::array<ItemRef, kMaxClasses> classes;
};

/// What the find commands keep for one file class between a find and the steps that follow it.
struct FindState {
    ItemRef indexField;
    bool exact = false;
    bool useSearch = false;
    bool useSort = false;

    /// With this, a find joins the classes of the selection.
    std::optional<SelectionClasses> selection;

    /// Null when no find is in progress.
    std::unique_ptr<RecordCursor> recordSet;
    DataFileHandle* dataFile = nullptr;  ///< of the class when the record set was made
};

}  // namespace pardo
