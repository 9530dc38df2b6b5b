#include "runtime/datafiles/windows/Reorganisation.h"

#include <string>

#include "runtime/datafiles/commands/DataFileCommands.h"
#include "runtime/datafiles/commands/SlotDefinitions.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileLock.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

constexpr int32_t kReorganiseCommand = 1200;
constexpr int32_t kConfirmAll = 12000;
constexpr int32_t kConfirmAgain = 12001;
constexpr int32_t kAllInLine = 12003;
constexpr int32_t kSomeLeftAlone = 12004;
constexpr TextId kProgress{12540};
constexpr TextId kReorganising{12541};
constexpr TextId kClassStep{12011};
constexpr int16_t kRefusesChanges = 1593;
constexpr int16_t kFileInUse = 1278;
constexpr int16_t kNotAll = 1;

/// What the working message shows while the slot's class is brought in line.
std::string progressText(std::string_view slotName) {
    CountedString text(resourceText(kProgress));
    text.substituteDollar(resourceText(kReorganising));
    text.substituteDollar(fillText(kClassStep, slotName).view());
    return std::string(text.view());
}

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
        showWorkingMessage(progressText(name.view()), true);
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
        alertMessage(kRefusesChanges);
        return kRefusesChanges;
    }
    DataFileLock lock;
    if (lock.lock(file) != DataFileError::None) {
        alertMessage(kFileInUse);
        return kFileInUse;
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
