/*
 * Compares the text listed for a file filter, made from its label and patterns, with the form the
 * dialog reads.
 */
#include <gtest/gtest.h>

#include "platform/desktop/FileDialog.h"

namespace platform::desktop {
namespace {

TEST(FileDialogFilters, ListEachPatternOnceInTheBracketsThatTheDialogReads) {
    // Brackets in the label that already hold a pattern give way to the full list, while (draft)
    // holds none and stays. An empty list of patterns means every file.
    const struct Case {
        FileFilter filter;
        std::string_view listed;
    } cases[] = {
        {{"Libraries (*.lbs)", {"*.lbs"}}, "Libraries (*.lbs)"},
        {{"Libraries", {"*.lbs"}}, "Libraries (*.lbs)"},
        {{"All files (*.*)", {}}, "All files (*)"},  // every file, also those without a dot
        {{"Web pages (*.htm)", {"*.htm", "*.html"}}, "Web pages (*.htm *.html)"},
        {{"Notes (draft)", {"*.txt"}}, "Notes (draft) (*.txt)"},
    };
    for (const auto& [filter, listed] : cases) EXPECT_EQ(filterText(filter), listed) << filter.label;
}

}  // namespace
}  // namespace platform::desktop
