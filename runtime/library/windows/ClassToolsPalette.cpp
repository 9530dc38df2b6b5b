/*
 * Drives the tool palette that serves one class browser at a time. The static tables say which
 * controls, button texts and columns belong to each filter, and showFilter() applies them to the
 * bound browser's filter before it lays the visible buttons out. Actions go the other way:
 * handleAction() turns clicks into calls of the browser's setFilter() and runControl(). The
 * palette holds a plain pointer to its browser, so browserClosing() has to be called before a
 * bound browser is destroyed.
 */
#include "runtime/library/windows/ClassToolsPalette.h"

#include <algorithm>
#include <vector>

#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/system/Keyboard.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/library/windows/ClassBrowser.h"

namespace pardo {
namespace {

using C = ClassBrowser::Control;
using Kind = LibraryClassKind;

const BuiltInWindowRow kPaletteRow{.windowId = ClassToolsPalette::kWindowId,
                                   .templateId = ClassToolsPalette::kWindowId,
                                   .opener = OpenerRule::OnePerProcess,
                                   .owner = OwnerRule::None};

/// The lines of the kind list, in order.
constexpr ClassToolsPalette::KindLine kKindLines[] = {
    {5, TextId{15020}},
    {2, TextId{15021}},
    {3, TextId{15022}},
    {1, TextId{15800}},
    {4, TextId{15801}},
    {browser_filter::kLibraries, TextId{15803}},
    {browser_filter::kDataFiles, TextId{15804}},
};

/// Every control that the palette shows for some filter.
constexpr int32_t kAllControls[] = {
    C::kCreate,       C::kRename,      C::kDelete,       C::kDuplicate,   C::kKindAction,     C::kDesign,
    C::kSecondAction, C::kThirdAction, C::kFourthAction, C::kCloseDesign, C::kCloseAllDesign, C::kKeepEditors,
    C::kMethodDesign, C::kMakeCurrent, C::kOpen,         C::kNew,         C::kClose,          C::kMakeDataFileCurrent};
/// What a protected kind leaves out: the controls that change its classes or open them in design.
constexpr int32_t kChangingControls[] = {C::kCreate,         C::kRename,      C::kDelete,
                                         C::kDuplicate,      C::kDesign,      C::kCloseDesign,
                                         C::kCloseAllDesign, C::kKeepEditors, C::kMethodDesign};

// Pairs a filter with the controls it shows. A control listed here must also stand in
// kAllControls, since showFilter() visits only those.
struct ControlSet {
    int32_t filter;
    std::vector<int32_t> controls;
};
// A filter without a row here shows none of the controls in kAllControls.
const ControlSet kControlSets[] = {
    {browser_filter::kLibraries, {C::kKeepEditors, C::kMakeCurrent, C::kOpen, C::kNew, C::kClose}},
    {browser_filter::kDataFiles, {C::kKeepEditors, C::kNew, C::kClose, C::kMakeDataFileCurrent}},
    {1, {C::kCreate, C::kRename, C::kKindAction, C::kDesign, C::kCloseDesign, C::kCloseAllDesign, C::kKeepEditors}},
    {2,
     {C::kCreate, C::kRename, C::kDelete, C::kDuplicate, C::kKindAction, C::kDesign, C::kSecondAction, C::kThirdAction,
      C::kCloseDesign, C::kCloseAllDesign, C::kKeepEditors, C::kMethodDesign}},
    {3,
     {C::kCreate, C::kRename, C::kDelete, C::kDuplicate, C::kKindAction, C::kDesign, C::kSecondAction, C::kThirdAction,
      C::kFourthAction, C::kCloseDesign, C::kCloseAllDesign, C::kKeepEditors}},
    {4,
     {C::kCreate, C::kRename, C::kDelete, C::kDuplicate, C::kKindAction, C::kDesign, C::kSecondAction, C::kCloseDesign,
      C::kCloseAllDesign, C::kKeepEditors}},
    {5,
     {C::kCreate, C::kRename, C::kDelete, C::kDuplicate, C::kKindAction, C::kDesign, C::kSecondAction, C::kThirdAction,
      C::kFourthAction, C::kCloseDesign, C::kCloseAllDesign, C::kKeepEditors}},
};

/// The texts of the kind's own buttons, 14, 16, 17 and 18 in that order; 0 leaves a button's text as it is.
struct KindButtonTexts {
    int32_t filter;
    int32_t texts[4];
};
// A 0 stands just where the filter's control set hides the button, so no stale text shows. Filter
// 4, for example, sets the first two buttons and hides the other two.
constexpr KindButtonTexts kButtonTexts[] = {
    {1, {1532, 0, 0, 0}},    {2, {1528, 1537, 1538, 0}},    {3, {1529, 1525, 1526, 1556}},
    {4, {1556, 1539, 0, 0}}, {5, {1531, 1534, 1535, 1536}},
};
// The order must match that of KindButtonTexts::texts, because showFilter() uses one index for
// both.
constexpr int32_t kKindButtons[] = {C::kKindAction, C::kSecondAction, C::kThirdAction, C::kFourthAction};

/// The buttons' columns, a third of the width each, left to right.
const std::vector<int32_t> kColumns[] = {
    {C::kDesign, C::kCloseDesign, C::kCloseAllDesign, C::kKeepEditors, C::kMethodDesign, C::kMakeCurrent, C::kClose,
     C::kMakeDataFileCurrent},
    {C::kKindAction, C::kSecondAction, C::kThirdAction, C::kFourthAction, C::kOpen, C::kNew},
    {C::kCreate, C::kRename, C::kDelete, C::kDuplicate},
};
// Stands above each column and on both sides of its buttons.
constexpr int kColumnGap = 4;
constexpr int kRowGap = 2;

}  // namespace

ClassToolsPalette::ClassToolsPalette(const BuiltInWindowRow& row, Library* library, ClassBrowser* browser)
    : BuiltInWindow(row, library), m_browser(browser) {}

ClassToolsPalette* ClassToolsPalette::shown() {
    return find<ClassToolsPalette>(kWindowId);
}

// A palette that is already open gets its new browser first and then showFilter(), which reads
// everything from that browser. A new one receives the browser through its constructor and shows
// the filter in build().
ClassToolsPalette* ClassToolsPalette::bindTo(ClassBrowser& browser) {
    ClassToolsPalette* palette = shown();
    if (!palette) return openWindow<ClassToolsPalette>(kPaletteRow, nullptr, &browser);
    palette->m_browser = &browser;
    palette->showFilter();
    return palette;
}

// Does nothing when the palette already follows another browser. The pointer is cleared before
// closeWindow(), so that an action or refresh during the closing finds no browser instead of one
// that is going away.
void ClassToolsPalette::browserClosing(const ClassBrowser& browser) {
    if (ClassToolsPalette* palette = shown(); palette && palette->m_browser == &browser) {
        palette->m_browser = nullptr;
        palette->closeWindow();
    }
}

// The result points into the static table, so it stays valid and the caller does not own it; it is
// null for a filter without a line.
const ClassToolsPalette::KindLine* ClassToolsPalette::kindLineOf(int32_t filter) {
    const auto found = std::ranges::find(kKindLines, filter, &KindLine::filter);
    return found == std::end(kKindLines) ? nullptr : found;
}

int32_t ClassToolsPalette::lineNumberOf(int32_t filter) {
    const KindLine* line = kindLineOf(filter);
    return line ? static_cast<int32_t>(line - std::begin(kKindLines)) + 1 : 0;
}

void ClassToolsPalette::build() {
    // Each line carries its filter as its datum, which handleAction() reads back when the line is
    // clicked. The lines must exist before showFilter() below marks one of them.
    if (auto* list = dynamic_cast<ListField*>(findChild(kKindList)))
        for (const KindLine& line : kKindLines) (void)list->insertLine(0, resourceText(line.text), line.filter);
    setChecked(C::kKeepEditors, ClassBrowser::keepsEditors());
    showFilter();
}

// Brings the whole palette into step with the browser's filter. Without a browser it leaves the
// controls as they are.
void ClassToolsPalette::showFilter() {
    if (!m_browser) return;
    const int32_t filter = m_browser->filter();
    const auto set = std::ranges::find(kControlSets, filter, &ControlSet::filter);
    Library* library = m_browser->browsedLibrary();
    // The value means a kind only when isKind holds; the filters for libraries and data files pass
    // through this cast too, but their result is not used.
    const auto kind = static_cast<Kind>(filter);
    const bool isKind = filter >= 1 && filter <= 5;
    // Row tables keep their changing controls whatever the open mode, and without a library there
    // is no protection to ask about.
    const bool protectedKind =
        isKind && kind != Kind::RowTable && library && classOperationHost().openModeProtects(*library, kind);
    // A control shows when the filter's set has it and protection does not take it out. The test
    // for a missing set comes first because the set is dereferenced right after it.
    const auto shows = [&](int32_t id) {
        if (set == std::end(kControlSets) || std::ranges::find(set->controls, id) == set->controls.end()) return false;
        return !protectedKind || std::ranges::find(kChangingControls, id) == std::end(kChangingControls);
    };
    for (const int32_t id : kAllControls) {
        showControl(id, shows(id));
        // Without a browsed library the buttons stay visible but disabled, except in the list of
        // libraries, from which one can still be opened or made.
        enableControl(id, library || filter == browser_filter::kLibraries);
    }
    if (const auto texts = std::ranges::find(kButtonTexts, filter, &KindButtonTexts::filter);
        texts != std::end(kButtonTexts))
        for (size_t index = 0; index < std::size(kKindButtons); ++index)
            if (texts->texts[index] != 0)
                setControlText(kKindButtons[index], resourceText(TextId{texts->texts[index]}));
    // The line is set only when it differs, so a filter chosen in this very list does not set its
    // line again.
    if (auto* list = dynamic_cast<ListField*>(findChild(kKindList)))
        if (const int32_t line = lineNumberOf(filter); line != 0 && list->currentLine() != line)
            list->setCurrentLine(line);
    // Has to come last, as the layout skips the buttons hidden above.
    layOutColumns();
}

// Stacks the visible buttons of each column below the kind list. With a window 300 wide each
// column takes 100, and the buttons of the second run from 104 to 196, a gap of 4 on either side.
void ClassToolsPalette::layOutColumns() {
    NativeWindow* native = nativeWindow();
    const ScreenObject* list = findChild(kKindList);
    if (!native || !list) return;
    const int width = native->getRect().width() / static_cast<int>(std::size(kColumns));
    for (size_t column = 0; column < std::size(kColumns); ++column) {
        int top = list->rect().bottom + kColumnGap;
        for (const int32_t id : kColumns[column]) {
            ScreenObject& button = control(id);
            // A hidden button takes no room: top does not advance, and the next visible one moves
            // up into its place.
            if (!button.isShown()) continue;
            const int left = static_cast<int>(column) * width + kColumnGap;
            const int height = button.rect().height();
            button.setRect({left, top, left + width - 2 * kColumnGap, top + height});
            top += height + kRowGap;
        }
    }
}

// Returns true for an action it has dealt with. Cancel and the keep-editors box come before the
// browser test, so they work in a palette without a browser.
bool ClassToolsPalette::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.isClickOn(C::kKeepEditors)) {
        checkBoxClicked(C::kKeepEditors);
        // The box is toggled first, so that the state read back here is the new one.
        ClassBrowser::setKeepsEditors(isChecked(C::kKeepEditors));
        return true;
    }
    if (!m_browser) return false;
    if (action.control == kKindList) {
        auto* list = dynamic_cast<ListField*>(findChild(kKindList));
        // A double click acts as the browser's own list control would, on the browser's current
        // line rather than on a line of the kind list.
        if (action.is(WindowAction::Kind::DoubleClick)) {
            m_browser->runControl(C::kList, isShiftDown());
            return true;
        }
        if (action.is(WindowAction::Kind::Click) && list && list->currentLine() != 0) {
            m_browser->setFilter(list->getLineDatum(list->currentLine()));
            return true;
        }
        return false;
    }
    // Relies on the numbers of the button controls lying between these two; a control added
    // outside them would not reach the browser.
    if (action.is(WindowAction::Kind::Click) && action.control >= C::kCreate &&
        action.control <= C::kMakeDataFileCurrent) {
        m_browser->runControl(action.control, isShiftDown());
        return true;
    }
    return false;
}

}  // namespace pardo
