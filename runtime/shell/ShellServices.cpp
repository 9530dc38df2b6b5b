#include "runtime/shell/ShellServices.h"

#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/DockedArea.h"
#include "runtime/shell/StandardPlacements.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

ShellServices::ShellServices()
    : m_previousRunner(Service<AppEventRunner>::install(this)),
      m_previousHooks(Service<WindowSystemHooks>::install(this)) {}

ShellServices::~ShellServices() {
    Service<AppEventRunner>::install(m_previousRunner);
    Service<WindowSystemHooks>::install(m_previousHooks);
}

void ShellServices::runAppEvent(const AppInput& event) {
    Event::run(std::make_unique<AppEvent>(event));
}

void ShellServices::ownerClosing(DesktopObject& owner) {
    if (activeObject() == &owner) setActiveObject(nullptr);
    if (activeWindowObject() == &owner) setActiveWindow(nullptr);
}

void ShellServices::currentFieldReplaced(DesktopObject* old, DesktopObject* replacement) {
    if (old && old == currentField()) setCurrentField(dynamic_cast<ScreenObject*>(replacement));
}

void ShellServices::activeOwnerChanged(DesktopObject* owner) {
    setActiveWindow(dynamic_cast<WindowObject*>(owner));
}

void ShellServices::storeWindowPosition(NativeWindow& window) {
    standardPlacements().storeWindowPosition(window);
}

bool ShellServices::standardPlacement(int code, ScreenRect& rect, bool& cascade) const {
    return standardPlacements().standardPlacement(code, rect, cascade);
}

ScreenRect ShellServices::freeClientArea(const ScreenRect& mainClient) const {
    return dockedArea().freeClientArea(mainClient);
}

namespace {

/// The first piece of work that applies, in the main loop's order: what the method queue holds runs before the
/// activation upkeep, so a method that a press starts runs before the focus follows the press.
void runFirstWork(bool wait) {
    if (destroyPendingWindows()) return;
    if (mainEventQueue().hasReadyEvent()) {
        while (mainEventQueue().runOne()) {
        }
        return;
    }
    if (methodQueue().hasReadyEvent()) {
        // While the mode flag holds the method queue, its methods wait. The queue runs through the method engine,
        // which keeps a method that stopped before a line at its head.
        Service<MethodQueueHooks>::get().run(methodQueue());
        return;
    }
    if (!updateActivation(true, false)) messagePump().pumpOneMessage(wait);
}

}  // namespace

bool runMainLoopPass(bool wait) {
    MessagePump& pump = messagePump();
    try {
        runFirstWork(wait);
    } catch (const TrackingAbandoned&) {
        return false;
    }
    flushWindowUpdates();
    windowManager().updateScreen();
    return !pump.quitRequested();
}

void runUntilIdle() {
    constexpr int kMostPasses = 100000;
    WindowManager& wm = windowManager();
    for (int pass = 0; pass < kMostPasses; ++pass) {
        wm.collectInput(0);
        const bool busy = methodQueue().hasReadyEvent() || mainEventQueue().hasReadyEvent() || wm.hasQueued() ||
                          wm.peek({}, false).has_value();
        if (!busy) {
            // The activation upkeep may start methods of its own.
            if (!updateActivation(true, false)) break;
            continue;
        }
        if (!runMainLoopPass(false)) break;
    }
    destroyPendingWindows();
    updateActivation(true, false);
    flushWindowUpdates();
    wm.updateScreen();
}

}  // namespace pardo
