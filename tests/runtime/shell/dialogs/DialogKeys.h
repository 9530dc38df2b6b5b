#pragma once

#include "runtime/foundation/system/Desktop.h"

/// The virtual keys that the dialog tests type.
namespace pardo::dialog_keys {
constexpr int kTab = static_cast<int>(VirtualKey::Tab);
constexpr int kReturn = static_cast<int>(VirtualKey::Enter);
constexpr int kEscape = static_cast<int>(VirtualKey::Escape);
constexpr int kRight = static_cast<int>(VirtualKey::Right);
constexpr int kSpace = 0x20;
}  // namespace pardo::dialog_keys
