#pragma once

#include <optional>
#include <vector>

#include "runtime/datafiles/search/SearchSpec.h"

namespace pardo {

/// Moves a record buffer along an index, and lets a search spare it the keys that cannot match: it jumps over them,
/// and ends the walk as soon as no later key can match. The records that it lands on are still to be tested.
class IndexWalk {
public:
    /// A walk that visits every entry.
    IndexWalk() = default;

    /// Works out which keys the terms allow in an index of the buffer's class. In a join, `results` and `source` say
    /// what the earlier sources have settled; the walk holds until one of those moves.
    IndexWalk(RecordContext& context, const SearchSpec& search, const RecordBuffer& buffer, const FileIndex& index,
              const SearchResults& results, int source = SearchSpec::kAllSources);

    /// As FileIndex::find(), in the index that the walk was made for.
    DataFileError move(RecordContext& context, FileIndex& index, RecordBuffer& buffer, FindOperation how,
                       Wait wait) const;

private:
    /// One end of the keys that a term allows, on their first part. The key is the nearest that is allowed, unless
    /// `excluded` says that there is no such key and this is the nearest that is not.
    struct Limit {
        IndexKey key{};
        bool excluded = false;
    };

    /// The part of the search that bears on the index. A node without operands is a range of keys.
    struct Node {
        std::optional<Limit> low;
        std::optional<Limit> high;
        bool impossible = false;
        bool either = false;  ///< "or", else "and"
        std::vector<Node> operands;

        bool allowsAll() const { return !low && !high && !impossible && operands.empty(); }
    };

    /// Where to go from a key, in the order of the distance: on to the next, to a later one, or nowhere.
    struct Bound {
        enum class Status { Step, Jump, End } status = Status::Step;
        const IndexKey* key = nullptr;
    };

    class Builder;

    /// `current` is null before the first entry.
    static Bound indexBound(const Node& node, const KeyDescriptor& key, const uint8_t* current, Direction direction);

    Node m_allowed;
};

}  // namespace pardo
