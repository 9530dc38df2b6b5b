#include "runtime/devtools/editor/EditorSmallWindow.h"

#include <vector>

namespace pardo {

void EditorSmallWindow::closeAllFor(const MethodEditorWindow& editor, bool giveBack) {
    std::vector<NativeWindow*> closing;
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
        if (auto* window = dynamic_cast<EditorSmallWindow*>(cursor->windowObject());
            window && &window->m_editor == &editor)
            closing.push_back(cursor);
    for (NativeWindow* native : closing) {
        if (auto* window = dynamic_cast<EditorSmallWindow*>(native->windowObject())) {
            if (giveBack) window->handBack();
            window->m_closesWithEditor = true;
        }
        // Not destroyed here: whoever closes the editor may hold these windows in a list of its own to close.
        native->closeWindow(false);
    }
}

void EditorSmallWindow::defaultEventAction(Event& event, EventSlot& slot) {
    if (!m_closesWithEditor) BuiltInWindow::defaultEventAction(event, slot);
}

}  // namespace pardo
