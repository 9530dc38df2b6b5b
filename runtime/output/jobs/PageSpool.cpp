/*
 * Writes pages one after another to a temporary file and reads them back by number. An entry in
 * memory holds where a page starts, how long its three blocks are and its bands, so the file
 * itself carries no structure. Opening comes first and forgets the pages of an earlier use.
 */
#include "runtime/output/jobs/PageSpool.h"

#include <cstring>
#include <string>

namespace pardo {
namespace {

// Copying raw bytes works only while PageItem is trivially copyable, and its data is addressed by
// offsets, which still hold after reading.
platform::Bytes bytesOf(const std::vector<PageItem>& items) {
    return {reinterpret_cast<const uint8_t*>(items.data()), items.size() * sizeof(PageItem)};
}

platform::MutableBytes bytesOf(std::vector<PageItem>& items) {
    return {reinterpret_cast<uint8_t*>(items.data()), items.size() * sizeof(PageItem)};
}

}  // namespace

OutputError PageSpool::open() {
    m_index.clear();
    m_end = 0;
    return m_data.openTemporary() == DataFileError::None ? OutputError::None : OutputError::SpoolFailed;
}

OutputError PageSpool::append(const Page& page) {
    if (!m_data.isOpen()) return OutputError::SpoolFailed;
    Entry entry{.offset = m_end,
                .objects = static_cast<uint32_t>(page.objects().size()),
                .placed = static_cast<uint32_t>(page.placedItems().size()),
                .arenaBytes = static_cast<uint32_t>(page.arena().size()),
                .headerHeight = page.headerHeight,
                .footerHeight = page.footerHeight,
                .bodyLeft = page.bodyLeft,
                .panels = page.panels};
    int64_t at = m_end;
    // The order objects, placed items, arena has to match the one in read, as nothing in the file
    // marks the blocks.
    for (const platform::Bytes bytes :
         {bytesOf(page.objects()), bytesOf(page.placedItems()),
          platform::Bytes(reinterpret_cast<const uint8_t*>(page.arena().data()), page.arena().size())}) {
        if (bytes.empty()) continue;
        if (m_data.write(bytes, at) != DataFileError::None) return OutputError::FileWriteFailed;
        at += static_cast<int64_t>(bytes.size());
    }
    // The end and the index move on only after all blocks are written, so the next page overwrites
    // what a failed one left.
    m_end = at;
    m_index.push_back(entry);
    return OutputError::None;
}

bool PageSpool::read(int32_t n, Page& page) {
    if (n < 0 || n >= pageCount()) return false;
    const Entry& entry = m_index[static_cast<size_t>(n)];
    // The buffers get their full size from the entry first, since the read fills exactly the bytes
    // they span.
    std::vector<PageItem> objects(entry.objects);
    std::vector<PageItem> placed(entry.placed);
    std::string arena(entry.arenaBytes, '\0');
    int64_t at = entry.offset;
    for (const platform::MutableBytes bytes :
         {bytesOf(objects), bytesOf(placed),
          platform::MutableBytes(reinterpret_cast<uint8_t*>(arena.data()), arena.size())}) {
        if (bytes.empty()) continue;
        if (m_data.read(bytes, at) != DataFileError::None) return false;
        at += static_cast<int64_t>(bytes.size());
    }
    // The caller's page is touched only after all reads succeeded; on failure it keeps its old
    // content.
    page.restore(std::move(objects), std::move(placed), std::move(arena));
    page.headerHeight = entry.headerHeight;
    page.footerHeight = entry.footerHeight;
    page.bodyLeft = entry.bodyLeft;
    page.panels = entry.panels;
    return true;
}

int32_t PageSpool::panelsOf(int32_t n) const {
    return n >= 0 && n < pageCount() ? m_index[static_cast<size_t>(n)].panels : 1;
}

}  // namespace pardo
