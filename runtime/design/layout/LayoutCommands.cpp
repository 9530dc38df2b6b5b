#include "runtime/design/layout/LayoutView.h"

#include "platform/desktop/Clipboard.h"
#include "runtime/design/layout/DesignDialogs.h"
#include "runtime/design/layout/FieldListWindow.h"
#include "runtime/design/layout/ItemBlock.h"
#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/menus/EditMenu.h"

namespace pardo {
namespace {

constexpr int32_t kCopyFailedAlert = 4065;

/// The design commands that both views have, c of the menus' 2400 + c and 2500 + c.
enum DesignCommand : int32_t {
    kFieldList = 5,
    kAlign = 20,
    kGridSettings = 21,
    kSnapSelectionPositions = 22,
    kSnapSelectionSizes = 28,
    kToggleSnapPositions = 29,
    kToggleSnapSizes = 30,
    kToggleGrid = 31,
    kNoFloat = 33,
    kStretchRight = 34,
    kMoveRight = 35,
    kStretchDown = 36,
    kMoveDown = 37,
    kGroup = 40,
    kUngroup = 41,
    kLock = 42,
    kUnlock = 43,
};

/// The design menu: its title, then its lines up to the first text that is not there.
constexpr TextId kMenuTitle{15901};
constexpr int32_t kFirstMenuLine = 15910;
/// The design menu comes before the menus of the library's classes.
constexpr int32_t kMenuInstallKey = 399;

}  // namespace

using layout::Corner;

void LayoutView::installMenus(bool on) {
    if (!on) {
        if (m_menu.empty()) return;
        m_menu.install(0);
        m_menu.release();
        return;
    }
    if (!m_menu.empty()) return refreshMenus();
    m_menu.create(m_kind, resourceText(kMenuTitle));
    m_menu.buildFromTexts(kFirstMenuLine, false);
    for (int32_t command = 0; m_menu.nextCommand(command);) {
        // The lines name the window view's commands; a report view has its own base.
        const int32_t own = menuCommand(command - menuCommand(0) + kWindowViewKind - m_kind);
        if (own != command) m_menu.setItemCommand(command, own);
        m_menu.setItemEvent(own, std::make_unique<ObjectCallEvent>(*this, own));
    }
    m_menu.install(kMenuInstallKey);
    refreshMenus();
}

void LayoutView::refreshMenus() {
    if (m_menu.empty()) return;
    m_menu.checkItem(menuCommand(kToggleGrid), m_grid.show);
    m_menu.checkItem(menuCommand(kToggleSnapPositions), m_grid.snapPositions);
    m_menu.checkItem(menuCommand(kToggleSnapSizes), m_grid.snapSizes);
    bool grouped = false, ungrouped = false, locked = false, unlocked = false, marker = false;
    const std::vector<int> chosen = selectedItems();
    ItemList list = items();
    for (const int item : chosen) {
        if (!list.selectItem(item)) continue;
        if (list.isKind32()) {
            marker = true;
            continue;
        }
        (list.getItemColumn(item_column::kLink) != 0 ? grouped : ungrouped) = true;
        (isLocked(list) ? locked : unlocked) = true;
    }
    m_menu.enableItem(menuCommand(kGroup), chosen.size() >= 2 && ungrouped && !marker);
    m_menu.enableItem(menuCommand(kUngroup), grouped);
    m_menu.enableItem(menuCommand(kLock), unlocked);
    m_menu.enableItem(menuCommand(kUnlock), locked);
    refreshOwnChecks();
}

void LayoutView::notify(int32_t code, int32_t a, int32_t b) {
    enum Notice : int32_t {
        kWindowViewsDeselect = 2,
        kReportViewsDeselect = 3,
        kRepaint = 4,
        kTakeEditedText = 9,
        kTakeSnapshot = 10,
        kClassChanged = 11,
        kMenusAgain = 21,
    };
    switch (code) {
        case kWindowViewsDeselect:
        case kReportViewsDeselect:
            if ((code == kReportViewsDeselect) != m_report) break;
            setAllSelected(false);
            dropKeptBand();
            setCurrentItem(0, false);
            invalidate();
            break;
        case kRepaint: invalidate(); break;
        case kTakeEditedText:
            keepLabelText();
            storeSettings(false);
            break;
        case kTakeSnapshot: beginChange(); break;
        case kClassChanged:
            // Another window of the class, such as its method editor, changed an item or the whole class.
            if (!a) setCurrentItem(0, false);
            itemsChanged();
            invalidate();
            break;
        case kMenusAgain:
            if (!m_menu.empty()) {
                installMenus(false);
                installMenus(true);
            }
            break;
        case kActivationChanged: {
            const bool front = nativeWindow() != nullptr && frontWindow() == nativeWindow();
            installMenus(front);
            if (!front) storeSettings(false);
            break;
        }
        default: break;
    }
    WindowObject::notify(code, a, b);
}

// Commands.

void LayoutView::runCommand(int32_t command) {
    if (command > menuCommand(0)) command -= menuCommand(0);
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
            beginChange();
            moveSelection(0, 0, true);
            break;
        case kSnapSelectionSizes:
            beginChange();
            resizeSelection(0, 0, Corner::BottomRight, false, true);
            break;
        case kToggleSnapPositions: m_grid.snapPositions = !m_grid.snapPositions; break;
        case kToggleSnapSizes: m_grid.snapSizes = !m_grid.snapSizes; break;
        case kToggleGrid:
            m_grid.show = !m_grid.show;
            invalidate();
            break;
        case kNoFloat: changeFloatFlags(0, 0); break;
        case kStretchRight: changeFloatFlags(layout::float_flag::kStretchRight, layout::float_flag::kMoveRight); break;
        case kMoveRight: changeFloatFlags(layout::float_flag::kMoveRight, layout::float_flag::kStretchRight); break;
        case kStretchDown: changeFloatFlags(layout::float_flag::kStretchDown, layout::float_flag::kMoveDown); break;
        case kMoveDown: changeFloatFlags(layout::float_flag::kMoveDown, layout::float_flag::kStretchDown); break;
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
        default: break;
    }
    refreshMenus();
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
    state.setAll(false);
    bool selected = false, locked = false;
    ItemList list = items();
    while (list.nextItem(true)) {
        selected = true;
        locked = locked || isLocked(list);
    }
    const char* type = m_report ? item_block::kReportItemsType : item_block::kWindowItemsType;
    state.setEnabled(kUndo, hasSnapshot());
    state.setEnabled(kCut, selected && !locked);
    state.setEnabled(kClear, selected && !locked);
    state.setEnabled(kCopy, selected);
    state.setEnabled(kPaste, platform::desktop::Clipboard::has(type));
    state.setEnabled(kSelectAll, list.itemCount() > 0);
    state.setEnabled(kEditEntry, true);
    updateEditMenu(state);
}

void LayoutView::defaultEventAction(Event& event, EventSlot& slot) {
    auto* ui = dynamic_cast<UiEvent*>(&event);
    if (ui == nullptr) return WindowObject::defaultEventAction(event, slot);
    switch (ui->code()) {
        case kUiClick:
        case kUiDoubleClick:
            m_doublePress = ui->code() == kUiDoubleClick;
            trackPress(kLeftButton, ui->point(), ui->key(), slot);
            m_doublePress = false;
            if (slot.isEmpty()) slot.setNull();
            return;
        case kUiKey:
        case kUiKeyFor: (void)handleKey(ui->key()); break;
        case kUiCut:
        case kUiCopy:
            if (selectedCount() == 0) break;
            if (copySelection() != 0) {
                alertMessage(kCopyFailedAlert);
                break;
            }
            if (ui->code() == kUiCopy) break;
            [[fallthrough]];
        case kUiClear:
            if (selectedCount() == 0) break;
            beginChange();
            deleteSelection();
            break;
        case kUiPaste: (void)paste(); break;
        case kUiMenuOpening: showEditMenuState(); break;
        case kUiSelectAll: setAllSelected(true); break;
        case kUiUndo:
            showFeedback({});
            m_drag = {};
            undoChange();
            break;
        default: return WindowObject::defaultEventAction(event, slot);
    }
    slot.setNull();
}

}  // namespace pardo
