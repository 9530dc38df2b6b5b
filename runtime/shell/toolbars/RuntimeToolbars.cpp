/*
 * Ties the toolbar manager's docks, floating frames and tooltip to native windows, and passes
 * commands and methods on to the program's queues. The centre is toolbarsChanged: it lists the
 * containers that should show, closes the windows of the others, and shows each listed one again
 * through showWindow, which fills m_windows. That list pairs a container with a window id, not a
 * pointer, and the id is looked up at each use because the window may have gone meanwhile. The
 * list's order matters twice: later windows stack above earlier ones, and the first is the one
 * that hoverWindow answers with.
 */
#include "runtime/shell/toolbars/RuntimeToolbars.h"

#include <algorithm>
#include <utility>

#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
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
    // The timer may run on one of the toolbar windows, so it stops before they close.
    stopHoverTimer();
    closeWindows();
}

ScreenRect RuntimeToolbarHost::workArea() const {
    return windowManager().mainClient();
}

bool RuntimeToolbarHost::newLook() const {
    return NativeWindow::newLook();
}

bool RuntimeToolbarHost::isFrontWindowVisible() const {
    const NativeWindow* front = frontWindow();
    return front && front->isVisible();
}

int RuntimeToolbarHost::captionHeight() const {
    return screenMetrics().smallCaptionHeight;
}

void RuntimeToolbarHost::moveWindows(int dx, int dy) {
    for (const WindowList* list : {&firstWindowList(), &secondWindowList()})
        for (NativeWindow* window = list->front(); window; window = window->nextInList())
            if (!window->isClosing()) window->moveRepaint(window->getRect().translated(dx, dy), true);
}

bool RuntimeToolbarHost::isCommandAvailable(int command) {
    return commandDispatcher().commandAvailable(command);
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
    // The event's parameters are posted only once the engine has taken the method, so a refused
    // method leaves no stray click in the queue. An owner whose library is not a LibraryFile posts
    // nothing at all.
    if (library && methodEngineLink().postMethod(*library, static_cast<int32_t>(owner.number), method))
        postToolbarEvent(control);
}

void RuntimeToolbarHost::closeWindows() {
    for (const Shown& shown : m_windows)
        if (NativeWindow* window = nativeWindowOf(shown.window)) window->closeWindow(true);
    m_windows.clear();
}

// The order built here becomes the stacking order, since showWindow brings each window to the
// front in turn: docks lowest, then floating frames, then the drop-down, and the tooltip above
// them all.
std::vector<const ToolbarWindow*> RuntimeToolbarHost::showingContainers() const {
    const ToolbarManager& manager = m_manager;
    std::vector<const ToolbarWindow*> containers;
    for (const ToolbarPosition position :
         {ToolbarPosition::Top, ToolbarPosition::Bottom, ToolbarPosition::Left, ToolbarPosition::Right})
        containers.push_back(&manager.dock(position));
    for (const auto& frame : manager.floatingFrames()) containers.push_back(frame.get());
    containers.push_back(&manager.dock(ToolbarPosition::DropDown));
    containers.push_back(&manager.dock(ToolbarPosition::Tooltip));
    // A container can be visible and still have an empty rectangle; it gets no window then.
    std::erase_if(containers,
                  [](const ToolbarWindow* window) { return !window->isVisible() || window->rect().isEmpty(); });
    return containers;
}

NativeWindow* RuntimeToolbarHost::windowOf(const ToolbarWindow& window) const {
    for (const Shown& shown : m_windows)
        if (shown.container == &window) return nativeWindowOf(shown.window);
    return nullptr;
}

// Takes over the window that showed this container before, if it still exists, is not closing and
// holds a toolbar object; otherwise it opens a new one. Either way the container is appended to
// m_windows, so the caller must have emptied that list first, or the container would be in it
// twice.
void RuntimeToolbarHost::showWindow(const ToolbarWindow& window, WindowId shownBefore) {
    if (NativeWindow* before = nativeWindowOf(shownBefore); before && !before->isClosing()) {
        if (auto* object = dynamic_cast<ToolbarWindowObject*>(before->windowObject()); object) {
            before->moveRepaint(window.rect(), true);
            object->rebuild();
            windowManager().invalidateAll(before->handle());
            before->bringToFront(true);
            before->updateNow();
            m_windows.push_back({&window, before->handle()});
            return;
        }
    }
    auto object = std::make_unique<ToolbarWindowObject>(window, captionHeight());
    // The plain pointer is taken here because `object` is empty once it has been moved into
    // openNativeWindow.
    ToolbarWindowObject* owner = object.get();
    NativeWindow& shown =
        openNativeWindow(std::move(object), window.rect(), static_cast<uint16_t>(WindowKind::PaneOutsideLists), false);
    // Presses on the window reach its object.
    shown.setOwnerObject(owner, false);
    shown.setWindowId(ToolbarWindowObject::kToolbarWindowId);
    shown.bringToFront(true);
    shown.updateNow();
    m_windows.push_back({&window, shown.handle()});
}

NativeDrawing* RuntimeToolbarHost::measuringDrawing() const {
    NativeWindow* window = hoverWindow();
    auto* object = window ? dynamic_cast<ScreenObject*>(window->windowObject()) : nullptr;
    return object ? object->drawing() : nullptr;
}

int RuntimeToolbarHost::toolbarTextWidth(std::string_view text) const {
    NativeDrawing* drawing = measuringDrawing();
    return drawing ? drawing->textWidth(text, toolbarFont(), 0) : ToolbarHost::toolbarTextWidth(text);
}

int RuntimeToolbarHost::tooltipFontHeight() const {
    NativeDrawing* drawing = measuringDrawing();
    return drawing ? drawing->fontHeight(toolbarFont()) : ToolbarHost::tooltipFontHeight();
}

NativeWindow* RuntimeToolbarHost::hoverWindow() const {
    // Once a toolbar window is listed, only the first counts: if its id no longer leads to a
    // window the answer is null, and the bands are not asked.
    if (!m_windows.empty()) return nativeWindowOf(m_windows.front().window);
    // Without a dock or frame shown, the timer runs on the window of the first toolbar band with tooltips.
    const auto& bands = ToolbarBand::withTooltips();
    return bands.empty() ? nullptr : bands.front()->nativeWindow();
}

void RuntimeToolbarHost::toolbarsChanged() {
    // The timer may belong to a window that is about to close.
    stopHoverTimer();
    // Collected before anything closes, so that the old windows can be checked against it.
    const std::vector<const ToolbarWindow*> containers = showingContainers();
    // m_windows starts empty and is filled again in the new stacking order, while the old pairs
    // stay in `before` for finding windows to keep.
    std::vector<Shown> before = std::exchange(m_windows, {});
    for (const Shown& shown : before)
        if (std::find(containers.begin(), containers.end(), shown.container) == containers.end())
            if (NativeWindow* window = nativeWindowOf(shown.window)) window->closeWindow(true);
    for (const ToolbarWindow* container : containers) {
        const auto kept = std::find_if(before.begin(), before.end(),
                                       [&](const Shown& shown) { return shown.container == container; });
        // An empty id makes showWindow open a new window for a container that had none.
        showWindow(*container, kept == before.end() ? WindowId{} : kept->window);
    }
    // This comes last, when m_windows is complete and hoverWindow can name the new first window.
    if (m_manager.wantsTooltipTimer()) startHoverTimer(m_manager);
}

}  // namespace pardo
