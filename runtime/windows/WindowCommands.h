#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/library/LibraryClass.h"

namespace pardo {

struct ItemScope;
class WindowInstance;

/// Where the text of an open-window command asks the window to go: up to four numbers (left, top, right, bottom;
/// a part left empty gives none) and a keyword.
struct OpenWindowText {
    enum class Keyword { None, WorkArea, Centre };
    std::string className;
    std::optional<int> left, top, right, bottom;
    Keyword keyword = Keyword::None;

    bool givesPlace() const { return left || top || right || bottom || keyword != Keyword::None; }
};

/// Splits the position parts off the end of an open-window text: "/"-separated keywords and numbers, read from the
/// end until a part is neither or four numbers are read.
OpenWindowText parseOpenWindowText(std::string_view text);

/// Closes an open window instance and redraws every window, as closing a window from a method does.
void closeWindowAndRepaint(WindowInstance& window);

/// Registers the window commands of methods with the command table: opening, closing and testing windows (184,
/// 1822, 1823, 185, 186, 12, 15, 249), redrawing fields (220, 221), the state flags of fields (246, 247, 286, 287,
/// 297, 298), the window's title (296) and its control method (86, 88). Calling it again changes nothing.
void registerWindowCommands();
/// The commands that show again the fields of a range of items (222) and the list fields (223).
void registerRedrawCommands();
/// The commands that set the event code for data entry (340 to 348) and queue events for a window (398, 408).
void registerEventCodeCommands();

/// The command events that the shell runs after windows open, close or come to the front: finishing data entry and
/// the upkeep of the active window.
namespace window_change {
constexpr int32_t kFinishEntryCommand = 8000;
constexpr int32_t kActivationUpkeep = 8001;
}  // namespace window_change

/// The class whose method runs in the scope; the scope's library alone when no method runs.
ClassRef runningClass(const ItemScope& scope);

}  // namespace pardo
