#pragma once

#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// The methods that turn a group's members into list lines: $makelist (50), $appendlist (51), $insertlist (52) and
/// the count of members (53).
namespace member_list {
inline constexpr int16_t kMake = 50;
inline constexpr int16_t kAppend = 51;
inline constexpr int16_t kInsert = 52;
inline constexpr int16_t kCount = 53;

constexpr bool isMethod(int16_t code) {
    return code >= kMake && code <= kCount;
}
}  // namespace member_list

/// Runs one of those methods on a group item, which gives its members through its first-member (42) and next-member
/// (47) methods. Each calculation argument is evaluated with the member as the current object. A line that cannot
/// be added ends the walk; the lines added so far stay. `group` null answers as a group without members would: an
/// empty list for 50, 0 for the others.
void memberListOperation(const NotationItem* group, int16_t method, const CallRecord& call, Value& result);

}  // namespace pardo::paths
