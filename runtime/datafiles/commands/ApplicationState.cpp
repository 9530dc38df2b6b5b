#include "runtime/datafiles/commands/ApplicationState.h"

#include "runtime/shell/app/Application.h"

namespace pardo {

ItemRef applicationMainFile() {
    const Application* app = application();
    return app ? app->mainFile() : ItemRef();
}

void setApplicationMainFile(const ItemRef& file) {
    if (Application* app = application()) app->setMainFile(file);
}

ItemRef applicationCurrentList() {
    const Application* app = application();
    return app ? app->currentList() : ItemRef();
}

void setApplicationCurrentList(const ItemRef& list) {
    if (Application* app = application()) app->setCurrentList(list);
}

}  // namespace pardo
