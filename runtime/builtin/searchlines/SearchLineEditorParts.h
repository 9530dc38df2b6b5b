#pragma once

// What the files of the search-line editor share: its menus and the buttons that insert operators.

#include <cstdint>

namespace pardo::search_line_parts {

/// The menus of the part and the text of each title; an item's text number is its command's plus the offset. The
/// pop-up fields that show the first three are controls of the part, named alike without "Number".
constexpr int32_t kLineMenuNumber = 7200;
constexpr int32_t kSortMenuNumber = 7300;
constexpr int32_t kViewMenuNumber = 7400;
constexpr int32_t kOperatorMenu = 7500;
constexpr int32_t kFormatMenu = 23800;
constexpr int32_t kMenuTextOffset = 16000;

/// The operator that each of buttons 101 to 108 inserts (103 inserts none).
constexpr uint8_t kButtonOperators[] = {20, 14, 0, 21, 10, 11, 13, 12};
/// On a connector line these buttons move its level.
constexpr int32_t kDeeperButton = 105;
constexpr int32_t kShallowerButton = 108;

}  // namespace pardo::search_line_parts
