#include "runtime/datafiles/commands/ApplicationState.h"

#include "runtime/shell/app/Application.h"

namespace pardo {
namespace {

/// Where a runtime without the application object keeps them.
struct StandAloneState {
    ItemRef mainFile;
    ItemRef currentList;
};

StandAloneState& standAlone() {
    static StandAloneState state;
    return state;
}

}  // namespace

ItemRef applicationMainFile() {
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
constexpr int16_t kNothingOpened = 1;
}  // namespace

int16_t openApplicationDataFile(const std::string& path, bool create, bool closeOthers, const std::string& name) {
    Application* app = application();
    return app ? app->openDataFile(path, create, closeOthers, name) : kNothingOpened;
}

bool closeApplicationDataFile(std::string_view name) {
    Application* app = application();
    if (!app) return false;
    if (name.empty()) {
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

bool applicationHasDataFile() {
    const Application* app = application();
    return app && app->isDataFileOpen();
}

}  // namespace pardo
