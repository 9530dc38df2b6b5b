/*
 * Answers questions about slots and renames them, in the current record context and on the data
 * file behind a handle. Names that come back pass outgoingName and names that are given pass
 * incomingName, so the search and the renaming work with the inner form.
 */
#include "runtime/datafiles/context/MaintenanceServices.h"

#include "runtime/datafiles/file/DirectoryRecords.h"

namespace pardo {

DataFileError dataFileSlotUsage(DataFileHandle& handle, SlotUsageTable& table) {
    RecordContext& context = currentRecordContext();
    // The table is replaced only when there is a usage and the context has no error. An error that
    // was pending before the call therefore also keeps the caller's table, and is what comes back.
    const std::optional<SlotUsageTable> usage = slotUsage(context, handle.dataFile());
    if (usage && !context.failed()) table = *usage;
    return context.error();
}

std::optional<SlotInfo> dataFileSlotInfo(DataFileHandle& handle, const SlotUsageTable& usage, uint32_t slot,
                                         Translate translate) {
    std::optional<SlotInfo> info = slotInfo(currentRecordContext(), handle.dataFile(), usage, slot);
    if (info) info->name = outgoingName(info->name, translate).view();
    return info;
}

CountedString dataFileSlotName(DataFileHandle& handle, uint32_t slot, Translate translate) {
    return dataFileObjectSlotName(handle.dataFile(), slot, translate);
}

CountedString dataFileObjectSlotName(DataFile& file, uint32_t slot, Translate translate) {
    return outgoingName(slotName(currentRecordContext(), file, slot), translate);
}

CountedString dataFileIndexDescription(DataFileHandle& handle, uint32_t index, Translate translate) {
    return outgoingName(indexDescription(currentRecordContext(), handle.dataFile(), index), translate);
}

uint32_t dataFileFindSlotByName(DataFileHandle& handle, std::string_view name, Translate translate) {
    // The search gets a mapped copy of at most 255 characters.
    return findSlotByName(currentRecordContext(), handle.dataFile(), incomingName(name, translate));
}

DataFileError dataFileRenameSlot(DataFileHandle& handle, uint32_t slot, std::string_view name, Translate translate) {
    return renameSlot(currentRecordContext(), handle.dataFile(), slot, incomingName(name, translate));
}

bool dataFileSlotFlag(DataFileHandle& handle, uint32_t slot) {
    SlotRecord record(handle.dataFile());
    // A slot that is not found gives false, and so does a cell in any state but True.
    return findSlot(currentRecordContext(), record, slot) &&
           record.copyOfCell(slot_directory::kBuiltIn).getBoolean() == BooleanState::True;
}

}  // namespace pardo
