#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pardo {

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

/// Registers the window commands of methods with the command table: opening, closing and testing windows (184,
/// 1822, 1823, 185, 186, 12, 15, 249), redrawing fields (220, 221), the state flags of fields (246, 247, 286, 287,
/// 297, 298), the window's title (296) and its control method (86, 88). Calling it again changes nothing.
void registerWindowCommands();

}  // namespace pardo
