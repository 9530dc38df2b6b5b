#include "runtime/datafiles/indexes/IndexEditor.h"

#include <algorithm>
#include <vector>

#include "runtime/datafiles/WorkProgress.h"
#include "runtime/datafiles/format/SlotDescriptor.h"
#include "runtime/datafiles/indexes/FileIndex.h"

namespace pardo {
namespace {

BlockAddress asChild(const BlockRef& page) {
    return page.address().withSlot(IndexPage::kChildSlot);
}

}  // namespace

IndexEditor::IndexEditor(Operation& operation, FileIndex& index, IndexCursor& cursor)
    : m_operation(operation), m_index(index), m_cursor(cursor), m_file(index.blockFile()) {}

DataFileError IndexEditor::plantRoot() {
    const BlockRef root = newPage();
    if (!root) return m_operation.error();
    if (m_index.header().compact) m_index.view(root).appendEndEntry();
    m_index.changeHeader().root = root.address();
    return DataFileError::None;
}

DataFileError IndexEditor::insert(const uint8_t* key, BlockAddress record) {
    DataFileError result = m_index.header().root.isNull() ? plantRoot() : DataFileError::None;
    if (result == DataFileError::None) result = m_cursor.descendTo(key);
    return result == DataFileError::None ? insertAt(m_cursor.path().size() - 1, key, record) : result;
}

DataFileError IndexEditor::insertAt(size_t level, const uint8_t* key, BlockAddress address) {
    const BlockRef block = changePage(level);
    if (!block) return DataFileError::IndexDamaged;
    IndexPage page = m_index.view(block);
    const size_t position = positionAt(level);
    if (!page.isFull()) {
        page.insert(position, key, address);
        return DataFileError::None;
    }

    const BlockRef lowerBlock = newPage();
    if (!lowerBlock) return m_operation.error();
    IndexPage lower = m_index.view(lowerBlock);
    const size_t moved = splitPoint();
    page.moveFrontTo(lower, moved);
    if (position <= moved) {
        lower.insert(position, key, address);
    } else {
        page.insert(position - moved, key, address);
    }
    if (level == 0) return growRoot(lowerBlock, block);

    const BlockRef parent = changePage(level - 1);
    if (!parent) return DataFileError::IndexDamaged;
    m_index.view(parent).setKey(positionAt(level - 1), page.highestKey());
    return insertAt(level - 1, lower.highestKey(), asChild(lowerBlock));
}

size_t IndexEditor::splitPoint() const {
    const IndexHeader& header = m_index.header();
    const int moved = header.splitCount > 0 ? header.splitCount - 1 : (header.entriesPerPage + 1) / 2;
    return static_cast<size_t>(std::clamp(moved, 1, header.entriesPerPage - 1));
}

DataFileError IndexEditor::growRoot(const BlockRef& lower, const BlockRef& oldRoot) {
    const BlockRef added = newPage();
    if (!added) return m_operation.error();

    // An ordinary root keeps its address and passes its entries on; a compact index gets a new root.
    const bool compact = m_index.header().compact;
    if (compact) {
        m_index.changeHeader().root = added.address();
    } else {
        IndexPage heir = m_index.view(added);
        m_index.view(oldRoot).moveFrontTo(heir, m_index.view(oldRoot).count());
    }
    IndexPage root = m_index.view(compact ? added : oldRoot);
    const BlockRef& upper = compact ? oldRoot : added;
    root.insert(0, m_index.view(lower).highestKey(), asChild(lower));
    root.insert(1, m_index.view(upper).highestKey(), asChild(upper));
    return DataFileError::None;
}

DataFileError IndexEditor::erase(const uint8_t* key, BlockAddress record) {
    const DataFileError result = m_cursor.seekEntry(key, record);
    return result == DataFileError::None ? eraseAt(m_cursor.path().size() - 1) : result;
}

DataFileError IndexEditor::eraseAt(size_t level) {
    const BlockRef block = changePage(level);
    if (!block) return DataFileError::IndexDamaged;
    IndexPage page = m_index.view(block);
    page.erase(positionAt(level));
    const size_t left = page.count();
    if (left == 0) {
        freePage(block.address());
        if (level > 0) return eraseAt(level - 1);
        m_index.changeHeader().root = {};
    }
    if (level == 0) return DataFileError::None;

    const bool lostHighestKey = positionAt(level) == left;
    const DataFileError result = lostHighestKey ? carryKeyUp(level - 1, page.highestKey()) : DataFileError::None;
    if (result != DataFileError::None || left > 1) return result;

    const BlockRef parent = changePage(level - 1);
    if (!parent) return DataFileError::IndexDamaged;
    m_index.view(parent).setKey(positionAt(level - 1), page.key(0));
    m_index.view(parent).setAddress(positionAt(level - 1), page.address(0));
    freePage(block.address());
    return DataFileError::None;
}

DataFileError IndexEditor::carryKeyUp(size_t level, const uint8_t* key) {
    const BlockRef block = changePage(level);
    if (!block) return DataFileError::IndexDamaged;
    IndexPage page = m_index.view(block);
    page.setKey(positionAt(level), key);
    const bool isHighest = positionAt(level) + 1 == page.count();
    return isHighest && level > 0 ? carryKeyUp(level - 1, key) : DataFileError::None;
}

DataFileError IndexEditor::replaceAddress(const uint8_t* key, BlockAddress from, BlockAddress to) {
    const DataFileError result = m_cursor.seekEntry(key, from);
    if (result != DataFileError::None) return result;
    const size_t level = m_cursor.path().size() - 1;
    const BlockRef block = changePage(level);
    if (!block) return DataFileError::IndexDamaged;
    m_index.view(block).setAddress(positionAt(level), to);
    return DataFileError::None;
}

void IndexEditor::freeAllPages() {
    // A freed page no longer belongs to the index, so none is visited twice; one that cannot be freed ends the walk.
    WorkProgress progress;
    for (std::vector<BlockAddress> waiting{m_index.header().root}; !waiting.empty() && !m_operation.failed();) {
        const BlockRef block = m_index.readPage(waiting.back());
        waiting.pop_back();
        if (!block) continue;
        const IndexPage page = m_index.view(block);
        for (size_t position = 0; position < page.count(); ++position) {
            if (page.address(position).slot == IndexPage::kChildSlot) waiting.push_back(page.address(position));
        }
        freePage(block.address());
        if (m_index.readPage(block.address())) break;
        progress.advance();
    }
}

BlockRef IndexEditor::newPage() {
    BlockRef block = m_file.allocateBlock(m_operation);
    if (block) {
        m_index.view(block).format(m_index.number());
        adjustBlockCount(m_index.changeHeader().pageCount, 1);
    }
    return block;
}

void IndexEditor::freePage(BlockAddress address) {
    m_file.freeBlock(m_operation, address);
    adjustBlockCount(m_index.changeHeader().pageCount, -1);
}

/// Empty, too, when the path names a position that the page no longer has, as it may when pages are cross-linked.
BlockRef IndexEditor::changePage(size_t level) {
    BlockRef block = m_index.readPage(m_cursor.path()[level].page);
    const bool isLeaf = level + 1 == m_cursor.path().size();
    if (!block || positionAt(level) >= m_index.view(block).count() + (isLeaf ? 1 : 0)) return {};
    m_file.markDirty(block);
    return block;
}

}  // namespace pardo
