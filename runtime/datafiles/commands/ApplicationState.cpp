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

}  // namespace pardo
