#include "runtime/builtin/BuiltInServices.h"

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/builtin/placements/PlacementEditor.h"
#include "runtime/builtin/placements/WindowPlacements.h"
#include "runtime/builtin/searchterms/SearchTermEditor.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOpeners.h"

namespace pardo {

namespace {
/// The open code of search classes.
constexpr int kSearchClassCode = 600;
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
    const WindowPlacement placement = windowPlacements().entry(code);
    rect = placement.rect;
    cascade = placement.cascadeFlag;
    return true;
}

void BuiltInServices::storeWindowPosition(NativeWindow& window) {
    if (auto* sample = dynamic_cast<PlacementWindow*>(window.windowObject())) sample->storePlacement();
}

void BuiltInServices::libraryBecameCurrent(LibraryFile& library) {
    loadWindowPlacements(library);
}

void BuiltInServices::libraryClosing(LibraryFile& library) {
    BuiltInWindow::closeWindowsOf(library);
}

}  // namespace pardo
