#pragma once

#include <cstdint>
#include <memory>

#include "runtime/builtin/classwindow/ClassWindow.h"
#include "runtime/builtin/searchlines/SearchLineEditor.h"

namespace pardo {

/// Window 600 for a search class whose lines the line editor edits: the editor fills the window, and while the
/// window is in front its menu 600 stores, reverts, prints or closes the class. Storing writes the current line
/// back and makes the class the application's current search class. One window per class.
class SearchClassWindow final : public ClassWindow, public SearchLineHost {
public:
    static constexpr int32_t kWindowId = 600;
    static constexpr int32_t kTemplateId = 2201;

    /// The window's own commands of menu 600.
    enum Command : int32_t { kStore = 2, kRevert = 3 };

    SearchClassWindow(const BuiltInWindowRow& row, Library* library, ClassNumber number, int line);

    static SearchClassWindow* findFor(const Library& library, ClassNumber number) {
        return ClassWindow::findFor<SearchClassWindow>(library, number);
    }

    SearchLineEditor& editor() { return *m_editor; }
    /// Writes the current line back and stores the class; the class becomes the current search class always.
    void save(bool current) override;

    WindowObject& partWindow() override { return *this; }
    /// Design mode's dialog 7404, when there is one.
    int32_t askSettingsNumber(double& number) override;
    /// Design mode's panes 7201 and 7210, when there are any.
    bool openDesignPane(int32_t pane, int32_t mode) override;
    void doCommand(int32_t command, int32_t first, int32_t second) override;
    void notify(int32_t code, int32_t a, int32_t b) override;
    void windowClosing() override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;
    bool editCommand(int32_t code) override;
    void runOwnCommand(int32_t command) override;

private:
    int m_line;
    std::unique_ptr<SearchLineEditor> m_editor;
    /// The class data as last stored, which reverting puts back.
    MemHandle m_stored;
};

/// Brings the class's line editor window to the front with the line selected (unless it is -1), or opens one.
void openSearchClassWindow(Library& library, ClassNumber number, int line);

}  // namespace pardo
