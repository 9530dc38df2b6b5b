#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/datafiles/search/SearchSpec.h"

namespace pardo {

/// Names the index that a cursor walks, in a way that outlasts the index.
struct IndexChoice {
    ItemRef fileClass;  ///< an item of the class that has the index
    uint32_t number = 0;
    int connection = 0;  ///< that leads from the cursor's main class to that class; 0 when they are the same

    bool isSameIndex(const IndexChoice& other) const {
        return number == other.number && connection == other.connection;
    }
};

/// Says how the main class reaches an index of its own or of a parent; nothing for any other class.
std::optional<IndexChoice> reachIndex(RecordContext& context, const ItemRef& mainClass, const ItemRef& indexClass,
                                      const FileIndex& index);

/// The index through which the records that a term accepts lie together; null when there is none.
FileIndex* candidateIndex(RecordContext& context, const SearchTerm& term);

/// The index that lets a record set over the main class pass over the most: one for an equality if possible. With
/// `walked`, only that one will do.
std::optional<IndexChoice> chooseIndex(RecordContext& context, const SearchSpec& search, const ItemRef& mainClass,
                                       const IndexChoice* walked = nullptr);

/// The same for one source of a join, given what the earlier ones have decided. A connection is best of all.
std::optional<IndexChoice> chooseSourceIndex(RecordContext& context, const SearchSpec& search, const ItemRef& fileClass,
                                             const SearchResults& results, int source);

}  // namespace pardo
