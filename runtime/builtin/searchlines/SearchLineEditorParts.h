#pragma once

// What the files of the search-line editor share: its menus and the buttons that insert operators.

#include <cstdint>
#include <string>
#include <string_view>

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

/// The operators of the operator menu, inserted by its commands in order.
constexpr uint8_t kMenuOperators[] = {21, 15, 24, 23, 22, 16, 1, 3, 2, 4, 25, 26, 27, 28, 29};

/// How an operator or function is written in a calculation; a function with its opening parenthesis.
std::string operatorText(uint8_t code);
/// A button or menu item shows "&" as the mark of its key; a doubled one stands for itself.
std::string buttonText(std::string_view text);

}  // namespace pardo::search_line_parts
