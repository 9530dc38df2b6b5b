#pragma once

#include <cstdint>
#include <memory>

#include "runtime/datafiles/search/SearchSpec.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

/// The runtime's search prompt: before a whole report or an export runs over the records of a file class, it asks
/// which of them to take. The built-in windows give the prompt; the default answers as a runtime without them would,
/// with the current search.
class SearchPrompt {
public:
    /// The answers that go on; any other number ends the run with it (a cancel is a user break, 3).
    enum Answer : int32_t { UseCurrentSearch = 0, AllRecords = 1 };

    virtual ~SearchPrompt() = default;
    virtual int32_t promptForSearch() { return UseCurrentSearch; }
};

inline SearchPrompt& searchPrompt() {
    return Service<SearchPrompt>::get();
}

/// Runs the prompt and gives the search that the run takes: null for all records, which is also what the current
/// search gives when none is set. 0; the prompt's answer when it ends the run; the error of compiling the current
/// search; 1109 when the compiled search cannot be copied.
int16_t askForSearch(std::unique_ptr<SearchSpec>& search);

}  // namespace pardo
