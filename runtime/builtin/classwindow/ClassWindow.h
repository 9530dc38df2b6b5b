#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

/// A built-in window that edits one class of a library. At most one is open per class. While it is in front, its
/// menu 600 holds the commands on the class, which post themselves to the window: those that every class window
/// shares (close, catalog, print) are run here, the others by the window. Its title names the class.
class ClassWindow : public BuiltInWindow, public ClassNameShown {
public:
    static constexpr int32_t kMenuNumber = 600;
    /// Commands above 2000 are the menu's own plus this; the menu's edit items post the edit events' numbers plus
    /// kEditCommandBase.
    static constexpr int32_t kCommandBase = 2600;
    static constexpr int32_t kEditCommandBase = 2700;

    enum SharedCommand : int32_t { kCloseAndCatalogue = 1, kCatalogue = 8, kClose = 9, kPrint = 10 };
    /// The edit events, by their numbers.
    enum EditCode : int32_t { kCut = 9, kCopy = 10, kPaste = 11, kClear = 12, kUndo = 14 };

    ClassWindow(const BuiltInWindowRow& row, Library* library, ClassNumber number);
    ~ClassWindow() override;

    ClassNumber classNumber() const { return m_number; }
    /// The open window of that kind for the class.
    template <class Window>
    static Window* findFor(const Library& library, ClassNumber number);

    /// Writes the class back; with `current` it also becomes the application's current search class.
    virtual void save(bool current) = 0;
    /// One of menu 600's commands, or the same plus 2600.
    void runMenuCommand(int32_t command);

    void doCommand(int32_t command, int32_t first, int32_t second) override;
    void showClassName() override;

protected:
    /// Cut, copy, paste, clear and undo; false for another code.
    virtual bool editCommand(int32_t code) = 0;
    /// A command of the menu that is the window's own.
    virtual void runOwnCommand(int32_t command) = 0;
    /// Puts menu 600 on the bar with the items of the texts after `title` and, when the standard Edit menu is
    /// missing, those from `editItems` on; or takes it off.
    void installMenu(bool on, TextId title, int32_t editItems);

private:
    ClassNumber m_number;
    MenuRef m_menu;
};

template <class Window>
Window* ClassWindow::findFor(const Library& library, ClassNumber number) {
    NativeWindow* cursor = nullptr;
    while (nextWindow(cursor))
        if (auto* window = dynamic_cast<Window*>(cursor->windowObject());
            window && !cursor->isClosing() && window->library() == &library && window->classNumber() == number)
            return window;
    return nullptr;
}

}  // namespace pardo
