#include "runtime/shell/toolbars/RuntimeToolbars.h"

#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/shell/app/MethodEngineLink.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {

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

void RuntimeToolbarHost::postMethod(const ClassRef& owner, int32_t method, int /*control*/) {
    if (auto* library = dynamic_cast<LibraryFile*>(owner.library))
        (void)methodEngineLink().postMethod(*library, static_cast<int32_t>(owner.number), method);
}

}  // namespace pardo
