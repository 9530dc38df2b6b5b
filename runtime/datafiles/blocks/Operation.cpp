#include "runtime/datafiles/blocks/Operation.h"

#include "runtime/datafiles/blocks/BlockFile.h"

namespace pardo {

DataFileError Operation::commit(Flush flush) {
    // All that can fail short of the disk itself is done for every file before the first block is written.
    for (BlockFile* file : m_lockedFiles) {
        if (!failed()) file->prepareCommit(*this);
    }
    for (BlockFile* file : m_lockedFiles) {
        if (!failed()) file->writeChanges(*this);
    }
    if (flush == Flush::Yes) flushSegments();
    return m_error;
}

DataFileError Operation::endOperation(bool commit, Flush flush) {
    if (commit) this->commit(flush);
    const DataFileError result = takeError();
    for (BlockFile* file : std::exchange(m_lockedFiles, {})) {
        file->unlockFile(*this);
        takeError();
    }
    m_active = false;
    return result;
}

void Operation::flushSegments() {
    for (BlockFile* file : m_lockedFiles) setError(file->segments().flushToDisk());
}

}  // namespace pardo
