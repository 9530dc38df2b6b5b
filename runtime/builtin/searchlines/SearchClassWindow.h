#pragma once

#include <cstdint>
#include <memory>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/builtin/searchlines/SearchLineEditor.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

/// Window 600 for a search class whose lines the line editor edits: the editor fills the window, and while the
/// window is in front its menu 600 stores, reverts, prints or closes the class. Storing writes the current line
/// back and makes the class the application's current search class. One window per class.
class SearchClassWindow final : public BuiltInWindow, public SearchLineHost {
public:
    static constexpr int32_t kWindowId = 600;
    static constexpr int32_t kTemplateId = 2201;
    static constexpr int32_t kMenuNumber = 600;

    /// The commands of menu 600 (or the same plus 2600).
    enum Command : int32_t {
        kCloseAndCatalogue = 1,
        kStore = 2,
        kRevert = 3,
        kCatalogue = 8,
        kClose = 9,
        kPrint = 10,
    };

    SearchClassWindow(const BuiltInWindowRow& row, Library* library, ClassNumber number, int line);
    ~SearchClassWindow() override;

    /// The window of the class, when one is open.
    static SearchClassWindow* findFor(const Library& library, ClassNumber number);

    ClassNumber classNumber() const { return m_number; }
    SearchLineEditor& editor() { return *m_editor; }
    /// Writes the current line back, stores the class and its variables and makes it the current search class.
    void store();
    void runMenuCommand(int32_t command);

    WindowObject& partWindow() override { return *this; }
    void doCommand(int32_t command, int32_t first, int32_t second) override;
    void notify(int32_t code, int32_t a, int32_t b) override;
    void windowClosing() override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;

private:
    void installMenu(bool on);
    /// Cut, copy, paste, clear and undo by their event numbers; false for another number.
    bool editCommand(int32_t code);

    ClassNumber m_number;
    int m_line;
    std::unique_ptr<SearchLineEditor> m_editor;
    /// The class data as last stored, which reverting puts back.
    MemHandle m_stored;
    MenuRef m_menu;
};

/// Brings the class's line editor window to the front with the line selected (unless it is -1), or opens one.
void openSearchClassWindow(Library& library, ClassNumber number, int line);

}  // namespace pardo
