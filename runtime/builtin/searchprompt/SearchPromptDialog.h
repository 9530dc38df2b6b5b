#pragma once

#include <cstdint>
#include <string>

#include "runtime/datafiles/commands/SearchPrompt.h"

namespace pardo {

/// The search prompt as the user meets it: a modal dialog (template 16520) that names the current search and asks
/// whether a whole report or an export takes every record or only the records of that search. Where nobody can
/// answer, it takes the current search, or every record when none is set.
class SearchPromptDialog final : public SearchPrompt {
public:
    static constexpr int32_t kTemplate = 16520;
    /// The dialog's controls: its question and the two answers; Cancel is the dialog's own.
    static constexpr int32_t kQuestion = 209;
    static constexpr int32_t kAllRecordsButton = 10;
    static constexpr int32_t kCurrentSearchButton = 11;
    /// What a cancel answers: a user break, which ends the run quietly.
    static constexpr int32_t kCancelled = 3;

    int32_t promptForSearch() override;

    /// The question for the search that is current now.
    static std::string question();
};

}  // namespace pardo
