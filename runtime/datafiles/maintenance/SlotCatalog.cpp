#include "runtime/datafiles/maintenance/SlotCatalog.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/datafiles/maintenance/Bracket.h"
#include "runtime/datafiles/oldformat/OldClassConversion.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kSequenceNumberText{12601};
constexpr TextId kConnectionText{12602};

/// DirectoryRecord::search() with all that it needs around it.
bool search(Operation& operation, DirectoryRecord& record, uint32_t index, const std::function<bool()>& visit) {
    FileClass& directory = *record.fileClass();
    if (operation.failed() || !directory.lockIfActive(operation)) return false;
    const BlockFile::ReadScope reading(directory.dataFile());
    return directory.refresh(operation) && record.search(operation, index, visit);
}

bool findByNumber(Operation& operation, DirectoryRecord& record, uint32_t index, uint32_t number) {
    const auto sought = static_cast<int32_t>(number);
    bool found = false;
    record.clearRecord();
    record.setAttribute(kSequenceNumberColumn, sought);
    const auto test = [&] {
        found = record.sequenceNumber() == sought;
        return !found;
    };
    return search(operation, record, index, test) && found;
}

bool findConvertedSlot(Operation& operation, DataFile& file, SlotRecord& record, uint32_t slot) {
    return findSlot(operation, record, slot) && convertOldClass(operation, file, record);
}

/// Turns counts of bytes into shares of `blocks` that add up to it.
SlotUsageTable shareOut(const std::array<uint32_t, kLastOldSlot + 1>& bytes, uint32_t blocks) {
    const int64_t total = std::accumulate(bytes.begin(), bytes.end(), int64_t{0});
    const int64_t divisor = blocks > 0 ? std::max<int64_t>(total / blocks, 1) : 1;
    SlotUsageTable shares{};
    int64_t left = blocks;
    int32_t* last = nullptr;
    for (uint32_t slot = 1; slot <= kLastOldSlot; ++slot) {
        shares[slot] = static_cast<int32_t>(bytes[slot] / divisor);
        left -= shares[slot];
        if (bytes[slot] > 0) last = &shares[slot];
    }
    if (last && blocks > 0) *last = static_cast<int32_t>(*last + left);
    return shares;
}

int32_t countBlocks(Operation& operation, DataFile& file, const SlotDescriptor& descriptor, uint32_t slot,
                    int32_t shared) {
    bool counted = descriptor.blockCount >= 0;
    int64_t blocks = int64_t{descriptor.blockCount} + shared + (descriptor.lockBlock.isNull() ? 0 : 1);
    IndexRecord index(file);
    index.setCellInt(index_directory::kClass, static_cast<int32_t>(slot));
    search(operation, index, index_directory::kClassNumberIndex, [&] {
        if (index.classNumber() != slot) return true;
        const int32_t pages = index.header().pageCount;
        blocks += std::max(pages, 0);
        counted = counted && (pages >= 0 || descriptor.recordCount == 0);
        return true;
    });
    return counted ? static_cast<int32_t>(blocks) : -1;
}

std::string connectionText(Operation& operation, DataFile& file, const SlotDescriptor& descriptor, int column) {
    const auto place = static_cast<size_t>(connectionColumn(1) - column);
    const std::string name =
        place < descriptor.connections.size() ? slotName(operation, file, descriptor.connections[place]) : "";
    return name.empty() ? name : std::string(fillText(kConnectionText, name).view());
}

/// Runs `work` on a slot's class, for the operations to which a missing slot is a missing directory record.
DataFileError changeSlot(Operation& caller, DataFile& file, uint32_t slot,
                         const std::function<DataFileError(Operation&, FileClass&)>& work) {
    return changeFile(caller, file, [&](Operation& operation) {
        SlotRecord record(file);
        if (findSlot(operation, record, slot)) return file.changeClass(operation, slot, work);
        return operation.failed() ? DataFileError::Pending : DataFileError::ClassRecordMissing;
    });
}

}  // namespace

bool findSlot(Operation& operation, SlotRecord& record, uint32_t slot) {
    return findByNumber(operation, record, slot_directory::kNumberIndex, slot);
}

std::optional<SlotUsageTable> slotUsage(Operation& operation, DataFile& file) {
    std::array<uint32_t, kLastOldSlot + 1> bytes{};
    SlotRecord record(file);
    for (uint32_t slot = 1; slot <= kLastOldSlot; ++slot) {
        if (findConvertedSlot(operation, file, record, slot) && record.descriptor().hasOlderLayout) {
            bytes[slot] = record.descriptor().olderLayoutBytes;
        }
    }
    if (operation.failed()) return std::nullopt;
    return shareOut(bytes, file.header().slotlessBlocks);
}

bool nextSlot(Operation& operation, DataFile& file, uint32_t& slot) {
    const uint32_t previous = std::exchange(slot, 0);
    SlotRecord record(file);
    if (previous != 0 && !findSlot(operation, record, previous)) return false;
    const FindOperation step = previous == 0 ? FindOperation::First : FindOperation::Next;
    if (findByIndexNumber(operation, step, record, slot_directory::kNameIndex) != DataFileError::None) return false;
    // Only a damaged index leads back to the same slot.
    if (const auto reached = static_cast<uint32_t>(record.sequenceNumber()); reached != previous) slot = reached;
    return slot != 0;
}

std::optional<SlotInfo> slotInfo(Operation& operation, DataFile& file, const SlotUsageTable& usage, uint32_t slot) {
    SlotRecord record(file);
    if (!findConvertedSlot(operation, file, record, slot)) return std::nullopt;
    const std::unique_ptr<DefinitionList> definitions = record.storedDefinitions(operation);
    if (!definitions) return std::nullopt;

    const SlotDescriptor descriptor = record.descriptor();
    SlotInfo info{.name = record.name(), .fieldCount = definitions->count(), .recordCount = descriptor.recordCount};
    info.averageRecord = info.recordCount > 0 ? descriptor.dataBytes / info.recordCount : descriptor.longestRecord;
    info.longestRecord = std::max(descriptor.longestRecord, info.averageRecord);
    info.blocks = countBlocks(operation, file, descriptor, slot, slot < usage.size() ? usage[slot] : 0);
    info.usesLockedRecordList = descriptor.usesLockedRecordList;
    return operation.failed() ? std::nullopt : std::optional(info);
}

std::string slotName(Operation& operation, DataFile& file, uint32_t slot) {
    SlotRecord record(file);
    return findSlot(operation, record, slot) ? record.name() : std::string();
}

uint32_t findSlotByName(Operation& operation, DataFile& file, std::string_view name) {
    uint32_t slot = 0;
    SlotRecord record(file);
    record.setCell(slot_directory::kName, Value::ofText(name));
    search(operation, record, slot_directory::kNameIndex, [&] {
        const bool exact = record.name() == name;
        if (exact || (slot == 0 && sameText(record.name(), name, true))) slot = record.sequenceNumber();
        return !exact;
    });
    return slot;
}

std::string indexDescription(Operation& operation, DataFile& file, uint32_t index) {
    IndexRecord entry(file);
    if (!findByNumber(operation, entry, index_directory::kNumberIndex, index)) return {};
    const KeyDescriptor key = entry.key();
    if (key.parts().empty()) return {};
    SlotRecord owner(file);
    const bool hasOwner = findSlot(operation, owner, entry.classNumber());
    const std::unique_ptr<DefinitionList> definitions = hasOwner ? owner.storedDefinitions(operation) : nullptr;

    std::vector<std::string> names;
    for (const KeyPart& part : key.parts()) {
        if (part.column == kSequenceNumberColumn) {
            const bool onlyEndsKey = key.parts().size() > 1 && &part == &key.parts().back();
            if (!onlyEndsKey) names.emplace_back(resourceText(kSequenceNumberText));
        } else if (definitions && part.column > 0) {
            names.emplace_back(definitions->getName(part.column).view());
        } else if (definitions) {
            names.push_back(connectionText(operation, file, owner.descriptor(), part.column));
        }
    }
    std::erase(names, "");
    return fmt::format("({})", fmt::join(names, ","));
}

DataFileError renameSlot(Operation& caller, DataFile& file, uint32_t slot, std::string_view name) {
    return changeSlot(caller, file, slot, [&](Operation& operation, FileClass& fileClass) {
        if (fileClass.name() == name) return DataFileError::None;
        SlotRecord record(file);
        if (!record.read(operation, fileClass.directoryAddress(), slot)) return DataFileError::Pending;
        record.setCell(slot_directory::kName, Value::ofText(name));
        fileClass.setName(record.name());
        return file.slotDirectory().updateRecord(operation, record);
    });
}

DataFileError setSlotLockTable(Operation& caller, DataFile& file, uint32_t slot, bool useList) {
    return changeSlot(caller, file, slot, [&](Operation& /*operation*/, FileClass& fileClass) {
        if (fileClass.descriptor().usesLockedRecordList != useList) {
            fileClass.changeDescriptor().usesLockedRecordList = useList;
        }
        return DataFileError::None;
    });
}

}  // namespace pardo
