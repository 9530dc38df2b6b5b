#include "runtime/shell/toolbars/RuntimeToolbars.h"

#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/shell/app/MethodEngineLink.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventParameters.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/shell/toolbars/ToolbarPainting.h"

namespace pardo {

RuntimeToolbarHost::~RuntimeToolbarHost() {
    stopHoverTimer();
    closeWindows();
}

ScreenRect RuntimeToolbarHost::workArea() const {
    return windowManager().mainClient();
}

bool RuntimeToolbarHost::newLook() const {
    return NativeWindow::newLook();
}

int RuntimeToolbarHost::captionHeight() const {
    return screenMetrics().smallCaptionHeight;
}

void RuntimeToolbarHost::postCommand(int command) {
    mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(command));
}

void postToolbarEvent(int control) {
    constexpr int32_t kToolbarEventKind = 4;
    EventParameters parameters;
    parameters.eventCode = kUiClick;
    parameters.kind = kToolbarEventKind;
    parameters.itemNumber = control;
    parameters.extra = control;
    methodQueue().postFront(std::make_unique<EventParametersEvent>(parameters));
}

void RuntimeToolbarHost::postMethod(const ClassRef& owner, int32_t method, int control) {
    auto* library = dynamic_cast<LibraryFile*>(owner.library);
    if (library && methodEngineLink().postMethod(*library, static_cast<int32_t>(owner.number), method))
        postToolbarEvent(control);
}

void RuntimeToolbarHost::closeWindows() {
    for (const WindowId handle : m_windows)
        if (NativeWindow* window = nativeWindowOf(handle)) window->closeWindow(true);
    m_windows.clear();
}

void RuntimeToolbarHost::openWindow(const ToolbarWindow& window, uint16_t kind) {
    if (!window.isVisible() || window.rect().isEmpty()) return;
    auto object = std::make_unique<ToolbarWindowObject>(window, m_manager.tooltipText(), captionHeight());
    ToolbarWindowObject* owner = object.get();
    NativeWindow& shown = openNativeWindow(std::move(object), window.rect(), kind, false);
    // Presses on the window reach its object.
    shown.setOwnerObject(owner, false);
    shown.setWindowId(ToolbarWindowObject::kToolbarWindowId);
    shown.bringToFront(true);
    shown.updateNow();
    m_windows.push_back(shown.handle());
}

NativeWindow* RuntimeToolbarHost::hoverWindow() const {
    if (!m_windows.empty()) return nativeWindowOf(m_windows.front());
    // Without a dock or frame shown, the timer runs on the window of the first toolbar band with tooltips.
    const auto& bands = ToolbarBand::withTooltips();
    return bands.empty() ? nullptr : bands.front()->nativeWindow();
}

void RuntimeToolbarHost::toolbarsChanged() {
    // The timer belongs to a window that is about to close.
    stopHoverTimer();
    closeWindows();
    const ToolbarManager& manager = m_manager;
    for (const ToolbarPosition position :
         {ToolbarPosition::Top, ToolbarPosition::Bottom, ToolbarPosition::Left, ToolbarPosition::Right})
        openWindow(manager.dock(position), static_cast<uint16_t>(WindowKind::PaneOutsideLists));
    for (const auto& frame : manager.floatingFrames())
        openWindow(*frame, static_cast<uint16_t>(WindowKind::PaneOutsideLists));  // it draws its own caption
    openWindow(manager.dock(ToolbarPosition::DropDown), static_cast<uint16_t>(WindowKind::PaneOutsideLists));
    openWindow(manager.dock(ToolbarPosition::Tooltip), static_cast<uint16_t>(WindowKind::PaneOutsideLists));
    if (m_manager.wantsTooltipTimer()) startHoverTimer(m_manager);
}

}  // namespace pardo
