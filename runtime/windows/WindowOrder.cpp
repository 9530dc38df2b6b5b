#include "runtime/windows/WindowOrder.h"

#include <optional>
#include <string>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

constexpr std::string_view kBrowserLibrary = "Z7DSHELL";
constexpr std::string_view kFormatBrowserClass = "FORMAT_BROWSER";

/// When the library browser last opened a class.
std::optional<uint32_t>& browserStamp() {
    static std::optional<uint32_t> stamp;
    return stamp;
}

std::string upper(std::string text) {
    for (char& c : text) c = upperChar(c);
    return text;
}

bool isFormatBrowser(WindowInstance& window) {
    return upper(applicationLayer().libraryName(&window.library())) == kBrowserLibrary &&
           upper(std::string(window.library().className(window.classNumber()).view())) == kFormatBrowserClass;
}

bool formatBrowserPaused() {
    const std::optional<uint32_t> stamp = browserStamp();
    return stamp && tickCount60ths() - *stamp < window_order::kFormatBrowserPause;
}

void cancelIn(EventQueue& queue) {
    for (Event* event = queue.first(); event; event = event->next())
        if (auto* command = dynamic_cast<MenuCommandEvent*>(event);
            command && command->command() == window_order::kBringForwardCommand)
            command->setCommand(0);
}

}  // namespace

void bringWindowInstanceForward(int32_t applicationMode) {
    const NativeWindow* front = frontWindow();
    if (applicationMode == entry_mode::kImport) return;
    if (front && front->windowId() == window_order::kReportScreenWindowId && applicationMode != entry_mode::kEntry)
        return;
    if (front && front->windowId() == WindowInstance::kWindowId) return;
    const bool paused = formatBrowserPaused();
    for (WindowInstance* window : windowInstances()) {
        if (paused && isFormatBrowser(*window)) continue;
        NativeWindow* native = window->nativeWindow();
        native->bringToFront(true);
        if (auto* field = dynamic_cast<ScreenObject*>(native->currentField())) setCurrentField(field);
        return;
    }
}

void noteLibraryBrowserOpenedClass(uint32_t now) {
    browserStamp() = now;
    cancelQueuedCommand701();
}

void cancelQueuedCommand701() {
    cancelIn(mainEventQueue());
    cancelIn(methodQueue());
}

}  // namespace pardo
