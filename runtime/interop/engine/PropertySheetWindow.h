#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/protocol/HostServices.h"
#include "runtime/builtin/BuiltInWindow.h"

namespace pardo::interop {

/// Window 16600: the property pages that an external shows, one screen at a time. Each value shows beside its label
/// in an entry box, or as a check box; Back and Next step through the pages, and a page of more values than a screen
/// holds goes on over several screens. Leaving a screen keeps its values, unless a number does not read, which keeps
/// the user on it. In wizard style the accept button finishes only on the last screen, before which it steps on.
/// The window works on a copy: the sheet receives the values only when the user confirms.
class PropertySheetWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 16600;
    static constexpr int32_t kPageTitle = 200;
    static constexpr int32_t kBack = 211;
    static constexpr int32_t kNext = 212;
    static constexpr int32_t kFirstLabel = 301;
    static constexpr int32_t kFirstEntry = 401;
    static constexpr int32_t kFirstCheck = 501;
    /// The values a screen holds.
    static constexpr size_t kRows = 14;

    enum class Outcome : uint8_t { Open, Confirmed, Cancelled };

    /// `outcome` stays Open while the window is; the window sets it as it closes, Cancelled however it closes
    /// unless the user confirmed. The window shares it, since a deferred close may destroy the window after the
    /// caller has gone.
    PropertySheetWindow(const BuiltInWindowRow& row, Library* library, external::PropertySheet& sheet,
                        std::shared_ptr<Outcome> outcome);
    ~PropertySheetWindow() override;

    size_t screen() const { return m_screen; }
    size_t screenCount() const { return m_screens.size(); }

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void updateControls() override;

private:
    /// The values of one page that one screen shows.
    struct Screen {
        size_t page = 0;
        size_t first = 0;
        size_t count = 0;
    };

    void showScreen(size_t screen);
    /// Keeps the values of the screen in the copy; false, with the entry box of the first that does not read
    /// focused, when a number does not.
    bool keepScreen();
    void finish(Outcome outcome);
    bool onLastScreen() const { return m_screen + 1 >= m_screens.size(); }
    std::vector<external::SheetField>& fieldsOf(const Screen& screen) { return m_edited.pages[screen.page].fields; }

    external::PropertySheet& m_sheet;
    external::PropertySheet m_edited;
    std::shared_ptr<Outcome> m_outcome;
    std::vector<Screen> m_screens;
    size_t m_screen = 0;
};

/// Shows the sheet as window 16600 and runs the main loop's passes until the user closes it. False when the user
/// cancelled, the program is ending, or this runtime makes no windows.
bool showPropertySheet(external::PropertySheet& sheet);

}  // namespace pardo::interop
