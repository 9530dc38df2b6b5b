#pragma once

#include <cstdint>
#include <vector>

#include "runtime/datafiles/io/FileObject.h"
#include "runtime/output/destinations/OutputError.h"
#include "runtime/output/jobs/Page.h"

namespace pardo {

/// The finished pages of a screen job, kept for its report windows in a temporary file that goes when the spool
/// does. The file holds each page's items and their texts as they lie in memory: it is this run's own and is read
/// by nothing else. The index of the pages stays in memory.
class PageSpool {
public:
    /// SpoolFailed when no temporary file can be made.
    OutputError open();
    bool isOpen() const { return m_data.isOpen(); }
    /// FileWriteFailed when the page cannot be written; the spool then keeps the pages before it.
    OutputError append(const Page& page);
    int32_t pageCount() const { return static_cast<int32_t>(m_index.size()); }
    /// Page n (from 0) as it was appended; false for a page that the spool lacks or cannot read.
    bool read(int32_t n, Page& page);
    /// Sheets across of page n; 1 for a page that the spool lacks.
    int32_t panelsOf(int32_t n) const;

private:
    struct Entry {
        int64_t offset = 0;
        uint32_t objects = 0;
        uint32_t placed = 0;
        uint32_t arenaBytes = 0;
        int16_t headerHeight = 0;
        int16_t footerHeight = 0;
        int16_t bodyLeft = 0;
        int32_t panels = 1;
    };

    FileObject m_data;
    std::vector<Entry> m_index;
    int64_t m_end = 0;
};

}  // namespace pardo
