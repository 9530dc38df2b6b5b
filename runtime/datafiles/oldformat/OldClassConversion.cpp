/*
 * Turns the directory record of a class from an older file into the current form.
 * convertOldClass() locks the slot directory, reads the record again and, if it still names an old
 * description, has the description's blocks read and parsed. The result is merged with the
 * application's definitions and written back, after which the description blocks are freed and an
 * index record is added for each old index. The index records take over the existing root pages,
 * so no index is built anew.
 */
#include "runtime/datafiles/oldformat/OldClassConversion.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/file/DirectoryRecords.h"
#include "runtime/datafiles/format/BlockSet.h"
#include "runtime/datafiles/format/IndexPage.h"
#include "runtime/datafiles/oldformat/OldDescription.h"
#include "runtime/foundation/definitions/DefinitionList.h"

namespace pardo {
namespace {

/// The number of an old index is that of its class, times this, plus its number within the class.
constexpr uint32_t kIndexNumbersPerClass = 256;

/// Empty when one of them is missing.
std::vector<BlockRef> readDescriptionBlocks(DataFile& file, BlockAddress first) {
    std::vector<BlockRef> blocks;
    BlockSet seen;
    for (BlockAddress address = first; !address.isNull();) {
        BlockRef block = file.tryReadBlock(address);
        if (!block || !seen.insert(address) || !OldDescription::isDescriptionBlock(*block)) return {};
        // The link is taken before the block is moved into the list.
        address = unpackAddress(file.layout(), *block, kNextBlockOffset);
        blocks.push_back(std::move(block));
        // The form is told by the first block. An unchained description is a single block,
        // whatever its link says.
        if (!OldDescription::isChained(*blocks.front())) break;
    }
    return blocks;
}

// Needs at least one block, as the first decides the form.
OldDescription parseDescription(const std::vector<BlockRef>& blocks, AddressLayout layout) {
    if (!OldDescription::isChained(*blocks.front()))
        return OldDescription::parseSingleDescription(*blocks.front(), layout);
    std::vector<uint8_t> bytes;
    for (const BlockRef& block : blocks) {
        std::copy_n(block->begin(), OldDescription::kBytesPerChainedBlock, std::back_inserter(bytes));
    }
    // Brings the bytes to the full length the parser is given; a shorter chain is filled up with
    // zeros.
    bytes.resize(OldDescription::kMaxChainedBytes);
    return OldDescription::parseChainedDescription(bytes, layout);
}

bool makeOldIndexes(Operation& operation, DataFile& file, const OldDescription& old, uint32_t classNumber) {
    for (const OldDescription::Index& index : old.indexes) {
        const bool bySequence = index.column == kSequenceNumberColumn;
        // Positive columns are field numbers from 1, which addFieldIndex() has checked against the
        // fields. The others, for the sequence number and the connections, hold numbers.
        const TypeDesc type = index.column > 0 ? old.fields[index.column - 1].oldType() : TypeDesc{DataType::Sequence};
        KeyDescriptor key(file.sortOrder(), KeyDescriptor::kMaxFieldsLength);
        key.addFieldPart(nullptr, index.column, type, {.length = index.keyLength, .noPresenceByte = true});
        // Other keys may occur more than once, so the sequence number follows as their last part.
        // It is not included in index.keyLength.
        if (!bySequence) key.addSequenceNumberPart();

        // The header has to describe the old pages as they are: compact entries, the old root, and
        // as many entries per page as fit whole. A page count of -1 differs from any real count,
        // so a structure check replaces it.
        IndexHeader header = IndexHeader::ofEmptyIndex(index.column, bySequence, key.keyLength());
        header.compact = true;
        header.entriesPerPage = static_cast<uint16_t>(IndexPage::entryBytes(true) / header.entryLength);
        header.root = index.root;
        header.pageCount = -1;

        IndexRecord record(file);
        record.describe(classNumber, header, key, {});
        // Index 3 of class 5 gets the number 5 * 256 + 3 = 1283.
        if (!record.add(operation, classNumber * kIndexNumbersPerClass + index.number)) return false;
    }
    return true;
}

/// Empty when the application has no class of that name. The data file belongs to no library, so any library's class
/// may give them; where libraries share a class name, the class that shows this file is the one it was written for.
DefinitionList applicationDefinitions(const DataFile& file, std::string_view className) {
    // Without a current context the list is empty, and mergeOldDefinitions() then makes up the
    // names.
    RecordContext* context = RecordContext::current();
    ClassDescriptor* known = context ? context->client().findClassByName(className, file) : nullptr;
    const DefinitionList* definitions = known ? known->definitions() : nullptr;
    return definitions ? *definitions : DefinitionList();
}

bool convertOldDescription(Operation& operation, DataFile& file, SlotRecord& record) {
    const std::vector<BlockRef> blocks = readDescriptionBlocks(file, record.oldDescription());
    if (blocks.empty()) return operation.fail(DataFileError::ClassRecordMissing);
    const OldDescription old = parseDescription(blocks, file.layout());

    DefinitionList definitions = applicationDefinitions(file, record.name());
    old.mergeOldDefinitions(record.name(), definitions);
    record.setStoredDefinitions(definitions);
    record.setDescriptor(old.buildClassDescriptor());
    record.setCell(slot_directory::kConversionTable, Value::ofBinary(old.buildConversionTable().encode(file.layout())));
    record.setCell(slot_directory::kOldData, Value::ofBinary({}));
    if (!record.write(operation)) return false;

    // The blocks are given up only after the record that replaces them has been written.
    for (const BlockRef& block : blocks) file.freeBlock(operation, block.address());
    return makeOldIndexes(operation, file, old, static_cast<uint32_t>(record.sequenceNumber()));
}

}  // namespace

bool convertOldClass(Operation& caller, DataFile& file, SlotRecord& record) {
    if (record.oldDescription().isNull()) return true;
    // Taken before the operation starts, because read() fills the same buffer again and needs both
    // to find the record.
    const BlockAddress address = record.address();
    const auto number = static_cast<uint32_t>(record.sequenceNumber());
    const DataFileError result = runInOperation(caller, [&](Operation& operation) {
        // Another process may have converted the class before this one got the lock.
        if (!file.slotDirectory().beginChange(operation) || !record.read(operation, address, number)) {
            return DataFileError::Pending;
        }
        // Null here means that the class was converted in the meantime; the buffer then already
        // holds the converted record.
        if (!record.oldDescription().isNull()) convertOldDescription(operation, file, record);
        return DataFileError::None;
    });
    return result == DataFileError::None || caller.fail(result);
}

}  // namespace pardo
