/*
 * Carries out the check of a data file's records after a file-class editor closes. The queued
 * event confirms that its library is still open and hands over to the check, which finds the
 * class's slot by name, compares definitions, asks the user and converts.
 */
#include "runtime/design/classes/fileclass/ClassCheckEvent.h"

#include <algorithm>

#include "runtime/datafiles/commands/SlotDefinitions.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/design/classes/fileclass/EditorText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

constexpr TextId kConvertQuestion{15964};

}  // namespace

void checkDataFileClass(Library& library, ClassNumber number) {
    DataFileHandle* file = currentDataFile();
    if (!file || library.classKind(number) != LibraryClassKind::File) return;
    const CountedString name = library.className(number);
    const uint32_t slot = dataFileFindSlotByName(*file, name.view());
    if (slot == 0) return;
    detachSlot(*file, slot);
    ChangeAnalysis analysis;
    if (analyseSlotDefinitions(*file, slot, analysis) != DataFileError::None) return;
    // Definitions that match and records that need no rewriting end the check here, before the
    // user is asked anything.
    if (analysis.level == ChangeLevel::None && !analysis.needsRewrite) return;
    if (!askYesNo(static_cast<int32_t>(kConvertQuestion), fillText(kConvertQuestion, name.view()).view())) return;
    const DataFileError changed = changeSlotDefinitions(*file, slot, ChangeLevel::AsNeeded, false);
    if (static_cast<int32_t>(changed) >= editor_text::kFirstShownError) alertMessage(static_cast<int32_t>(changed));
}

void ClassCheckEvent::perform(std::unique_ptr<Event>& /*self*/) {
    // The library may have closed while the event waited.
    const std::vector<Library*> open = applicationLayer().openLibraries();
    // The reference is compared by address alone until the library turns up among the open ones.
    if (std::ranges::find(open, &m_library) != open.end()) checkDataFileClass(m_library, m_number);
}

}  // namespace pardo
