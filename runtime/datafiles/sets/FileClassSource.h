#pragma once

#include <cstdint>

#include "runtime/datafiles/search/IndexWalk.h"
#include "runtime/datafiles/sets/JoinSource.h"

namespace pardo {

/// The records of one file class in a join. At each restart it takes the index that serves the search best, given the
/// current records of the sources before it.
class FileClassSource final : public JoinSource {
public:
    /// The item names the class, or one of its fields.
    FileClassSource(RecordContext& context, const ItemRef& item) : JoinSource(context, item) {}

    /// An optional source that has no record for the sources before it takes part without one, if the search allows.
    void makeOptional() { m_optional = true; }
    bool isOptional() const { return m_optional; }

    /// Always walks this index, which then gives the order of the rows.
    void fixIndex(uint32_t number, bool reverse) {
        m_indexNumber = number;
        m_indexFixed = true;
        m_reverse = reverse;
    }

    bool provides(const ItemRef& item) const override { return sameClass(m_item, item); }
    DataFileError step(StepOptions options) override;
    DataFileError loadFromRow(SelectedRow& row, Wait wait) override;

private:
    FileIndex* prepare(const RecordBuffer& buffer);
    DataFileError findMatch(FileIndex& index, RecordBuffer& buffer, bool first, StepOptions options);

    IndexWalk m_walk;
    uint32_t m_indexNumber = 0;
    bool m_indexFixed = false;
    bool m_reverse = false;
    bool m_optional = false;
    bool m_exhausted = false;
};

}  // namespace pardo
