#include "runtime/datafiles/commands/MaintenanceCommands.h"

#include <string>
#include <string_view>
#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/commands/CommandFrame.h"
#include "runtime/datafiles/commands/DataFileCommands.h"
#include "runtime/datafiles/commands/MaintenanceWindows.h"
#include "runtime/datafiles/commands/SlotDefinitions.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileLock.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/maintenance/MaintenanceReport.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"

namespace pardo {
namespace {

using namespace record_command;

constexpr int16_t kNoSuchClass = 25209;
constexpr int16_t kNoNewName = 25212;
constexpr int32_t kNotDeletable = 25211;
constexpr int32_t kFileInUse = 1278;
constexpr auto kClassIsConnected = static_cast<DataFileError>(1237);

constexpr int kRepairOption = 1;
constexpr int kStructureOption = 2;
constexpr int kRecordsOption = 3;
constexpr int kIndexesOption = 4;

constexpr char kRenameSeparator = '/';

constexpr int32_t kNotADataFileClass = 25210;

/// What the names of a line give: the file classes they resolve to, and for 432 and 433 the slot of the current
/// data file that a name of no class gives.
struct NamedClasses {
    std::vector<ItemRef> classes;
    uint32_t currentFileSlot = 0;
};

/// Whether the commands that name one class (432, 433, 436, 437) take the whole text as its name.
bool namesOneClass(CommandNumber command) {
    using namespace maintenance_command;
    return command == kDeleteSlot || command == kRenameSlot || command == kClearIndexes || command == kRebuildIndexes;
}

/// Whether the class may be kept in a data file in the current record context.
bool keptInDataFile(const ItemRef& fileClass) {
    RecordContext& context = currentRecordContext();
    if (const ClassDescriptor* descriptor = context.client().findClass(fileClass))
        return isDataFileKind(context.classKind(*descriptor));
    Library* library = fileClass.scope().library;
    return library && isDataFileKind(fileClassMode(*library, static_cast<ClassNumber>(fileClass.groupCode())));
}

/// 25209 for a name that gives no class (nor, for 432 and 433, a slot of the current data file); 25210, raised as
/// a runtime error, for a class that no data file keeps.
int16_t resolveNames(CommandNumber command, const ItemScope& scope, DataFileHandle& current,
                     const std::vector<std::string_view>& names, NamedClasses& named) {
    const bool slotOfNoClass =
        command == maintenance_command::kDeleteSlot || command == maintenance_command::kRenameSlot;
    for (const std::string_view name : names) {
        std::optional<ItemRef> fileClass = resolveClassReference(scope, name);
        if (!fileClass) {
            named.currentFileSlot = slotOfNoClass ? dataFileFindSlotByName(current, name) : 0;
            if (named.currentFileSlot == 0) return kNoSuchClass;
            continue;
        }
        if (!keptInDataFile(*fileClass)) {
            setRuntimeError(kNotADataFileClass);
            return kNotADataFileClass;
        }
        fileClass->setItemNumber(0);
        named.classes.push_back(*fileClass);
    }
    return 0;
}

void addSlot(DataFileHandle& file, uint32_t slot, std::vector<uint32_t>& slots) {
    if (slot == 0 || std::ranges::find(slots, slot) != slots.end()) return;
    slots.push_back(slot);
    detachSlot(file, slot);
}

/// The slots of the data file that the named classes are kept in: those of the classes attached to it.
std::vector<uint32_t> slotsOfClasses(DataFileHandle& file, const NamedClasses& named, bool current) {
    std::vector<uint32_t> slots;
    if (current) addSlot(file, named.currentFileSlot, slots);
    RecordContext& context = currentRecordContext();
    for (const ItemRef& fileClass : named.classes) {
        const ClassDescriptor* descriptor = context.client().findClass(fileClass);
        if (descriptor && descriptor->dataFile() == &file)
            addSlot(file, dataFileFindSlotByName(file, descriptor->name()), slots);
    }
    return slots;
}

/// The data file's lock for the length of a change; false, with the runtime error raised, when another user has it.
bool lockForMaintenance(DataFileLock& lock, DataFileHandle& file) {
    if (lock.lock(&file) == DataFileError::None) return true;
    setRuntimeError(kFileInUse);
    return false;
}

struct RenameText {
    std::string_view from;
    std::string_view to;
};

/// At the last "/" that is neither the first nor the last character.
std::optional<RenameText> splitRename(std::string_view text) {
    if (text.size() < 3) return std::nullopt;
    const size_t at = text.substr(1, text.size() - 2).rfind(kRenameSeparator);
    if (at == std::string_view::npos) return std::nullopt;
    const RenameText parts{trimmed(text.substr(0, at + 1)), trimmed(text.substr(at + 2))};
    if (parts.to.empty()) return std::nullopt;
    return parts;
}

DataFileError deleteSlots(DataFileHandle& file, const std::vector<uint32_t>& slots, bool& refused) {
    SlotConnection obstacle;
    const DataFileError deletable = dataFileCheckSlotsDeletable(file, slots, obstacle);
    if (deletable == kClassIsConnected) {
        setRuntimeError(kNotDeletable);
        refused = true;
        return DataFileError::None;
    }
    if (deletable != DataFileError::None) return deletable;
    return dataFileDeleteSlots(file, slots);
}

/// The options of 434, 435 and 438: compare only; and for 435, move every record and convert pictures.
constexpr int kAnalyseOption = 1;
constexpr int kMoveRecordsOption = 2;
constexpr int kPicturesOption = 3;

/// What a command does to each slot of its list, and what the comparisons found.
struct SlotWork {
    CommandNumber command = 0;
    std::string_view newName;
    bool analyseOnly = false;
    bool moveRecords = false;
    bool convertPictures = false;
    bool found = false;
};

bool takesAnalyseOption(CommandNumber command) {
    return command == maintenance_command::kStoreDefinitions || command == maintenance_command::kReorganise ||
           command == maintenance_command::kConvertOlderLayout;
}

DataFileError analyseSlot(SlotWork& work, DataFileHandle& file, uint32_t slot) {
    ChangeAnalysis analysis;
    const DataFileError analysed = analyseSlotDefinitions(file, slot, analysis);
    if (analysed != DataFileError::None) return analysed;
    switch (work.command) {
        case maintenance_command::kStoreDefinitions: work.found |= analysis.needsRewrite; break;
        case maintenance_command::kReorganise: work.found |= analysis.level != ChangeLevel::None; break;
        default: work.found |= analysis.hasOlderLayout; break;
    }
    return DataFileError::None;
}

DataFileError workOnSlot(SlotWork& work, DataFileHandle& file, uint32_t slot) {
    if (work.analyseOnly) return analyseSlot(work, file, slot);
    switch (work.command) {
        case maintenance_command::kRenameSlot: return dataFileRenameSlot(file, slot, work.newName);
        case maintenance_command::kStoreDefinitions:
            return changeSlotDefinitions(file, slot, ChangeLevel::DefinitionsOnly, false);
        case maintenance_command::kReorganise:
            return changeSlotDefinitions(file, slot, work.moveRecords ? ChangeLevel::Move : ChangeLevel::Reorganise,
                                         work.convertPictures);
        case maintenance_command::kClearIndexes: return dataFileClearIndexes(file, slot);
        case maintenance_command::kConvertOlderLayout: return dataFileConvertOlderLayout(file, slot);
        default: return dataFileRebuildDamagedIndexes(file, slot);
    }
}

/// Declined when some slot had nothing to work with; the first other error ends the work.
DataFileError slotBySlot(SlotWork& work, DataFileHandle& file, const std::vector<uint32_t>& slots) {
    DataFileError result = DataFileError::None;
    for (const uint32_t slot : slots) {
        const DataFileError done = workOnSlot(work, file, slot);
        if (done == DataFileError::Declined) {
            result = done;
        } else if (done != DataFileError::None) {
            return done;
        }
    }
    return result;
}

/// None and Declined (something was found, or left undone) let the work go on to the next data file.
bool isGoOn(DataFileError result) {
    return result == DataFileError::None || result == DataFileError::Declined;
}

DataFileError worse(DataFileError before, DataFileError now) {
    return now == DataFileError::None ? before : now;
}

/// Every slot of the file that a file class of the open libraries gives definitions.
std::vector<uint32_t> slotsWithLibraryClasses(DataFileHandle& file) {
    std::vector<uint32_t> slots;
    for (uint32_t slot = 0; dataFileNextSlot(file, slot);)
        if (findLibraryClassForSlot(dataFileSlotName(file, slot).view())) addSlot(file, slot, slots);
    return slots;
}

/// What the command does to one data file's slots; 440 checks the file's structure even without any.
DataFileError workOnFile(SlotWork& work, const CommandLine& line, DataFileHandle& file,
                         const std::vector<uint32_t>& slots, bool& refused) {
    const bool check = work.command == maintenance_command::kCheckClasses;
    if (slots.empty() && !check) return DataFileError::None;
    DataFileLock lock;
    if (!lockForMaintenance(lock, file)) {
        refused = true;
        return DataFileError::None;
    }
    if (check) {
        const CheckRequest request{.slots = slots,
                                   .structure = line.testOption(kStructureOption),
                                   .records = !slots.empty() && line.testOption(kRecordsOption),
                                   .indexes = !slots.empty() && line.testOption(kIndexesOption),
                                   .repair = line.testOption(kRepairOption)};
        if (!request.structure && !request.records && !request.indexes) return DataFileError::None;
        return dataFileCheck(file, request);
    }
    if (work.command == maintenance_command::kDeleteSlot) return deleteSlots(file, slots, refused);
    return slotBySlot(work, file, slots);
}

/// 432 to 438 and 440, on each open data file in turn: the slots there of the classes that the text names, or, with
/// an empty text, every slot of the current data file that a class of the open libraries describes. 440 checks the
/// structure of every open data file even without a slot.
int16_t slotCommand(CommandLine& line, const ItemScope& scope) {
    DataFileHandle* current = currentDataFile();
    if (!current) return runAgainAfterOpeningDataFile(scope);
    setFlag(false);
    SlotWork work{.command = line.command()};
    const CountedString text = line.getTextParameter(scope, true);
    std::string_view names = text.view();
    if (work.command == maintenance_command::kRenameSlot) {
        const std::optional<RenameText> rename = splitRename(names);
        if (!rename) return trimmed(names).empty() ? kNoSuchClass : kNoNewName;
        names = rename->from;
        work.newName = rename->to;
    }
    const bool allWhenEmpty = !namesOneClass(work.command);
    if (!allWhenEmpty && trimmed(names).empty()) return kNoSuchClass;
    NamedClasses named;
    if (!trimmed(names).empty()) {
        const std::vector<std::string_view> listed =
            allWhenEmpty ? namesOf(names) : std::vector<std::string_view>{trimmed(names)};
        if (const int16_t error = resolveNames(work.command, scope, *current, listed, named))
            return error == kNotADataFileClass ? 0 : error;
    }
    work.analyseOnly = takesAnalyseOption(work.command) && line.testOption(kAnalyseOption);
    work.moveRecords = line.testOption(kMoveRecordsOption);
    work.convertPictures = line.testOption(kPicturesOption);

    bool refused = false;
    DataFileError result = DataFileError::None;
    for (DataFileHandle* file = nextGlobalContext(nullptr); file && !refused && isGoOn(result);
         file = nextGlobalContext(file)) {
        const bool isCurrent = file == current;
        const std::vector<uint32_t> slots = trimmed(names).empty()
                                                ? (isCurrent ? slotsWithLibraryClasses(*file) : std::vector<uint32_t>{})
                                                : slotsOfClasses(*file, named, isCurrent);
        result = worse(result, workOnFile(work, line, *file, slots, refused));
    }
    if (refused) return 0;
    if (!isGoOn(result)) return dataFileResult(result);
    setFlag(work.analyseOnly ? work.found : result == DataFileError::None);
    return 0;
}

int16_t quickCheck(CommandLine& line, const ItemScope& scope) {
    DataFileHandle* file = currentDataFile();
    if (!file) return runAgainAfterOpeningDataFile(scope);
    setFlag(false);
    const DataFileError found = dataFileCheckDirectories(*file);
    if (found != DataFileError::None && found != DataFileError::Declined) return dataFileResult(found);
    const bool problems = found == DataFileError::Declined;
    if (!line.testOption(kRepairOption) || !problems) {
        setFlag(!problems);
        return 0;
    }
    DataFileLock lock;
    if (!lockForMaintenance(lock, *file)) return 0;
    const DataFileError repaired = dataFileRepairFromReport(*file);
    if (repaired != DataFileError::None && repaired != DataFileError::Declined) return dataFileResult(repaired);
    setFlag(repaired == DataFileError::None);
    return 0;
}

bool anyOpenProblems() {
    for (DataFileHandle* file = nextGlobalContext(nullptr); file; file = nextGlobalContext(file)) {
        if (!dataFileHasNoOpenProblems(*file)) return true;
    }
    return false;
}

int16_t openProblems(CommandLine& line, const ItemScope& /*scope*/) {
    const WaitCursor waiting;
    if (!line.testOption(kRepairOption)) {
        setFlag(anyOpenProblems());
        return 0;
    }
    for (DataFileHandle* file = nextGlobalContext(nullptr); file; file = nextGlobalContext(file)) {
        if (dataFileHasNoOpenProblems(*file)) continue;
        DataFileLock lock;
        if (!lockForMaintenance(lock, *file)) break;
        const DataFileError repaired = dataFileRepairFromReport(*file);
        if (repaired != DataFileError::None && repaired != DataFileError::Declined) {
            setFlag(false);
            return dataFileResult(repaired);
        }
    }
    setFlag(!anyOpenProblems());
    return 0;
}

/// The option of 445 that lets the method go on while the report window is open.
constexpr int kDoNotWaitOption = 1;

/// 445: the report window, which a method waits behind until the user is done with it, unless told not to.
int16_t openReport(CommandLine& line, const ItemScope& scope) {
    if (MethodInstance* instance = MethodInstance::fromScope(scope); instance && !line.testOption(kDoNotWaitOption)) {
        const bool kept = flag();
        instance->postEvent(nullptr, false);
        setFlag(kept);
    }
    maintenanceWindows().openReportWindow();
    return 0;
}

int16_t maintenanceCommands(CommandLine& line, const ItemScope& scope) {
    switch (line.command()) {
        case maintenance_command::kQuickCheck: return quickCheck(line, scope);
        case maintenance_command::kOpenReport: return openReport(line, scope);
        case maintenance_command::kCloseReport: maintenanceWindows().closeReportWindow(); return 0;
        case maintenance_command::kClearReport: maintenanceReport().clearReport(); return 0;
        case maintenance_command::kPrintReport: maintenanceWindows().printReport(); return 0;
        case maintenance_command::kOpenProblems: return openProblems(line, scope);
        default: return slotCommand(line, scope);
    }
}

constexpr CommandRow kMaintenanceCommands[] = {
    {maintenance_command::kDeleteSlot, maintenance_command::kCheckClasses, maintenanceCommands},
    {maintenance_command::kOpenReport, maintenance_command::kPrintReport, maintenanceCommands},
    {maintenance_command::kOpenProblems, maintenance_command::kOpenProblems, maintenanceCommands},
};

}  // namespace

void registerMaintenanceCommands() {
    command_table::registerFamily(kMaintenanceCommands);
}

}  // namespace pardo
