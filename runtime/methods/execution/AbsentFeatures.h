#pragma once

namespace pardo {

/// Features that this runtime does not provide answer as being off where a method asks for them.
/// sys(113): the first of them.
constexpr bool absentFeatureAvailable() {
    return false;
}
/// sys(114): the second.
constexpr bool absentFeatureAvailable2() {
    return false;
}

/// Commands 125 to 136, 138, 139 and 148 to 150: accepted, and they report failure through the flag.
void registerAbsentCommands();

}  // namespace pardo
