#include "runtime/builtin/BuiltInServices.h"

#include <utility>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/builtin/placements/PlacementEditor.h"
#include "runtime/builtin/placements/WindowPlacements.h"
#include "runtime/builtin/searchterms/SearchTermEditor.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOpeners.h"

namespace pardo {

namespace {
/// The open code of search classes.
constexpr int kSearchClassCode = 600;

/// The default placements are computed from the main window's client area, which a library opened at start-up
/// does not have yet: until the area has a size the placements wait, for the current library's table or, without
/// one, for the defaults alone.
struct WaitingPlacements {
    bool waiting = true;
    LibraryFile* library = nullptr;
};
WaitingPlacements g_placements;

void settlePlacements() {
    if (!g_placements.waiting || windowManager().mainClient().isEmpty()) return;
    g_placements.waiting = false;
    if (LibraryFile* library = std::exchange(g_placements.library, nullptr))
        loadWindowPlacements(*library);
    else
        resetWindowPlacements();
}
}  // namespace

BuiltInServices::BuiltInServices() : m_previous(Service<StandardPlacements>::install(this)) {
    registerClassOpener(kSearchClassCode, [](const ClassRef& ref, int position) {
        if (ref.library) (void)openSearchClassEditor(*ref.library, ref.number, position);
    });
}

BuiltInServices::~BuiltInServices() {
    Service<StandardPlacements>::install(m_previous);
}

bool BuiltInServices::standardPlacement(int code, ScreenRect& rect, bool& cascade) const {
    if (code < WindowPlacementTable::kFirstCode || code > WindowPlacementTable::kLastCode) return false;
    settlePlacements();
    const WindowPlacement placement = windowPlacements().entry(code);
    rect = placement.rect;
    cascade = placement.cascadeFlag;
    return true;
}

void BuiltInServices::storeWindowPosition(NativeWindow& window) {
    if (auto* sample = dynamic_cast<PlacementWindow*>(window.windowObject())) sample->storePlacement();
}

void BuiltInServices::libraryBecameCurrent(LibraryFile& library) {
    g_placements = {.waiting = true, .library = &library};
    settlePlacements();
}

void BuiltInServices::libraryClosing(LibraryFile& library) {
    if (g_placements.library == &library) g_placements.library = nullptr;
    BuiltInWindow::closeWindowsOf(library);
}

}  // namespace pardo
