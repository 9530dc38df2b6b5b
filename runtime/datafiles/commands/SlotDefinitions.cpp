/*
 * Brings a slot of a data file into line with the file class of the same name in an open library.
 * The slot's name leads to a library class, whose definitions are read into a SlotClass. That
 * feeds either an analysis, which leaves pictures out of account, or a change, whose failures may
 * be turned into a prepared message. A caller that already knows the class can hand it in and skip
 * the search by name. Detaching a slot uses the same search to reach the find state.
 */
#include "runtime/datafiles/commands/SlotDefinitions.h"

#include <memory>
#include <string>
#include <vector>

#include "runtime/datafiles/client/ClassLibraries.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/io/FileErrorMessage.h"
#include "runtime/datafiles/sets/FindState.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

/// The libraries in the order in which their classes give a slot its definitions.
std::vector<Library*> librariesInLookupOrder() {
    ApplicationLayer& application = applicationLayer();
    std::vector<Library*> libraries = application.openLibraries();
    // The default library is taken out before it goes in at the front, so it is searched first and
    // not twice, while the others keep their order.
    if (Library* current = application.defaultLibrary()) {
        std::erase(libraries, current);
        libraries.insert(libraries.begin(), current);
    }
    return libraries;
}

/// The library class and its definitions, taken for one analysis or change.
struct SlotClass {
    LibraryFileClass fileClass;
    std::unique_ptr<DefinitionList> definitions;
};

std::optional<SlotClass> slotClass(DataFileHandle& file, uint32_t slot, std::optional<LibraryFileClass> found) {
    // A class that is handed in is used as it is, even when its name differs from the slot's.
    if (!found) found = findLibraryClassForSlot(dataFileSlotName(file, slot).view());
    if (!found) return std::nullopt;
    std::unique_ptr<DefinitionList> definitions =
        classLibraries().classDefinitionsFromLibrary(found->library, found->number);
    if (!definitions) return std::nullopt;
    return SlotClass{*found, std::move(definitions)};
}

NewDefinitions wantedOf(const SlotClass& slotClass, bool convertPictures) {
    return {.definitions = *slotClass.definitions,
            .nameCase = classLibraries().fileNameCase(slotClass.fileClass.library),
            .convertPictures = convertPictures};
}

/// The message of a definition change that failed, which names the error.
constexpr TextId kChangeFailedText{12504};
/// Errors from this number on are failures that the message reports.
constexpr int32_t kFirstReportedError = 100;

/// A change that failed for a reason that has no message of the change's own is reported with a message that says a
/// change failed and why.
DataFileError asFailedChange(DataFileError error) {
    const auto number = static_cast<int32_t>(error);
    // Lower numbers, 99 for example, go back unchanged. So does PreparedMessage, because wrapping
    // it would overwrite the message that is already waiting.
    if (number < kFirstReportedError || error == DataFileError::PreparedMessage || error == DataFileError::ReadOnly)
        return error;
    // The error's number is also the number of its text: error 150 would put resource text 150
    // into the message.
    preparedMessage() = {error, fillText(kChangeFailedText, resourceText(TextId{number}))};
    return DataFileError::PreparedMessage;
}

}  // namespace

std::optional<LibraryFileClass> findLibraryClassForSlot(std::string_view slotName) {
    std::optional<LibraryFileClass> first;
    ApplicationLayer& application = applicationLayer();
    for (Library* library : librariesInLookupOrder()) {
        for (const ApplicationLayer::ClassEntry& entry : application.libraryClasses(library)) {
            // Case is ignored here whatever the library's own setting for file names.
            if (!entry.isFileClass || !sameText(entry.name, slotName, true)) continue;
            const LibraryFileClass found{library, entry.number};
            if (isDataFileKind(classLibraries().fileClassMode(library, entry.number))) return found;
            // Kept only as a fallback: if the default library has a match of another kind and a
            // later library one of a data file kind, the later one is returned.
            if (!first) first = found;
        }
    }
    return first;
}

void detachSlot(DataFileHandle& file, uint32_t slot) {
    // The buffers go even when no library has a class of the slot's name.
    dataFileDetachSlotBuffers(file, slot);
    const std::optional<LibraryFileClass> found = findLibraryClassForSlot(dataFileSlotName(file, slot).view());
    if (!found) return;
    // Only the record set is let go; the rest of the find state stays. A class that the client
    // does not know has no state to clear.
    if (FindState* find = fileClassSearchState(ItemRef(ItemScope{found->library, 0, 0}, found->number, 0)))
        find->recordSet.reset();
}

DataFileError analyseSlotDefinitions(DataFileHandle& file, uint32_t slot, ChangeAnalysis& analysis,
                                     std::optional<LibraryFileClass> fileClass) {
    const std::optional<SlotClass> found = slotClass(file, slot, fileClass);
    if (!found) return DataFileError::Declined;
    return dataFileAnalyseDefinitionChange(file, slot, wantedOf(*found, false), analysis);
}

DataFileError changeSlotDefinitions(DataFileHandle& file, uint32_t slot, ChangeLevel level, bool convertPictures,
                                    std::optional<LibraryFileClass> fileClass) {
    const std::optional<SlotClass> found = slotClass(file, slot, fileClass);
    if (!found) return DataFileError::Declined;
    return asFailedChange(dataFileChangeClassDefinitions(file, slot, wantedOf(*found, convertPictures), level));
}

}  // namespace pardo
