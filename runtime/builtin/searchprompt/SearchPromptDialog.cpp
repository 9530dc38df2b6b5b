/*
 * Asks in a modal dialog whether to take all records or those of the current search, and turns the
 * button that ended the dialog into the prompt's answer. Both the question and the preselected
 * button come from the shared record command state, read when the dialog starts.
 */
#include "runtime/builtin/searchprompt/SearchPromptDialog.h"

#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/shell/dialogs/TemplateDialog.h"

namespace pardo {

namespace {

namespace text {
constexpr TextId kTitle{16520};
constexpr TextId kOfSearchClass{16521};
constexpr TextId kOfCalculation{16522};
constexpr TextId kNoSearch{16523};
}  // namespace text

bool hasCurrentSearch() {
    const RecordCommandState& state = recordCommandState();
    return state.searchCalculation != nullptr || state.searchClass.has_value();
}

class SearchPromptObject final : public DialogObject {
public:
    void dialogMessage(DialogWindow& dialog, const DialogMessage& message) override {
        switch (message.kind) {
            case DialogMessageKind::Init:
                dialog.setControlText(SearchPromptDialog::kQuestion, SearchPromptDialog::question());
                dialog.fitControlText(SearchPromptDialog::kQuestion);
                initDialogObject(*this, dialog, message);
                {
                    const int32_t chosen = hasCurrentSearch() ? SearchPromptDialog::kCurrentSearchButton
                                                              : SearchPromptDialog::kAllRecordsButton;
                    // The default button and the focus go to the same answer, the current search
                    // when there is one, so that the keyboard has one obvious choice.
                    dialog.setDefaultButton(chosen);
                    dialog.setFocusControl(chosen);
                }
                return;
            // The number of the control ends the dialog and comes out of showDialogFromTemplate(),
            // where promptForSearch() sorts it.
            case DialogMessageKind::Command: dialog.end(message.control); return;
            case DialogMessageKind::Paint: return;
        }
    }
};

}  // namespace

// A search calculation is named before a search class when both are set.
std::string SearchPromptDialog::question() {
    const RecordCommandState& state = recordCommandState();
    if (state.searchCalculation) return std::string(resourceText(text::kOfCalculation));
    if (state.searchClass && state.searchClass->library != nullptr) {
        const CountedString name = state.searchClass->library->className(state.searchClass->number);
        return std::string(fillText(text::kOfSearchClass, name.view()).view());
    }
    return std::string(resourceText(text::kNoSearch));
}

int32_t SearchPromptDialog::promptForSearch() {
    SearchPromptObject object;
    switch (showDialogFromTemplate(nullptr, kTemplate, text::kTitle, object)) {
        case kAllRecordsButton: return AllRecords;
        case kCurrentSearchButton: return UseCurrentSearch;
        // Any result other than the two answer buttons counts as a cancel, so no records are taken
        // by accident.
        default: return kCancelled;
    }
}

}  // namespace pardo
