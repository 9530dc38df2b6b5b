#include "runtime/datafiles/windows/Reorganisation.h"

#include <optional>
#include <string>

#include "runtime/datafiles/commands/DataFileCommands.h"
#include "runtime/datafiles/commands/SlotDefinitions.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileLock.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/windows/MaintenanceWork.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/definitions/FileClassNumbers.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

constexpr int32_t kReorganiseCommand = 1200;
constexpr int32_t kConfirmAll = 12000;
constexpr int32_t kConfirmAgain = 12001;
constexpr int32_t kAllInLine = 12003;
constexpr int32_t kSomeLeftAlone = 12004;
/// The question before the records of the one class are converted.
constexpr int32_t kConfirmConversion = 12008;
constexpr TextId kReorganising{12541};
constexpr TextId kClassStep{12011};
constexpr int16_t kNotAll = 1;

/// Changes the stored class as far as its definitions ask, or only stores them when they differ in nothing that
/// the records show. For one class the user is asked first when its records must change, and may decline (a break).
DataFileError bringInLine(DataFileHandle& file, uint32_t slot, std::optional<LibraryFileClass> one) {
    detachSlot(file, slot);
    ChangeAnalysis analysis;
    if (const DataFileError analysed = analyseSlotDefinitions(file, slot, analysis, one);
        analysed != DataFileError::None)
        return analysed;
    if (analysis.level != ChangeLevel::None) {
        if (one && !askYesNo(kConfirmConversion)) return DataFileError::UserBreak;
        return changeSlotDefinitions(file, slot, ChangeLevel::AsNeeded, false, one);
    }
    if (analysis.needsRewrite) return changeSlotDefinitions(file, slot, ChangeLevel::DefinitionsOnly, false, one);
    return DataFileError::None;
}

/// Declined when some class had nothing to follow; the first other error ends the walk.
DataFileError bringEveryClassInLine(DataFileHandle& file) {
    DataFileError result = DataFileError::None;
    for (uint32_t slot = 0; dataFileNextSlot(file, slot);) {
        const CountedString name = dataFileSlotName(file, slot);
        if (!findLibraryClassForSlot(name.view())) continue;
        setProgressText(kReorganising, kClassStep, name.view());
        const DataFileError done = bringInLine(file, slot, std::nullopt);
        if (done == DataFileError::Declined) {
            result = done;
        } else if (done != DataFileError::None) {
            return done;
        }
    }
    return result;
}

/// The slot of the class's name, when the data file keeps one.
DataFileError bringClassInLine(DataFileHandle& file, const LibraryFileClass& one) {
    const CountedString name = one.library->className(one.number);
    for (uint32_t slot = 0; dataFileNextSlot(file, slot);)
        if (sameText(dataFileSlotName(file, slot).view(), name.view(), true)) return bringInLine(file, slot, one);
    return DataFileError::None;
}

/// Shows how the work ended, which for one class is only a failure.
int16_t outcome(DataFileError result, bool allClasses) {
    if (result == DataFileError::UserBreak) return static_cast<int16_t>(result);
    if (result == DataFileError::None || result == DataFileError::Declined) {
        if (allClasses) alertMessage(result == DataFileError::None ? kAllInLine : kSomeLeftAlone);
        return result == DataFileError::None ? 0 : kNotAll;
    }
    const auto error = static_cast<int16_t>(takeDataFileError(result));
    alertMessage(error);
    return error;
}

/// With the data file's lock, between the events that tell of maintenance.
int16_t reorganiseCurrentDataFile(std::optional<LibraryFileClass> one) {
    DataFileHandle* file = currentDataFile();
    DataFileLock lock;
    if (file && dataFileIsReadOnly(*file)) {
        alertMessage(kRefusesChangesAlert);
        return kRefusesChangesAlert;
    }
    if (file && lock.lock(file) != DataFileError::None) {
        alertMessage(kFileInUseAlert);
        return kFileInUseAlert;
    }
    DataFileError result = DataFileError::None;
    {
        const MaintenanceSpan maintaining;
        if (!file) {
            if (one) return kNotAll;
            postAfterOpeningDataFile(kReorganiseCommand);
            return 0;
        }
        if (!one && (!askYesNo(kConfirmAll) || !askYesNo(kConfirmAgain))) return kNotAll;
        result = one ? bringClassInLine(*file, *one) : bringEveryClassInLine(*file);
        workingMessage().close();
    }
    return outcome(result, !one);
}

}  // namespace

int16_t reorganiseDataFileClasses() {
    return reorganiseCurrentDataFile(std::nullopt);
}

int16_t reorganiseDataFileClasses(Library& library, ClassNumber number) {
    const auto [owner, ownerNumber] = resolveFileClassOwner(library, number);
    return reorganiseCurrentDataFile(LibraryFileClass{owner, ownerNumber});
}

}  // namespace pardo
