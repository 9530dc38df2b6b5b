#pragma once

// Between Qt's key numbers and the runtime's virtual key codes, for the sources of this folder only.

#include <cstdint>

namespace platform::desktop {

/// The virtual key of a Qt key; 0 for a key that has none.
uint16_t virtualKeyOf(int qtKey, bool control);
/// The Qt key of a virtual key; 0 for none.
int qtKeyOf(uint16_t virtualKey);

}  // namespace platform::desktop
