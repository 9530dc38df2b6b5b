#pragma once

/// The virtual keys that the dialog tests type.
namespace pardo::dialog_keys {
constexpr int kTab = 0x09;
constexpr int kReturn = 0x0D;
constexpr int kEscape = 0x1B;
constexpr int kSpace = 0x20;
constexpr int kRight = 0x27;
}  // namespace pardo::dialog_keys
