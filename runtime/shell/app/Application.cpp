/*
 * Holds the pointer to the running application and joins its layers into one event path. The
 * constructor sets the pointer and the destructor clears it, so the free functions that look up,
 * open or close libraries must cope with there being no application. init() settles the
 * environment and the command line's library before the core starts. After that, offerToLayers()
 * passes each event from layer to layer until its slot is filled, and shutdown() takes things down
 * in a fixed order.
 */
#include "runtime/shell/app/Application.h"

#include <unistd.h>

#include <array>
#include <cstdlib>

#include "runtime/datafiles/client/ClassLibraries.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/shell/app/AppEvents.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {
namespace {

constexpr const char* kFolderVariable = "ZARNO";
constexpr TextId kLibraryExtension{440};

Application* g_application = nullptr;

/// "ZARNO" names the folder the runtime started in, ahead of what it held before.
void publishStartFolder() {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).native();
    // Started in /a with the variable at /b, this gives "/a;/b"; an unset or empty variable adds
    // no separator.
    if (const char* previous = std::getenv(kFolderVariable); previous && *previous)
        folder += std::string(";") + previous;
    ::setenv(kFolderVariable, folder.c_str(), 1);
}

}  // namespace

void runAppEventNow(AppEventCode code, bool bottomUp) {
    auto event = std::make_unique<AppEvent>(code, nullptr, ScreenPoint{}, KeyCode{});
    // Must be set before the event runs, since offerToLayers() reads it to choose the first layer.
    event->setBottomUp(bottomUp);
    Event::run(std::move(event));
}

Application::Application(std::filesystem::path programFolder) : AppDialogs(std::move(programFolder)) {
    g_application = this;
}

Application::~Application() {
    // An application constructed later has taken over the pointer and keeps it.
    if (g_application == this) g_application = nullptr;
}

Application* application() {
    return g_application;
}

AppDialogs* appDialogs() {
    return g_application;
}

// Returns 1 without an application, otherwise the result of opening; starting the library gives no
// result of its own.
int16_t openAndStartLibrary(const LibraryOpenRequest& request, const LibraryStart& start) {
    constexpr int16_t kNothingOpened = 1;
    if (!g_application) return kNothingOpened;
    OpenLibrary* opened = nullptr;
    const int16_t result = g_application->openLibrary(request, &opened);
    if (result == 0 && opened) g_application->startLibrary(*opened, start);
    return result;
}

OpenLibrary* openLibraryOfFile(const Library* library) {
    if (!g_application || !library) return nullptr;
    // Matches by the address of the file object, not by name or path.
    for (const auto& open : g_application->libraries())
        if (&open->file() == library) return open.get();
    return nullptr;
}

Library* openLibraryNamed(std::string_view name) {
    if (!g_application) return nullptr;
    OpenLibrary* const library = g_application->findByName(name);
    return library ? &library->file() : nullptr;
}

void closeLibraryNamed(std::string_view name) {
    if (!g_application) return;
    if (name.empty()) return g_application->closeLibrary(nullptr);
    // An unknown name must stop here: passed on as null, it would close every ordinary library.
    if (OpenLibrary* library = g_application->findByName(name)) g_application->closeLibrary(library);
}

int16_t Application::init(const ProgramArguments& commandLine) {
    publishStartFolder();
    if (const auto library = commandLine.libraryPath(resourceText(kLibraryExtension), [](const std::string& path) {
            std::error_code ignored;
            // With an error code, a path that can't be examined counts as absent instead of
            // throwing.
            return std::filesystem::exists(path, ignored);
        }))
        m_commandLineLibrary = *library;
    return initCore(commandLine, *this);
}

void Application::offerToLayers(AppEvent& event, EventSlot& slot) {
    using Handler = void (*)(Application&, AppEvent&, EventSlot&);
    // From the bottom up: the platform, the core, the libraries, development, dialogs.
    static constexpr std::array<Handler, 5> kLayers = {
        [](Application&, AppEvent& e, EventSlot& s) { offerToPlatformLayer(e, s); },
        [](Application& a, AppEvent& e, EventSlot& s) { a.handleCoreEvent(e, s); },
        [](Application& a, AppEvent& e, EventSlot& s) { a.handleLibrariesEvent(e, s); },
        [](Application& a, AppEvent& e, EventSlot& s) { a.handleLayer3Event(e, s); },
        [](Application& a, AppEvent& e, EventSlot& s) { a.handleDialogsEvent(e, s); },
    };
    // False means the slot was full before this layer's turn. If the third layer fills it, its own
    // offer still gives true and the fourth gives false, which ends the loop.
    const auto offer = [&](Handler handler) {
        if (!slot.isEmpty()) return false;
        handler(*this, event, slot);
        return true;
    };
    if (event.bottomUp()) {
        for (Handler handler : kLayers)
            if (!offer(handler)) return;
    } else {
        for (auto it = kLayers.rbegin(); it != kLayers.rend(); ++it)
            if (!offer(*it)) return;
    }
}

int Application::shutdown(bool sessionEnding) {
    setCursorShape(CursorShape::Busy);
    // The servers hear the log-offs while the libraries whose methods opened the sessions are still there.
    classLibraries().closeSqlSessions();
    // Null with true also closes the internal libraries, which closeLibraryNamed() leaves open for
    // an empty name.
    closeLibrary(nullptr, true);
    closeAllWindows();
    runAppEventNow(AppEventCode::Close);
    saveMainWindowPosition();
    if (!sessionEnding) windowManager().post({.kind = MessageKind::Quit});
    return 0;
}

}  // namespace pardo
