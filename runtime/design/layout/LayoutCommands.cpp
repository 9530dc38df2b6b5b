/*
 * Turns notices, menu commands and user events into changes of the layout. An event is offered
 * first to the open label editor, then to the tool palette's type list, and then to the view
 * itself; what none of them handles goes to WindowObject. Commands that change items close the
 * label being edited where that matters and call beginChange before the change, so that undo has a
 * state to go back to. The installed menus double as the mark of an active view: notify compares
 * them with the front window and calls activeChanged when the two disagree.
 */
#include "runtime/design/layout/LayoutView.h"

#include <algorithm>

#include "platform/desktop/Clipboard.h"
#include "runtime/builtin/fonts/FontTableWindow.h"
#include "runtime/design/layout/DesignDialogs.h"
#include "runtime/design/layout/FieldListWindow.h"
#include "runtime/design/layout/ItemBlock.h"
#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/design/layout/ToolPalette.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ItemHost.h"
#include "runtime/output/windows/DeviceWindows.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/menus/ClipboardTests.h"
#include "runtime/widgets/menus/EditMenu.h"

namespace pardo {
namespace {

constexpr int32_t kCopyFailedAlert = 4065;
/// A click's key code carries this bit when it was made with the second button.
constexpr uint32_t kSecondaryButtonBit = 1u << 17;
/// Results from this number on are errors to show.
constexpr int16_t kShownError = 100;
/// How far a chain of owners is followed: a window of a window of the view's properties window is still its own.
constexpr int kOwnerDepth = 8;

/// Whether `view` owns the window, or owns a window that owns it, as it owns the chooser that its properties window
/// opens.
bool ownedBy(const NativeWindow* window, const DesktopObject* view) {
    // For a chooser opened by the properties window, the first round finds the properties window
    // as owner and the second finds the view. The depth limit also ends a chain that runs in a
    // circle.
    for (int depth = 0; window != nullptr && depth < kOwnerDepth; ++depth) {
        const DesktopObject* owner = window->ownerObject();
        if (owner == nullptr) return false;
        if (owner == view) return true;
        // An owner that has no window of its own gives null, which ends the loop with false.
        window = owner->nativeWindow();
    }
    return false;
}

}  // namespace

using layout::Corner;

// Handles the notices meant for a layout. Every case ends in a break, so WindowObject gets each
// notice as well, handled here or not.
void LayoutView::notify(int32_t code, int32_t a, int32_t b) {
    enum Notice : int32_t {
        kWindowViewsDeselect = 2,
        kReportViewsDeselect = 3,
        kRepaint = 4,
        kFontSize = 5,
        kTakeEditedText = 9,
        kTakeSnapshot = 10,
        kClassChanged = 11,
        kMenusAgain = 21,
        kRevert = 27,
    };
    switch (code) {
        case kWindowViewsDeselect:
        case kReportViewsDeselect:
            // The two codes share one action, but each is meant for one sort of view: a window
            // view ignores the report notice and the reverse.
            if ((code == kReportViewsDeselect) != m_report) break;
            setAllSelected(false);
            setBandKept(false);
            setCurrentItem(0, false);
            invalidate();
            break;
        case kRepaint: invalidate(); break;
        case kFontSize:
            applyAttribute(AttrValue(AttrValue::Kind::FontSize, static_cast<uint32_t>(a)), true);
            refreshMenus();
            break;
        case kTakeEditedText:
            // The typed text is taken over first, so that it is in place when the settings are
            // stored.
            keepLabelText();
            storeSettings(false);
            break;
        case kTakeSnapshot: beginChange(); break;
        case kRevert: revert(); break;
        case kClassChanged:
            // Another window of the class, such as its method editor, changed an item or the whole class.
            if (!a) setCurrentItem(0, false);
            // Runs whatever `a` holds; a nonzero `a` merely keeps the current item.
            itemsChanged();
            invalidate();
            break;
        case kMenusAgain:
            // Taken out and put in again only where menus are installed, so an inactive view does
            // not gain menus through this notice.
            if (!m_menus.main.empty()) {
                installMenus(false);
                installMenus(true);
            }
            break;
        case kActivationChanged: {
            // The view stays active while one of its own windows (its palette, properties or field list, or a
            // window that one of them opened) is in front of it.
            NativeWindow* front = frontWindow();
            // Without a window of its own the view counts as inactive, whatever is in front.
            const bool own =
                nativeWindow() != nullptr && front != nullptr && (front == nativeWindow() || ownedBy(front, this));
            // Stricter than `own`: instances of the class are closed when the layout itself comes
            // to the front, not when its palette or properties window does.
            if (own && front == nativeWindow()) closeClassInstances();
            if (own && front == nativeWindow())
                if (ToolPalette* palette = toolPalette()) palette->showForView();
            // Acts on a change alone. With the menus in and the palette coming to the front, `own`
            // stays true and nothing happens; with a foreign window in front, `own` is false and
            // the view is made inactive.
            if (own != !m_menus.main.empty()) activeChanged(own);
            break;
        }
        default: break;
    }
    WindowObject::notify(code, a, b);
}

// Commands.

void LayoutView::activeChanged(bool active) {
    // Comes first in both directions; notify reads the installed menus to tell whether the view is
    // active.
    installMenus(active);
    // Undo goes back to the class as it was when the view came to the front: what other windows changed meanwhile
    // stays.
    if (active && isOpen()) beginChange();
    if (active) {
        // The application is in design mode: the methods that would run wait until its own windows are in front.
        shellHost().enterMode();
        return;
    }
    // The undo state does not outlive the view's time in front: it is dropped here, and coming
    // back takes a new one.
    m_snapshot.reset();
    storeSettings(false);
}

// Closes the open instance windows of the class being designed. They are collected first and
// closed afterwards, because closing a window during the walk could pull it from under the cursor
// that nextWindow goes on from.
void LayoutView::closeClassInstances() {
    std::vector<NativeWindow*> open;
    NativeWindow* cursor = nullptr;
    while (nextWindow(cursor)) {
        if (cursor->windowId() != kInstanceWindowId) continue;
        auto* instance = dynamic_cast<ItemWindow*>(cursor->windowObject());
        // The library is compared as well as the number, since classes of two libraries can have
        // the same number.
        if (instance != nullptr && &instance->library() == m_library && instance->classNumber() == m_number)
            open.push_back(cursor);
    }
    for (NativeWindow* native : open) native->closeWindow(false);
}

void LayoutView::notifyClassWindows() {
    // The class's method editor is the window that holds the class as its first owner.
    constexpr int32_t kMethodEditorId = 200;
    // The same number as kClassChanged in notify, which also answers it with an `a` of 0.
    constexpr int32_t kClassChangedNotice = 11;
    // The first owner may be missing or be something other than a window object; the cast gives
    // null for both, and the window's id then has to match the method editor's.
    auto* editor = dynamic_cast<WindowObject*>(m_library->classOwner(m_number, OwnerRole::First));
    if (editor != nullptr && editor->nativeWindow() != nullptr && editor->nativeWindow()->windowId() == kMethodEditorId)
        editor->notify(kClassChangedNotice, 0, 0);
}

// Runs a menu command given either as its plain number or with the menuCommand(0) offset, which is
// taken off first. Font and size commands are ranges that carry their value in the number; the
// others are single cases that end by refreshing the menus.
void LayoutView::runCommand(int32_t command) {
    using namespace layout_view;
    if (command > menuCommand(0)) command -= menuCommand(0);
    // The distance from the first font command is the font's index, so the third command of the
    // range picks index 2.
    if (command >= kFirstFontCommand && command < kFirstFontCommand + kFontCommands) {
        applyAttribute(AttrValue(AttrValue::Kind::FontIndex, static_cast<uint32_t>(command - kFirstFontCommand)), true);
        return refreshMenus();
    }
    // Here the distance is the size itself: kFirstSizeCommand + 12 sets size 12. Unlike the font
    // range, the last number belongs to it.
    if (command >= kFirstSizeCommand && command <= kLastSizeCommand) {
        applyAttribute(AttrValue(AttrValue::Kind::FontSize, static_cast<uint32_t>(command - kFirstSizeCommand)), true);
        return refreshMenus();
    }
    switch (command) {
        case kFieldList:
            keepLabelText();
            (void)FieldListWindow::findOrCreate(*this);
            break;
        case kAlign:
            setCurrentItem(0, false);
            (void)openAlignWindow(*this);
            break;
        case kGridSettings:
            setCurrentItem(0, false);
            (void)openGridSettings(*this);
            break;
        case kSnapSelectionPositions:
            // Closing the label editor comes before the snapshot, so that an edit still open is
            // dealt with before the state for undo is taken.
            setCurrentItem(0, false);
            beginChange();
            // With no distance to move, `snap` alone makes moveSelection go on and round the
            // places to the grid.
            moveSelection(0, 0, true);
            break;
        case kFieldsToEnd:
        case kFieldsToStart:
        case kFieldsStepToEnd:
        case kFieldsStepToStart:
            setCurrentItem(0, false);
            beginChange();
            reorderSelectedFields(command);
            break;
        case kSnapSelectionSizes:
            setCurrentItem(0, false);
            beginChange();
            resizeSelection(0, 0, Corner::BottomRight, false, true);
            break;
        // The grid switches change how the view behaves and not the items, so they take no
        // snapshot.
        case kToggleSnapPositions: m_grid.snapPositions = !m_grid.snapPositions; break;
        case kToggleSnapSizes: m_grid.snapSizes = !m_grid.snapSizes; break;
        case kToggleGrid:
            m_grid.showGrid = !m_grid.showGrid;
            invalidate();
            break;
        case kNoFloat: changeFloatFlags(0, 0); break;
        case kStretchRight:
        case kMoveRight:
        case kStretchDown:
        case kMoveDown: {
            // Each flag has a partner on the same edge that it excludes: 1 and 2, 4 and 8.
            const uint8_t flag = floatBitOf(command);
            // The partner is found from the distance to kStretchRight: an even distance looks one
            // bit up, an odd one a bit down. So kStretchRight with flag 1 excludes 2, and
            // kMoveDown with flag 8 excludes 4. The four command numbers have to keep this
            // alternation.
            const uint8_t partner = (command - kStretchRight) % 2 == 0 ? flag << 1 : flag >> 1;
            changeFloatFlags(flag, partner);
            break;
        }
        case kRefitSizes: refitSelectedSizes(); break;
        case kToggleSizesFollowText: setClassOption17(!classOption17()); break;
        case kGroup:
            beginChange();
            groupSelection();
            break;
        case kUngroup:
            beginChange();
            ungroupSelection();
            break;
        case kLock:
        case kUnlock:
            beginChange();
            setLockedOption(command == kLock);
            break;
        case kFontTables:
            // A result below kShownError passes without a message.
            if (const int16_t error = openFontTableWindow(m_library); error >= kShownError) alertMessage(error);
            break;
        case kOtherSize: {
            const AttrValue& font = appearance(kFontAttribute);
            const FontTable& fonts = itemHost().fontTable(m_library, m_report);
            // The index can lie beyond the font table, in which case the size window is opened
            // with an empty font name.
            const std::string face = font.fontIndex() < fonts.fonts.size() ? fonts.fonts[font.fontIndex()].name : "";
            (void)openFontSize(this, face, appearance(kSizeAttribute).fontSize());
            break;
        }
        case kLargerSize:
        case kSmallerSize: stepFontSize(command == kLargerSize); break;
        case kToggleRulers: setRulersShown(!m_rulers); break;
        case kStylePlain: applyTextStyle(0); break;
        case kStyleBold:
        case kStyleItalic:
        // The exclusive or flips the one style and keeps the others, so the same command switches
        // it on and off; kStylePlain writes 0 and clears them together.
        case kStyleUnderline: applyTextStyle(appearance(kTextStyleAttribute).kind8Byte() ^ styleBitOf(command)); break;
        case kJustify:
            // Justified text is for reports; in a window view the command changes nothing.
            if (!m_report) break;
            [[fallthrough]];
        case kAlignLeft:
        case kAlignRight:
        case kAlignCentre:
            // The stored value is the distance from kAlignLeft, so left is 0 and the order of the
            // alignment commands is tied to the stored numbers.
            applyAttribute(AttrValue(AttrValue::Kind::Number9, static_cast<uint32_t>(command - kAlignLeft)), true);
            break;
        default: break;
    }
    refreshMenus();
}

void LayoutView::applyTextStyle(int bits) {
    applyAttribute(AttrValue(AttrValue::Kind::Byte8, static_cast<uint32_t>(bits)), true);
}

// Goes to the next size in the menu's list, which has to be in rising order for the searches. With
// sizes 9, 10, 12 and 14 and a present size of 11, larger gives 12 and smaller gives 10; from 12
// they give 14 and 10. Past either end `chosen` stays 0 and nothing is applied.
void LayoutView::stepFontSize(bool larger) {
    const std::vector<int> sizes = menuSizes();
    const int now = appearance(layout_view::kSizeAttribute).fontSize();
    int chosen = 0;
    if (larger) {
        const auto next = std::ranges::upper_bound(sizes, now);
        if (next != sizes.end()) chosen = *next;
    } else {
        const auto next = std::ranges::lower_bound(sizes, now);
        if (next != sizes.begin()) chosen = *std::prev(next);
    }
    if (chosen != 0) applyAttribute(AttrValue(AttrValue::Kind::FontSize, static_cast<uint32_t>(chosen)), true);
}

bool LayoutView::classOption17() {
    return items().getClassColumn(layout_view::kSizingRuleColumn) != 0;
}

// The option is a column of the class, not a setting of this view, so a change to it is a change
// to the class.
void LayoutView::setClassOption17(bool on) {
    items().setClassColumn(layout_view::kSizingRuleColumn, on ? 1 : 0);
}

// Stores the present rectangle of each selected item again while class option 17 is off. The
// option is class data, so its earlier value is kept and put back after the loop, which has no
// early return that could skip this.
void LayoutView::refitSelectedSizes() {
    setCurrentItem(0, false);
    beginChange();
    ItemList list = items();
    const bool kept = classOption17();
    setClassOption17(false);
    for (const int item : selectedItems()) {
        if (!list.selectItem(item)) continue;
        invalidateItemOf(list);
        storeItemRect(list, itemViewRect(list));
        invalidateItemOf(list);
    }
    setClassOption17(kept);
    itemsChanged();
}

// Events.

void LayoutView::showEditMenuState() {
    enum EditCommand : int32_t {
        kUndo = 1,
        kCut = 2,
        kCopy = 3,
        kPaste = 4,
        kClear = 5,
        kSelectAll = 6,
        kEditEntry = 65
    };
    EditMenuState& state = editMenuState();
    // Everything is switched off first, so a command not named below stays disabled.
    state.setAll(false);
    state.setEnabled(kUndo, hasSnapshot());
    state.setEnabled(kCut, canEditSelection(true, false));
    state.setEnabled(kClear, canEditSelection(true, false));
    state.setEnabled(kCopy, canEditSelection(true, true));
    // Items copied from either sort of layout count, as do plain text and pictures. This local
    // hides the method items() for the rest of the function.
    const bool items = platform::desktop::Clipboard::has(item_block::kWindowItemsType) ||
                       platform::desktop::Clipboard::has(item_block::kReportItemsType);
    state.setEnabled(kPaste, items || textAvailable(false) || pictureAvailable(false));
    state.setEnabled(kSelectAll, canEditSelection(false, true));
    state.setEnabled(kEditEntry, true);
    updateEditMenu(state);
}

// True means that the label editor has used up the event. Typed keys, clicks and undo fall to the
// default and go on to the palette or the view even while a label is being edited.
bool LayoutView::editorTakesEvent(const UiEvent& event) {
    if (!m_inPlaceEditor) return false;
    const int32_t code = event.code();
    switch (code) {
        // Return ends a label of one line and breaks the line of a longer one; Escape drops what was typed.
        case kUiDefaultAction:
            if (!m_inPlaceEditor->key(event.key())) (void)setCurrentItem(0, false);
            return true;
        case kUiCancel: cancelEditing(); return true;
        case kUiMenuOpening: showEditorMenuState(); return true;
        // A paste that finds no text for the label goes on to the view, which pastes items or a picture.
        case kUiPaste: return m_inPlaceEditor->edit(code);
        case kUiCut:
        case kUiCopy:
        case kUiClear:
        // The result is ignored on purpose of the return value: a cut or clear that finds no
        // selected text still counts as taken, and so never goes on to delete the selected items.
        case kUiSelectAll: (void)m_inPlaceEditor->edit(code); return true;
        default: return false;
    }
}

// Needs an open editor, which editorTakesEvent has tested before it calls this. Cut, copy and
// clear depend on selected text inside the label, not on selected items.
void LayoutView::showEditorMenuState() {
    enum EditCommand : int32_t { kUndo = 1, kCut = 2, kCopy = 3, kPaste = 4, kClear = 5, kSelectAll = 6 };
    EditMenuState& state = editMenuState();
    state.setAll(false);
    const bool selected = m_inPlaceEditor->editor().hasSelection();
    state.setEnabled(kUndo, hasSnapshot());
    for (const EditCommand command : {kCut, kCopy, kClear}) state.setEnabled(command, selected);
    state.setEnabled(kPaste, textAvailable(false));
    state.setEnabled(kSelectAll, !m_inPlaceEditor->editor().text().empty());
    updateEditMenu(state);
}

// The palette is looked up for key events alone; for other events the pointer stays null and the
// answer is false.
bool LayoutView::paletteTakesKey(const UiEvent& event) {
    // Return and Escape come as the window's default action and cancel.
    const int32_t code = event.code();
    const bool keyed = code == kUiKey || code == kUiKeyFor || code == kUiDefaultAction || code == kUiCancel;
    ToolPalette* palette = keyed ? toolPalette() : nullptr;
    return palette != nullptr && palette->passKeyToTypeList(event.key());
}

// Handles the events of the view after the editor and the palette have had their chance. A handled
// event leaves the slot null, unless trackPress has put a result in it; events not handled here
// return through WindowObject, which then decides about the slot.
void LayoutView::defaultEventAction(Event& event, EventSlot& slot) {
    auto* ui = dynamic_cast<UiEvent*>(&event);
    if (ui == nullptr) return WindowObject::defaultEventAction(event, slot);
    if (editorTakesEvent(*ui) || paletteTakesKey(*ui)) return slot.setNull();
    switch (ui->code()) {
        case kUiClick:
        case kUiDoubleClick:
            // The mark holds just for the trackPress call below and is cleared right after, so a
            // later press is not taken for a double one.
            m_doublePress = ui->code() == kUiDoubleClick;
            trackPress((ui->key().bits() & kSecondaryButtonBit) != 0 ? kRightButton : kLeftButton, ui->point(),
                       ui->key(), slot);
            m_doublePress = false;
            if (slot.isEmpty()) slot.setNull();
            return;
        case kUiKey:
        case kUiKeyFor: (void)handleKey(ui->key()); break;
        case kUiCut:
        case kUiCopy:
            if (selectedCount() == 0) break;
            // A failed copy stops a cut here, before the deletion, so items that did not reach the
            // clipboard are not lost.
            if (copySelection() != 0) {
                alertMessage(kCopyFailedAlert);
                break;
            }
            if (ui->code() == kUiCopy) break;
            [[fallthrough]];
        case kUiClear:
            // Reached by a cut that has copied as well as by a plain clear, which has not yet had
            // its selection tested.
            if (selectedCount() == 0) break;
            beginChange();
            deleteSelection();
            break;
        case kUiPaste: (void)paste(); break;
        case kUiMenuOpening: showEditMenuState(); break;
        case kUiSelectAll: setAllSelected(true); break;
        case kUiUndo:
            // An unfinished drag is wiped from the screen and forgotten before the class goes
            // back, as it was measured on items that undo may move or remove.
            drawDragFeedback({});
            m_drag = {};
            undoChange();
            break;
        default: return WindowObject::defaultEventAction(event, slot);
    }
    slot.setNull();
}

}  // namespace pardo
