#include "runtime/datafiles/windows/Reorganisation.h"

#include <string>

#include "runtime/datafiles/commands/DataFileCommands.h"
#include "runtime/datafiles/commands/SlotDefinitions.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileLock.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/windows/MaintenanceWork.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

constexpr int32_t kReorganiseCommand = 1200;
constexpr int32_t kConfirmAll = 12000;
constexpr int32_t kConfirmAgain = 12001;
constexpr int32_t kAllInLine = 12003;
constexpr int32_t kSomeLeftAlone = 12004;
constexpr TextId kReorganising{12541};
constexpr TextId kClassStep{12011};
constexpr int16_t kNotAll = 1;

/// Changes the stored class as far as its definitions ask, or only stores them when they differ in nothing that
/// the records show.
DataFileError bringInLine(DataFileHandle& file, uint32_t slot) {
    detachSlot(file, slot);
    ChangeAnalysis analysis;
    if (const DataFileError analysed = analyseSlotDefinitions(file, slot, analysis); analysed != DataFileError::None)
        return analysed;
    if (analysis.level != ChangeLevel::None) return changeSlotDefinitions(file, slot, ChangeLevel::AsNeeded, false);
    if (analysis.needsRewrite) return changeSlotDefinitions(file, slot, ChangeLevel::DefinitionsOnly, false);
    return DataFileError::None;
}

/// Declined when some class had nothing to follow; the first other error ends the walk.
DataFileError bringEveryClassInLine(DataFileHandle& file) {
    DataFileError result = DataFileError::None;
    for (uint32_t slot = 0; dataFileNextSlot(file, slot);) {
        const CountedString name = dataFileSlotName(file, slot);
        if (!findLibraryClassForSlot(name.view())) continue;
        setProgressText(kReorganising, kClassStep, name.view());
        const DataFileError done = bringInLine(file, slot);
        if (done == DataFileError::Declined) {
            result = done;
        } else if (done != DataFileError::None) {
            return done;
        }
    }
    return result;
}

}  // namespace

int16_t reorganiseDataFileClasses() {
    DataFileHandle* file = currentDataFile();
    if (!file) {
        postAfterOpeningDataFile(kReorganiseCommand);
        return 0;
    }
    if (dataFileReadOnly(*file)) {
        alertMessage(kRefusesChangesAlert);
        return kRefusesChangesAlert;
    }
    DataFileLock lock;
    if (lock.lock(file) != DataFileError::None) {
        alertMessage(kFileInUseAlert);
        return kFileInUseAlert;
    }
    if (!askYesNo(kConfirmAll) || !askYesNo(kConfirmAgain)) return kNotAll;
    const DataFileError result = bringEveryClassInLine(*file);
    workingMessage().close();
    lock.unlock();
    if (result == DataFileError::None) {
        alertMessage(kAllInLine);
        return 0;
    }
    if (result == DataFileError::Declined) {
        alertMessage(kSomeLeftAlone);
        return kNotAll;
    }
    const auto error = static_cast<int16_t>(takeDataFileError(result));
    alertMessage(error);
    return error;
}

}  // namespace pardo
