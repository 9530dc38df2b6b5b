#include <gtest/gtest.h>

#include "runtime/builtin/BuiltInServices.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/foundation/system/Desktop.h"
#include "support/TableWindowTesting.h"

namespace pardo {
namespace {

constexpr int kEscape = static_cast<int>(VirtualKey::Escape);

/// The search prompt as the built-in windows install it, answered by what the user types while it shows.
class SearchPromptShown : public builtin_test::TableWindowTest {
protected:
    SearchPromptShown() : TableWindowTest("prompt.df1") {
        EXPECT_EQ(library.createClass("Big towns", LibraryClassKind::RowTable, searchClass), DataFileError::None);
    }
    ~SearchPromptShown() override {
        recordCommandState().setCurrentSearch();
        messagePump().reset();
    }

    ClassNumber searchClass = 0;
    BuiltInServices services;
};

TEST_F(SearchPromptShown, ItsButtonsAnswerEveryRecordTheCurrentSearchOrACancel) {
    recordCommandState().setCurrentSearch(RecordCommandState::SearchClass{&library, searchClass});
    EXPECT_EQ(SearchPromptDialog::question(), "Take every record, or only the records of the search Big towns?");
    const struct {
        std::string_view typed;  ///< the buttons' marked letters; empty: nobody answers
        bool escape;
        int32_t answer;
    } cases[] = {
        {"a", false, SearchPrompt::AllRecords},
        {"c", false, SearchPrompt::UseCurrentSearch},
        {"", true, SearchPromptDialog::kCancelled},
        {"", false, SearchPrompt::UseCurrentSearch},  // the default button
    };
    for (const auto& [typed, escape, expected] : cases) {
        desk.type(typed);
        if (escape) desk.tap(kEscape);
        EXPECT_EQ(searchPrompt().promptForSearch(), expected) << typed << escape;
    }
}

TEST_F(SearchPromptShown, WithoutASearchItSaysSoAndTakesEveryRecordByDefault) {
    EXPECT_EQ(SearchPromptDialog::question(), "No search is set: both answers take every record.");
    EXPECT_EQ(searchPrompt().promptForSearch(), SearchPrompt::AllRecords);
    desk.type("c");
    EXPECT_EQ(searchPrompt().promptForSearch(), SearchPrompt::UseCurrentSearch);
}

}  // namespace
}  // namespace pardo
