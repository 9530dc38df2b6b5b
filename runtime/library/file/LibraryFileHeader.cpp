// LibraryFile: the header record, with its header block and the library's properties.

#include "runtime/datafiles/context/Translation.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/file/ClassRecord.h"
#include "runtime/library/file/HeaderBlock.h"
#include "runtime/library/file/LibraryFile.h"

namespace pardo {
namespace {

/// The properties row has no definitions: it takes as many columns as a row can hold.
constexpr int kLastPropertyColumn = INT16_MAX;

// Column 0 is outside the range on purpose of the callers: libraryProperty answers it with an
// empty text, while setLibraryProperty lets it through by a test of its own.
bool isPropertyColumn(int column) {
    return column >= 1 && column <= kLastPropertyColumn;
}

HeaderBlock headerBlockOf(RowValue& data) {
    return HeaderBlock::unscramble(data.cellBytes(root_column::kHeaderBlock));
}

}  // namespace

// Takes the identifier from the new block into the member, so that the library in memory and the
// stored header agree. The record goes straight into the directory under the fixed header number,
// without a name and hidden.
DataFileError LibraryFile::createHeader() {
    const HeaderBlock block = HeaderBlock::ofNewLibrary();
    m_identifier = block.identifier();
    const std::shared_ptr<RowValue> data = newClassData(LibraryClassKind::Header);
    data->setCell(root_column::kHeaderBlock, Value::ofBinary(block.scramble()));
    return changeDirectory(
        [&](ClassRecord& record) { return record.add({}, *data, class_number::kHeader, class_flag::kHidden); });
}

/// Goes past the cache, because the flags of a class cannot be told before the identifier is known.
DataFileError LibraryFile::loadHeader() {
    // Stays as default-built when the directory holds no header record, so the validity test at
    // the end judges that case too.
    HeaderBlock block;
    const DataFileError result = readDirectory([&](ClassRecord& record) {
        if (record.load(class_number::kHeader))
            block = headerBlockOf(*classDataFromBlock(record.cellBytes(class_field::kData)));
        return DataFileError::None;
    });
    m_identifier = block.identifier();
    m_locked = block.isLocked();
    // An error from reading the directory wins; NotALibrary is the answer only when the reading
    // went well but the block is not valid.
    return result != DataFileError::None || block.isValid() ? result : DataFileError::NotALibrary;
}

// A header that cannot be loaded gives a default-built block, not an error, so headerName and
// headerNumber have no way to report the failure.
HeaderBlock LibraryFile::readHeaderBlock() {
    const ClassDataUse header(*this, class_number::kHeader);
    return header.error() == DataFileError::None ? headerBlockOf(header.row()) : HeaderBlock();
}

// An entry that is not evictable stays in the cache, and the change is then made on that copy.
ClassDataUse LibraryFile::headerForChange() {
    // A copy that merely lingers in the cache would undo what other processes have stored since.
    if (const ClassCache::Entry* entry = loaded(class_number::kHeader); entry && entry->isEvictable()) {
        forgetClass(class_number::kHeader);
    }
    return {*this, class_number::kHeader};
}

// Works on an unscrambled copy of the block. When `change` answers false, the result is Declined
// and neither the header row nor m_locked has been touched; otherwise the block is scrambled back
// into its cell and the header is written at once.
DataFileError LibraryFile::changeHeaderBlock(const std::function<bool(HeaderBlock&)>& change) {
    const ClassDataUse header = headerForChange();
    if (header.error() != DataFileError::None) return header.error();
    HeaderBlock block = headerBlockOf(header.row());
    if (!block.isValid()) return DataFileError::LibraryDamaged;
    if (!change(block)) return DataFileError::Declined;
    header.row().setCell(root_column::kHeaderBlock, Value::ofBinary(block.scramble()));
    m_locked = block.isLocked();
    return writeClassData(class_number::kHeader, std::nullopt);
}

DataFileError LibraryFile::lockLibrary() {
    return changeHeaderBlock([](HeaderBlock& block) {
        block.lock();
        return true;
    });
}

// A column out of range and an unreadable header both give an empty text, so the caller cannot
// tell them from a property that holds one.
Value LibraryFile::libraryProperty(int column) {
    const ClassDataUse header(*this, class_number::kHeader);
    if (!isPropertyColumn(column) || header.error() != DataFileError::None) return Value::ofText({});
    Value properties = header.row().copyOfCell(root_column::kProperties);
    return properties.getRow().copyOfCell(column);
}

// Column 0 sets no property: with `rewrite` the header is merely written as it stands. Without
// `rewrite` a change stays in the loaded row and is not stored by this call.
DataFileError LibraryFile::setLibraryProperty(int column, const Value& value, bool rewrite) {
    if (column != 0 && !isPropertyColumn(column)) return DataFileError::Declined;
    const ClassDataUse header = headerForChange();
    if (header.error() != DataFileError::None) return header.error();
    if (column != 0) header.row().cellValue(root_column::kProperties, true)->getRow().setCell(column, value);
    return rewrite ? writeClassData(class_number::kHeader, std::nullopt) : DataFileError::None;
}

CountedString LibraryFile::headerName(int which) {
    return outgoingName(readHeaderBlock().name(which));
}

uint16_t LibraryFile::headerNumber(int which) {
    return readHeaderBlock().number(which);
}

// The name is converted before the block sees it; a false from setName comes back as Declined,
// with nothing written.
DataFileError LibraryFile::setHeaderName(int which, std::string_view name) {
    return changeHeaderBlock([&](HeaderBlock& block) { return block.setName(which, incomingName(name)); });
}

DataFileError LibraryFile::setHeaderNumber(int which, uint16_t number) {
    return changeHeaderBlock([&](HeaderBlock& block) { return block.setNumber(which, number); });
}

}  // namespace pardo
