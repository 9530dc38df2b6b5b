#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"

namespace pardo {

class MenuRef;

/// The open windows that the window menu and the window list name, in window order: visible ones with a title,
/// the window list itself left out.
std::vector<NativeWindow*> listedWindows();
/// The text by which a window is listed.
std::string windowListTitle(const NativeWindow& window);

/// Window 6004: the titles of the open windows; accepting brings the chosen one to the front.
class WindowListWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 6004;
    static constexpr int32_t kList = 1;

    WindowListWindow(const BuiltInWindowRow& row, Library* library);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;

private:
    void fill();
};

/// The window menu: an item for each of the first nine listed windows, numbered 1 to 9 with the active one checked,
/// and when more are listed an item that opens the window list.
void fillWindowMenu(MenuRef& menu);

/// Commands 8500 to 8520 of the window menu: 8509 from the menu opens the window list, any other brings the window
/// of its place (from 8500 for the first) to the front. A place without a window beeps and gives 1.
int16_t handleWindowMenuCommand(int32_t id, bool fromList);

}  // namespace pardo
