#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/desktop/windows/NativeWindow.h"

namespace pardo {

class MethodEditorWindow;

/// The base of the small windows that serve one method editor: the find and replace windows of its text view, the
/// zoom window of its calculation and the options of a menu line. Each editor has its own, which close with it, so
/// that none outlives the editor it works on.
class EditorSmallWindow : public BuiltInWindow {
public:
    EditorSmallWindow(const BuiltInWindowRow& row, Library* library, MethodEditorWindow& editor)
        : BuiltInWindow(row, library), m_editor(editor) {}

    MethodEditorWindow& editor() const { return m_editor; }

    /// The open window of that kind and id that serves the editor; null when it has none.
    template <class Window>
    static Window* openFor(const MethodEditorWindow& editor, int32_t windowId);

    /// The editor closes: each of its windows closes, after handing back what it holds when `giveBack`, and takes
    /// no more events.
    static void closeAllFor(const MethodEditorWindow& editor, bool giveBack);

    void defaultEventAction(Event& event, EventSlot& slot) override;

protected:
    /// Gives back to the editor what the window holds for it, as the window closes; nothing by default.
    virtual void handBack() {}
    /// True once the window closes with its editor, which it then leaves alone.
    bool closesWithEditor() const { return m_closesWithEditor; }

    MethodEditorWindow& m_editor;

private:
    bool m_closesWithEditor = false;
};

template <class Window>
Window* EditorSmallWindow::openFor(const MethodEditorWindow& editor, int32_t windowId) {
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
        if (auto* window = dynamic_cast<Window*>(cursor->windowObject());
            window && cursor->windowId() == windowId && &window->editor() == &editor)
            return window;
    return nullptr;
}

}  // namespace pardo
