/*
 * Keeps the application and its hosts behind a pointer to a struct defined only in this source, so
 * that tests can open libraries and list their names without seeing the application's headers.
 */
#include "ApplicationHarness.h"

#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/RuntimeHosts.h"

namespace pardo {

struct ApplicationHarness::Parts {
    explicit Parts(const std::filesystem::path& folder) : app(folder) {}
    Application app;
    // Built from app, so it must stay declared after it.
    RuntimeHosts hosts{app};
};

ApplicationHarness::ApplicationHarness(const std::filesystem::path& folder)
    : m_parts(std::make_unique<Parts>(folder)) {}

ApplicationHarness::~ApplicationHarness() = default;

LibraryFile* ApplicationHarness::open(const std::filesystem::path& path) {
    OpenLibrary* opened = nullptr;
    return m_parts->app.openLibrary({.path = path.native()}, &opened) == 0 ? &opened->file() : nullptr;
}

std::vector<std::string> ApplicationHarness::libraryNames() const {
    std::vector<std::string> names;
    for (const auto& library : m_parts->app.libraries()) names.push_back(library->name());
    return names;
}

}  // namespace pardo
