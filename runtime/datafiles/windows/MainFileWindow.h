#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class ListField;

/// Window 5010: the file classes of the open libraries that can be the main file, those of the window's library first
/// and then those of the others under their library's prefix. The main file's line is the current one. The window
/// closes when the user accepts or cancels, or when another window comes in front; unless the user cancelled, the
/// class of the current line then becomes the main file, tied to the current data file.
class MainFileWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 5010;
    static constexpr int32_t kTemplateId = 101;
    static constexpr int32_t kList = 1;

    MainFileWindow(const BuiltInWindowRow& row, Library* library);

    /// Application command 5010: brings the open window to the front, or opens one for the current library. Without
    /// a data file, application command 52 runs first and the command after it.
    static int16_t openMainFileWindow();
    static MainFileWindow* shown();

    ListField* classList() const;
    /// Lists the classes again, as they and the main file are now.
    void fill();

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;

private:
    void addClassesOf(Library& library, std::string_view prefix);
    /// Closes the window; when accepted, the current line's class becomes the main file first.
    void finish(bool accepted);

    /// The file class of each line, by the line's datum.
    std::vector<ClassRef> m_choices;
    bool m_finished = false;
};

}  // namespace pardo
