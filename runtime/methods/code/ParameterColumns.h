#pragma once

#include <cstdint>

namespace pardo {

/// The columns of the row that holds a line's parameters. Parameter n from 1 on is in column n + 6.
namespace parameter_column {
constexpr int kMain = 1;     ///< Parameter 0, the line's main parameter.
constexpr int kOptions = 2;  ///< Option b (1 to 32) is bit b - 1.
constexpr int kValue = 3;    ///< The item the command works on.
constexpr int kValue2 = 4;   ///< A second item.
constexpr int kNumber = 5;   ///< A number or calculation in place of the first item.
constexpr int kNumber2 = 6;  ///< The same for the second.
constexpr int kComment = 7;  ///< Parameter 1 holds the comment of the line.
constexpr int kFirstOption = 1;
constexpr int kLastOption = 32;

constexpr int ofParameter(int n) {
    return n == 0 ? kMain : n + 6;
}
}  // namespace parameter_column

}  // namespace pardo
