/*
 * Connects a layout view with its properties window and field list, and runs the operations that
 * act on the current item or the whole class. Both windows are held through handles that are
 * tested at each use, so either may be gone at any time and callers must expect null. Whether the
 * properties window is showing is kept in a flag of the view, which decides if a change of
 * selection updates, hides or shows it. Operations on the class first clear the current item and
 * store the view's settings.
 */
#include "runtime/design/layout/DesignPropertiesWindow.h"
#include "runtime/design/layout/FieldListWindow.h"
#include "runtime/design/layout/LayoutView.h"
#include "runtime/design/layout/ToolPalette.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/listings/ItemListings.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {

DesignPropertiesWindow* LayoutView::propertiesWindow() const {
    return isLiveObject(m_properties) ? dynamic_cast<DesignPropertiesWindow*>(m_properties.get()) : nullptr;
}

// Gives the argument back, so a caller can keep and return a new window in one step. The native
// window is made to belong to this view only if it exists already.
DesignPropertiesWindow* LayoutView::keepPropertiesWindow(DesignPropertiesWindow* window) {
    m_properties = handleOf(window);
    if (window != nullptr && window->nativeWindow() != nullptr) window->nativeWindow()->setOwnerObject(this, false);
    return window;
}

FieldListWindow* LayoutView::fieldListWindow() const {
    return isLiveObject(m_fieldList) ? dynamic_cast<FieldListWindow*>(m_fieldList.get()) : nullptr;
}

void LayoutView::keepFieldListWindow(FieldListWindow* window) {
    m_fieldList = handleOf(window);
    // The view's own menu offers other commands while its field list is open.
    if (!m_menus.main.empty()) {
        // Switching on alone would merely refresh the menus that exist. The handle is stored
        // before this, because the rebuild asks for the field list window to choose its lines.
        installMenus(false);
        installMenus(true);
    }
}

void LayoutView::itemsChanged() {
    redisplayFromLine(0);
    refreshFieldList(0);
}

void LayoutView::refreshFieldList(int item) {
    if (FieldListWindow* window = fieldListWindow()) window->refresh(item);
}

// The two extra kinds count in reports only; in a window view just foreground items have
// properties to show.
bool LayoutView::presentsInProperties(ItemList& list) {
    return list.isForegroundKind() || (m_report && (list.isKind32() || list.isKind16()));
}

void LayoutView::deleteCurrentItem() {
    // The number is saved first because the next call clears the current item. That happens even
    // if the item turns out to be locked and stays.
    const int item = m_currentItem;
    setCurrentItem(0, false);
    ItemList list = items();
    if (item == 0 || !list.selectItem(item) || isLocked(list)) return;
    beginChange();
    // The item's place is read from the item itself, so it must be marked for repainting before
    // the deletion.
    invalidateItemOf(list);
    list.deleteItem();
    itemsChanged();
    notifyClassWindows();
    if (repaintAfterDelete()) invalidate();
    updatePropertiesWindow();
}

void LayoutView::updatePropertiesWindow() {
    DesignPropertiesWindow* window = propertiesWindow();
    if (window == nullptr || !m_propertiesShown) return;
    ItemList list = items();
    const int single = selectedItemNumber();
    // With no single item selected, or one that has no properties to show, the window stays up
    // with its controls disabled.
    const bool presents = single > 0 && list.selectItem(single) && presentsInProperties(list);
    window->enableControls(presents);
    if (presents) window->showItem(false);
}

void LayoutView::showCurrentInProperties() {
    ItemList list = items();
    DesignPropertiesWindow* window = propertiesWindow();
    if (m_currentItem == 0) {
        if (window == nullptr || !m_propertiesShown) return;
        // A window that follows the selection stays, showing no item: its controls would change nothing.
        if (window->followsSelection()) return window->enableControls(false);
        // Clearing the flag makes the next item with properties show the window again and bring it
        // to the front.
        m_propertiesShown = false;
        if (NativeWindow* native = window->nativeWindow()) native->show(false);
        return;
    }
    if (!list.selectItem(m_currentItem) || !presentsInProperties(list)) return;
    // The window shows over the view, which keeps the keys when it had them.
    NativeWindow* front = frontWindow();
    // Noted before the window is made or shown, since either step may change which window is in
    // front.
    const bool viewInFront = front != nullptr && front == nativeWindow();
    if (window == nullptr) window = makePropertiesWindow();
    if (window == nullptr) return;
    window->enableControls(true);
    window->showItem(true);
    if (NativeWindow* native = window->nativeWindow(); native != nullptr && !m_propertiesShown) {
        native->show(true);
        native->bringToFront(true);
    }
    m_propertiesShown = true;
    // If the view has lost the front place it gets it back, and the properties window is then
    // raised on the platform's level so that it stays visible above the view.
    if (NativeWindow* native = window->nativeWindow(); native != nullptr && viewInFront && frontWindow() != front) {
        front->bringToFront(true);
        bringPlatformToTop(*native);
    }
}

}  // namespace pardo

namespace pardo {

// The tool palette is raised first and the properties window second. A properties window that is
// hidden is left alone.
void LayoutView::bringPalettesToFront() {
    if (ToolPalette* palette = toolPalette())
        if (NativeWindow* native = palette->nativeWindow()) bringPlatformToTop(*native);
    if (DesignPropertiesWindow* properties = propertiesWindow(); properties != nullptr && m_propertiesShown)
        if (NativeWindow* native = properties->nativeWindow()) native->bringToFront(true);
}

}  // namespace pardo

namespace pardo {

void LayoutView::runClassOperation(int16_t operation) {
    setCurrentItem(0, false);
    storeSettings(false);
    ClassRef shown = ref();
    const int16_t error = doClassOperation(shown, operation);
    // Only codes greater than kShown raise an alert; kShown itself and everything below it pass
    // silently.
    if (error >= class_operation_error::kShown && error != class_operation_error::kShown) alertMessage(error);
}

// The current item is cleared and the settings are stored even when no output runtime is installed
// and nothing gets listed. The choice about methods has an effect for classes only, not for
// reports.
void LayoutView::printFieldListing(bool withMethods) {
    setCurrentItem(0, false);
    storeSettings(false);
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return;
    const DestinationCode code = output->destinations().settings().code;
    if (isReport())
        (void)listReportFields(*output, code, ref());
    else
        (void)listClassFields(*output, code, ref(), withMethods);
}

}  // namespace pardo
