/*
 * Holds a system table's bytes as a header followed by data, and moves such blocks between memory
 * and the library's classes. `table_class::read()` hands out a copy in corrected byte order, and
 * `write()` replaces the whole stored block, creating the class if need be. Both refuse a class of
 * the same name that is of another kind.
 */
#include "runtime/systemtables/TableBlock.h"

#include <algorithm>

#include "runtime/library/Library.h"
#include "runtime/library/classes/ClassBlockEditor.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/classes/SystemTableOrder.h"

namespace pardo {

std::optional<TableBlock> TableBlock::of(Bytes stored) {
    if (stored.size() < kHeaderLength) return std::nullopt;
    return TableBlock(std::vector<uint8_t>(stored.begin(), stored.end()));
}

// At least `kHeaderLength` bytes are allocated whatever length is asked for, so that the header
// fields written here fit.
TableBlock::TableBlock(size_t headerLength) : m_bytes(std::max(headerLength, kHeaderLength)) {
    m_bytes[kFlagsOffset] = kFlags;
    storeLittle<uint16_t>(m_bytes, kHeaderLengthOffset, static_cast<uint16_t>(headerLength));
}

std::endian TableBlock::valueOrder() const {
    return (m_bytes[kFlagsOffset] & kOtherByteOrder) != 0 ? std::endian::big : std::endian::little;
}

Bytes TableBlock::range(size_t offset, size_t length) const {
    if (offset >= m_bytes.size()) return {};
    // The length is clamped against what is left, not added to the offset, so a huge stored length
    // cannot overflow. In a block of 40 bytes, offset 32 with length 20 gives 8 bytes.
    return Bytes(m_bytes).subspan(offset, std::min(length, m_bytes.size() - offset));
}

// Never shrinks the block; new bytes are zero. Growing may move the bytes, so views taken earlier
// must not be used afterwards.
void TableBlock::growTo(size_t size) {
    if (m_bytes.size() < size) m_bytes.resize(size);
}

namespace table_class {
namespace {

std::optional<Library::ListedClass> listed(Library& library, std::string_view name) {
    return library.findClass(name, {.includeAll = true});
}

}  // namespace

Presence presence(Library& library, std::string_view name) {
    const auto found = listed(library, name);
    if (!found) return Presence::Missing;
    return found->kind == LibraryClassKind::SystemTable ? Presence::Present : Presence::OtherKind;
}

std::optional<TableBlock> read(Library& library, std::string_view name) {
    const auto found = listed(library, name);
    if (!found || found->kind != LibraryClassKind::SystemTable) return std::nullopt;
    const ClassDataUse use(library, found->number);
    if (use.error() != DataFileError::None) return std::nullopt;
    // The block copies the cell's bytes and so stays valid after `use` ends with this function.
    std::optional<TableBlock> block = TableBlock::of(use.row().cellBytes(root_column::kItemBlock));
    // The library turned the block as it loaded it, unless it came to the class in memory.
    if (block) (void)fixSystemTableByteOrder(block->mutableBytes(), name);
    return block;
}

DataFileError write(Library& library, std::string_view name, const TableBlock& block) {
    auto found = listed(library, name);
    if (found && found->kind != LibraryClassKind::SystemTable) return kNameOfOtherKind;
    ClassNumber number = found ? found->number : 0;
    if (!found) {
        if (const auto error = library.createClass(name, LibraryClassKind::SystemTable, number);
            error != DataFileError::None)
            return error;
    }
    DataFileError error = DataFileError::None;
    ClassBlockEditor editor(library, number, 0, &error);
    // The editor's constructor reports failure through `error`, so this check must precede any use
    // of its block.
    if (error != DataFileError::None) return error;
    MemHandle& stored = editor.block();
    // Fits the stored block to the new size exactly, so a shorter table leaves no old bytes behind
    // its end.
    stored.setSize(block.size());
    copyBytes(block.bytes(), stored.mutableBytes());
    if (const auto committed = editor.commit(); committed != DataFileError::None) return committed;
    forgetClassInUse({&library, number});
    return DataFileError::None;
}

}  // namespace table_class

}  // namespace pardo
