#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/builtin/builders/ClassBuilderWindow.h"

namespace pardo {

class ListField;

/// Window 3950: a menu class made from chosen window and report classes of the library, each line of the menu
/// opening a window or printing a report; the menu is shown in a preview while it is put together, and installed once
/// it is made. A menu class of the chosen name is replaced; a class of another kind is never touched.
class MenuBuilderWindow final : public ClassBuilderWindow {
public:
    static constexpr int32_t kWindowId = 3950;
    static constexpr int32_t kWindows = 1;
    static constexpr int32_t kReports = 2;
    static constexpr int32_t kTitle = 10;
    static constexpr int32_t kClassName = 11;
    static constexpr int32_t kPreview = 30;

    MenuBuilderWindow(const BuiltInWindowRow& row, Library* library);

    /// The lines of the preview, in order; an empty line parts the windows from the reports.
    const std::vector<std::string>& previewLines() const { return m_preview; }

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void accepted() override;

private:
    struct Chosen {
        std::vector<std::string> windows;
        std::vector<std::string> reports;
    };
    ListField* list(int32_t id) const;
    void fillList(int32_t id, LibraryClassKind kind);
    Chosen chosenClasses() const;
    void rebuildPreview();
    /// 0, or the error that was shown.
    int32_t writeMenuClass();
    int32_t writeMethods(ClassNumber made, const Chosen& chosen);

    std::string m_title;
    std::string m_className;
    std::vector<std::string> m_preview;
};

/// Application command 3950, for the current library.
int16_t openMenuBuilder(Library* library);

}  // namespace pardo
