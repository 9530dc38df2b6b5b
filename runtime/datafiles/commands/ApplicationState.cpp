/*
 * Passes the record commands' questions about libraries, data files, the main file and the current
 * list on to the application object, which is looked up afresh on each call. Without that object,
 * the main file and the current list live in one static fallback, while the other functions answer
 * null, false, an empty list or a nonzero result. Values are not carried over between the fallback
 * and the application.
 */
#include "runtime/datafiles/commands/ApplicationState.h"

#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Application.h"

namespace pardo {
namespace {

/// Where a runtime without the application object keeps them.
struct StandAloneState {
    ItemRef mainFile;
    ItemRef currentList;
};

// Created on first use, so it does not depend on the order in which statics of other files are set
// up.
StandAloneState& standAlone() {
    static StandAloneState state;
    return state;
}

}  // namespace

Library* applicationCurrentLibrary() {
    const Application* app = application();
    OpenLibrary* library = app ? app->currentLibrary() : nullptr;
    return library ? &library->file() : nullptr;
}

// Gives a reference to the live state. Whoever needs the old value after setApplicationMainFile
// must copy it first, as the undo of the main file command does.
const ItemRef& applicationMainFile() {
    const Application* app = application();
    return app ? app->mainFile() : standAlone().mainFile;
}

void setApplicationMainFile(const ItemRef& file) {
    if (Application* app = application()) return app->setMainFile(file);
    standAlone().mainFile = file;
}

ItemRef applicationCurrentList() {
    const Application* app = application();
    return app ? app->currentList() : standAlone().currentList;
}

void setApplicationCurrentList(const ItemRef& list) {
    if (Application* app = application()) return app->setCurrentList(list);
    standAlone().currentList = list;
}

namespace {
// Nonzero, so callers treat it as a failed open: the open command clears the flag and reports it
// as a runtime error.
constexpr int16_t kNothingOpened = 1;
}  // namespace

int16_t openApplicationDataFile(const std::string& path, bool create, bool closeOthers, const std::string& name) {
    Application* app = application();
    if (!app) return kNothingOpened;
    return app->openDataFile(path, create, closeOthers, name);
}

bool closeApplicationDataFile(std::string_view name) {
    Application* app = application();
    if (!app) return false;
    if (name.empty()) {
        // Null asks the application to close every data file. The result is true even when none
        // was open.
        app->closeDataFile(nullptr);
        return true;
    }
    DataFileHandle* file = app->findDataFileByName(name);
    if (file) app->closeDataFile(file);
    return file != nullptr;
}

DataFileHandle* applicationDataFileNamed(std::string_view name) {
    const Application* app = application();
    return app ? app->findDataFileByName(name) : nullptr;
}

DataFileHandle* applicationCurrentDataFile() {
    const Application* app = application();
    return app ? app->currentDataFile() : nullptr;
}

void setApplicationCurrentDataFile(DataFileHandle* file) {
    if (Application* app = application()) app->setCurrentGlobalContext(file);
}

bool dataFileOpen() {
    const Application* app = application();
    return app && app->isDataFileOpen();
}

namespace {
/// The name of the class whose menu and method 0 start a library.
constexpr TextId kStartupClassName{711};
constexpr ClassFilter kEveryClass{.includeOrdinary = true, .includeAll = true};
}  // namespace

// Pairs each library that is not internal with its startup class.
std::vector<LibraryEntry> applicationLibraryEntries() {
    const Application* app = application();
    if (!app) return {};
    const std::string_view startup = resourceText(kStartupClassName);
    std::vector<LibraryEntry> entries;
    for (const auto& open : app->libraries()) {
        if (open->isInternal()) continue;
        LibraryEntry& entry = entries.emplace_back();
        // The prefix is stored before the class is looked up, so a library without a startup class
        // still gets an entry, with the prefix alone and no description.
        entry.className = libraryPrefix(open.get(), app->currentLibrary());
        LibraryFile& file = open->file();
        if (const auto found = file.findClass(startup, kEveryClass)) {
            entry.className += file.className(found->number).view();
            entry.description = file.classDescription(found->number).view();
        }
    }
    return entries;
}

}  // namespace pardo
