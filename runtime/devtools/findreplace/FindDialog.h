#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/devtools/findreplace/SearchState.h"

namespace pardo::findreplace {

/// The runtime's one search state, which the find dialog fills and find next and replace next go on with.
SearchState& searchState();

/// Window 1941: the search text, the replacement, the kinds of text searched and the options, and the buttons that
/// run a search over the library's classes. The default button finds the next hit and opens it; find all and replace
/// all write their hits to the trace log.
class FindDialog final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1941;
    static constexpr int32_t kSearchText = 1;
    static constexpr int32_t kReplaceText = 2;
    static constexpr int32_t kFirstTargetBox = 10;
    static constexpr int32_t kRestartBox = 15;
    static constexpr int32_t kIgnoreCaseBox = 16;
    static constexpr int32_t kWildcardsBox = 17;
    static constexpr int32_t kBackwardsBox = 18;
    /// The pop-up of menu 1941: where the search looks.
    static constexpr int32_t kScope = 30;
    static constexpr int32_t kRefill = 249;
    static constexpr int32_t kShowLog = 250;
    static constexpr int32_t kFindAll = 251;
    static constexpr int32_t kReplaceAll = 252;
    static constexpr int32_t kReplace = 253;

    FindDialog(const BuiltInWindowRow& row, Library* library, ClassNumber startClass);

    /// Opens the dialog on the library, its searches starting in the class (0 for none).
    static FindDialog* show(Library& library, ClassNumber startClass);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    /// Nothing can be replaced while the front method editor is read-only.
    void updateControls() override;

private:
    void fill();
    void store();
    void runSearch(int mode);
    void chooseScope();
    void showScope();

    ClassNumber m_startClass;
    SearchState::Scope m_scope = SearchState::Scope::AllClasses;
};

/// Window 1945, beside the find dialog: every class that a search walks, those of a search in selected classes
/// selected; a click on a class selects or deselects it. Closing it (but by cancel) makes the selected lines the
/// search's classes.
class ClassSelectionWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1945;
    static constexpr int32_t kClasses = 1;
    static constexpr int32_t kRefill = 253;

    using BuiltInWindow::BuiltInWindow;
    static ClassSelectionWindow* show(Library& library, const NativeWindow* beside);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    void fill();
    void showChosen();
    void store();

    std::vector<ClassNumber> m_chosen;
};

/// Commands 1942 (find next) and 1943 (replace next) from the front method editor's line; a beep when the search
/// state cannot do it. The hit opens in the editor.
int16_t runFindCommand(int32_t command, Library& library);
/// The class of the front method editor when it shows one of the library's, else 0: where the dialog starts.
ClassNumber frontEditorClass(const Library& library);
/// Whether find next (1942) or replace next (1943) can run now.
bool findCommandAvailable(int32_t command);

}  // namespace pardo::findreplace
