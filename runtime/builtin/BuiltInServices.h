#pragma once

#include "runtime/builtin/searchprompt/SearchPromptDialog.h"
#include "runtime/shell/StandardPlacements.h"

namespace pardo {

class LibraryFile;

/// What the built-in windows give the layers below them: the standard placements of the runtime's windows and the
/// search prompt. One object, which the program keeps for its whole run; it installs itself.
class BuiltInServices final : public StandardPlacements {
public:
    BuiltInServices();
    ~BuiltInServices() override;
    BuiltInServices(const BuiltInServices&) = delete;
    BuiltInServices& operator=(const BuiltInServices&) = delete;

    bool standardPlacement(int code, ScreenRect& rect, bool& cascade) const override;
    void storeWindowPosition(NativeWindow& window) override;

    /// A library became the current one: the placements are its own, once the main window has its size.
    static void libraryBecameCurrent(LibraryFile& library);
    /// A library closes: its built-in windows close first.
    static void libraryClosing(LibraryFile& library);

    /// Places the window by a placement code; while the placements wait for the main window's size, the window
    /// keeps its rectangle until placeWaitingWindows().
    static void placeByCode(NativeWindow& window, int code);
    /// The main window has its size: the windows that waited for it are placed, those still open.
    static void placeWaitingWindows();

private:
    StandardPlacements* m_previous;
    SearchPromptDialog m_searchPrompt;
    SearchPrompt* m_previousPrompt;
};

}  // namespace pardo
