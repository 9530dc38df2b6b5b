#include "runtime/builtin/BuiltInServices.h"

#include <utility>
#include <vector>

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

/// A window that asked for its placement while the placements waited.
struct WaitingWindow {
    WindowId handle = 0;
    uint32_t serial = 0;
    int code = 0;
};
std::vector<WaitingWindow> g_waitingWindows;

/// False while the table still waits for the main window's size: until then it holds no rectangle to place by.
bool settlePlacements() {
    if (!g_placements.waiting) return true;
    if (windowManager().mainClient().isEmpty()) return false;
    g_placements.waiting = false;
    if (LibraryFile* library = std::exchange(g_placements.library, nullptr))
        loadWindowPlacements(*library);
    else
        resetWindowPlacements();
    return true;
}
}  // namespace

BuiltInServices::BuiltInServices()
    : m_previous(Service<StandardPlacements>::install(this)),
      m_previousPrompt(Service<SearchPrompt>::install(&m_searchPrompt)) {
    registerClassOpener(kSearchClassCode, [](const ClassRef& ref, int position) {
        if (ref.library) (void)openSearchClassEditor(*ref.library, ref.number, position);
    });
}

BuiltInServices::~BuiltInServices() {
    Service<SearchPrompt>::install(m_previousPrompt);
    Service<StandardPlacements>::install(m_previous);
}

bool BuiltInServices::standardPlacement(int code, ScreenRect& rect, bool& cascade) const {
    if (code < WindowPlacementTable::kFirstCode || code > WindowPlacementTable::kLastCode) return false;
    // A window opened before that keeps the rectangle of its template.
    if (!settlePlacements()) return false;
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
    (void)settlePlacements();
}

void BuiltInServices::placeByCode(NativeWindow& window, int code) {
    if (!settlePlacements()) {
        g_waitingWindows.push_back({window.handle(), window.serial(), code});
        return;
    }
    window.placeByCode(code);
}

void BuiltInServices::placeWaitingWindows() {
    if (!settlePlacements()) return;
    for (const WaitingWindow& waiting : std::exchange(g_waitingWindows, {}))
        if (NativeWindow* window = nativeWindowOf(waiting.handle); window && window->serial() == waiting.serial)
            window->placeByCode(waiting.code);
}

void BuiltInServices::libraryClosing(LibraryFile& library) {
    if (g_placements.library == &library) g_placements.library = nullptr;
    BuiltInWindow::closeWindowsOf(library);
}

}  // namespace pardo
