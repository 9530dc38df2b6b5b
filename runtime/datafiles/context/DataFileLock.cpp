/*
 * Takes and gives up exclusive use through the data client, keeping a handle for each file locked
 * so that unlocking can pass over those closed since.
 */
#include "runtime/datafiles/context/DataFileLock.h"

#include <utility>

#include "runtime/datafiles/context/RecordContexts.h"

namespace pardo {

DataFileError DataFileLock::lock(DataFileHandle* file) {
    unlock();
    const DataFileError result = dataClient().lockDataFiles(file);
    if (result != DataFileError::None) return result;
    for (const auto& open : dataClient().openFiles()) {
        if (!file || file == open.get()) m_files.emplace_back(*open);
    }
    return result;
}

void DataFileLock::unlock() {
    // The list is emptied before the calls, so a second unlock finds nothing to do.
    for (const Handle<DataFileHandle>& file : std::exchange(m_files, {})) {
        if (file) dataClient().unlockDataFiles(file.get());
    }
    if (m_unlockObject) std::exchange(m_unlockObject, nullptr)();
}

}  // namespace pardo
