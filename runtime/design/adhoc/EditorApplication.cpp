#include "runtime/design/adhoc/EditorApplication.h"

#include <vector>

#include "runtime/design/adhoc/ClassEditorFrame.h"
#include "runtime/design/adhoc/NewReportDialog.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

using namespace editor_application;

namespace {

ClassEditorFrame* frameOf(NativeWindow* window) {
    if (!window || window->windowId() != ClassEditorFrame::kWindowId) return nullptr;
    return dynamic_cast<ClassEditorFrame*>(window->windowObject());
}

/// The frame whose native window shows it.
NativeWindow* windowOf(ClassEditorFrame& frame) {
    return frame.nativeWindow();
}

}  // namespace

bool nextEditorWindow(ClassEditorFrame*& frame) {
    NativeWindow* cursor = frame ? windowOf(*frame) : nullptr;
    while (nextWindow(cursor))
        if (ClassEditorFrame* found = frameOf(cursor)) {
            frame = found;
            return true;
        }
    frame = nullptr;
    return false;
}

bool frontWindowIsEditor() {
    return frameOf(frontWindow()) != nullptr;
}

void buildEditorWindowList(MenuRef& menu) {
    ClassEditorFrame* frame = nullptr;
    int32_t command = kFirstListCommand;
    for (bool first = true; nextEditorWindow(frame); first = false) {
        if (first) menu.addItem(0, "");
        frame->setWindowListCommand(0);
        if (command >= kFirstListCommand + kListed) continue;
        menu.addItem(command, windowOf(*frame)->getTitle());
        frame->setWindowListCommand(command++);
    }
}

int16_t runEditorCommand(int32_t command, bool /*shift*/) {
    if (command == kNewDocument) return newReportFromTemplate(nullptr);
    if (command >= kFirstListCommand && command < kFirstListCommand + kListed) {
        for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);)
            if (frame->windowListCommand() == command) {
                windowOf(*frame)->bringToFront(true);
                break;
            }
        return 0;
    }
    if (command >= kFirstFrameCommand && command <= kLastFrameCommand) {
        for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);)
            if (frame->windowListCommand() == kFirstListCommand) {
                frame->doCommand(command, 0, 0);
                break;
            }
        return kNotOwn;
    }
    beep();
    return kNotOwn;
}

bool closeEditorWindows(DesktopObject* owner, DesktopObject* except) {
    // A closed frame leaves the window order: the walk goes over the frames as they stood.
    std::vector<Handle<ScreenObject>> frames;
    for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);) frames.push_back(handleOf(frame));
    for (const Handle<ScreenObject>& held : frames) {
        auto* frame = dynamic_cast<ClassEditorFrame*>(held.get());
        if (!frame || !frame->nativeWindow()) continue;
        NativeWindow* window = windowOf(*frame);
        const DesktopObject* windowOwner = window->ownerObject();
        if (owner && windowOwner != owner) continue;
        if (except && windowOwner == except) continue;
        window->bringToFront(true);
        window->updateNow();
        if (!frame->confirmSave()) return false;
        window->closeWindow(false);
    }
    return true;
}

void renameFileClassInDocuments(std::string_view oldName, std::string_view newName) {
    for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);)
        (void)frame->document().renameFileClass(oldName, newName);
}

}  // namespace pardo
