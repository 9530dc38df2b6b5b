/*
 * Turns the user's answer into a search for a record set. A null search with result 0 means all
 * records, which also covers choosing the current search when none is set.
 */
#include "runtime/datafiles/commands/SearchPrompt.h"

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/commands/RecordCommandState.h"

namespace pardo {

int16_t askForSearch(std::unique_ptr<SearchSpec>& search) {
    search.reset();
    const int32_t answer = searchPrompt().promptForSearch();
    if (answer == SearchPrompt::AllRecords) return 0;
    if (answer != SearchPrompt::UseCurrentSearch) return static_cast<int16_t>(answer);
    const int16_t compiled = compileSearch(false, SearchMode::RecordSets);
    if (compiled == kNoSearch) return 0;
    if (compiled != 0) return compiled;
    // The caller gets its own copy; the shared compiled search stays for later commands.
    search = copyOfCompiledSearch();
    return search ? int16_t{0} : static_cast<int16_t>(DataFileError::OutOfMemory);
}

}  // namespace pardo
