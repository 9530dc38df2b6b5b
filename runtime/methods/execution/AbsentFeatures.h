#pragma once

#include <cstdint>

namespace pardo {

/// Features that this runtime does not provide keep their entry points, so that every caller keeps its shape; each
/// answers as the feature being off.
namespace absent_feature {
/// The callers compare a level with this and treat anything below it as "not provided".
constexpr int32_t kLevel = 1;
/// The message that the application command dispatcher shows for an absent command.
constexpr int32_t kCommandMessage = 24053;

constexpr bool available() {
    return false;
}
constexpr bool secondAvailable() {
    return false;
}
constexpr int32_t destinationLevel() {
    return kLevel;
}
constexpr int32_t reportLevel() {
    return kLevel;
}
constexpr int32_t commandAvailable() {
    return 1;
}
}  // namespace absent_feature

/// Commands 125 to 136, 138, 139 and 148 to 150: accepted, and they report failure through the flag.
void registerAbsentCommands();

}  // namespace pardo
