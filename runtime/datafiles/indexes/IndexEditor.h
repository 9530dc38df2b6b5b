#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/datafiles/blocks/BlockFile.h"
#include "runtime/datafiles/indexes/IndexCursor.h"

namespace pardo {

/// Makes one change to the pages of an index and keeps the tree in shape: full pages are split, empty ones freed, and
/// a page left with one entry is folded into its parent, so that a page may name both records and lower pages.
/// The key of an entry for a lower page is the highest key below it, except along the right edge, where it may lag.
///
/// Results are None, RecordNotFound (no such entry), IndexDamaged, or the error that allocating a page recorded.
class IndexEditor {
public:
    /// The cursor is used for searching and is left on no entry.
    IndexEditor(Operation& operation, FileIndex& index, IndexCursor& cursor);
    IndexEditor(const IndexEditor&) = delete;
    IndexEditor& operator=(const IndexEditor&) = delete;
    ~IndexEditor() { m_cursor.reset(); }

    DataFileError insert(const uint8_t* key, BlockAddress record);
    DataFileError erase(const uint8_t* key, BlockAddress record);
    DataFileError replaceAddress(const uint8_t* key, BlockAddress from, BlockAddress to);

    /// Gives an index without pages an empty root.
    DataFileError plantRoot();

    /// Frees every page that can be reached and read.
    void freeAllPages();

private:
    BlockRef newPage();
    void freePage(BlockAddress address);
    BlockRef changePage(size_t level);
    size_t positionAt(size_t level) const { return static_cast<size_t>(m_cursor.path()[level].position); }
    size_t splitPoint() const;
    DataFileError insertAt(size_t level, const uint8_t* key, BlockAddress address);
    DataFileError growRoot(const BlockRef& lower, const BlockRef& oldRoot);
    DataFileError eraseAt(size_t level);
    DataFileError carryKeyUp(size_t level, const uint8_t* key);

    Operation& m_operation;
    FileIndex& m_index;
    IndexCursor& m_cursor;
    BlockFile& m_file;
};

}  // namespace pardo
