/*
 * Keeps the open libraries in a list under capital names made from their file names, and answers
 * requests to open or close them and to bring the main window forward. A library gets its colour
 * map before it joins the list, and the map is forgotten before the library closes, both in
 * closeLibrary() and in the destructor.
 */
#include "OpenLibraries.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/desktop/MainWindow.h"
#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/foundation/system/Desktop.h"

namespace pardo {
namespace {

std::string nameKey(std::string_view name) {
    std::string key(name);
    // The cast to unsigned char is needed because toupper() is undefined for negative values,
    // which a plain char can hold.
    for (char& character : key) character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    return key;
}

std::string libraryNameOf(std::string_view path) {
    return nameKey(std::filesystem::path(path).stem().native());
}

}  // namespace

OpenLibraries::OpenLibraries(const AppPlatform& platform) : m_platform(platform) {}

OpenLibraries::~OpenLibraries() {
    for (Open& open : m_libraries) {
        forgetLibraryColourMap(*open.library);
        (void)open.library->close();
    }
}

int32_t OpenLibraries::openLibrary(std::string_view path, bool /*runStartup*/) {
    const std::string name = libraryNameOf(path);
    // A name already in the list counts as success and opens nothing, whatever the directory:
    // a/stock.lib and b/Stock.lib both give STOCK.
    if (std::ranges::any_of(m_libraries, [&](const Open& open) { return open.name == name; })) return 0;
    auto library = std::make_unique<LibraryFile>(m_server.connect());
    if (const DataFileError error = library->open(path); error != DataFileError::None)
        return static_cast<int32_t>(error);
    loadLibraryColourMap(*library);
    m_libraries.push_back({name, std::move(library)});
    return 0;
}

bool OpenLibraries::closeLibrary(std::string_view name) {
    const auto found = std::ranges::find(m_libraries, nameKey(name), &Open::name);
    if (found == m_libraries.end()) return false;
    forgetLibraryColourMap(*found->library);
    (void)found->library->close();
    m_libraries.erase(found);
    return true;
}

void OpenLibraries::abandonWork() {
    throw WorkAbandoned{};
}

void OpenLibraries::bringForward() {
    platform::desktop::MainWindow* window = m_platform.mainWindow();
    if (!window) return;
    // Only a minimized window changes its state; a maximized one stays as it is.
    if (window->state() == platform::desktop::WindowState::Minimized)
        window->setState(platform::desktop::WindowState::Normal);
    window->activate();
}

bool OpenLibraries::isAltDown() const {
    return desktop().isKeyDown(VirtualKey::Alt);
}

}  // namespace pardo
