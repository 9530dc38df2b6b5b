/*
 * Frames a piece of maintenance work in an operation. changeFile() brings the header and then both
 * directories up to date, and gives Pending without calling the work when one of these steps
 * fails. visitClass() does the work on one class and commits it.
 */
#include "runtime/datafiles/maintenance/Bracket.h"

#include "runtime/datafiles/format/Directories.h"

namespace pardo {

DataFileError changeFile(Operation& caller, DataFile& file, const std::function<DataFileError(Operation&)>& work) {
    if (file.isReadOnly()) return DataFileError::ReadOnly;
    return runInOperation(caller, [&](Operation& operation) {
        const bool ready = file.readHeader(operation) && file.indexDirectory().refresh(operation) &&
                           file.slotDirectory().refresh(operation);
        return ready ? work(operation) : DataFileError::Pending;
    });
}

DataFileError visitClass(Operation& caller, DataFile& file, uint32_t slot,
                         const std::function<DataFileError(Operation&, FileClass&)>& work) {
    // Asked before changeClass() opens the class, since afterwards it would look open in any case.
    const bool wasOpen = file.findOpenClass(slot) != nullptr;
    return file.changeClass(caller, slot, [&](Operation& operation, FileClass& fileClass) {
        const DataFileError result = operation.note(work(operation, fileClass));
        // The class stays open if the commit fails or a record buffer is still attached to it.
        if (operation.commit() == DataFileError::None && !wasOpen && fileClass.buffers().empty()) {
            file.closeClass(fileClass);
        }
        return result;
    });
}

bool isDirectory(uint32_t slot) {
    return slot == slot_directory::kClassNumber || slot == index_directory::kClassNumber;
}

}  // namespace pardo
