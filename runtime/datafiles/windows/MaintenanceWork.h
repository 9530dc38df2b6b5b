#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/foundation/text/Resources.h"

namespace pardo {

/// The alerts of the two rules of every change from a maintenance window: the data file must take changes, and the
/// window must get the data file's lock.
inline constexpr int32_t kRefusesChangesAlert = 1593;
inline constexpr int32_t kFileInUseAlert = 1278;

/// The working message for the length of a piece of work of the maintenance windows.
class Working {
public:
    explicit Working(TextId text);
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;
    ~Working();
};

/// The working message tells which class the work has reached: the work's text, and the step's text completed with
/// the slot's name.
void setProgressText(TextId work, TextId step, std::string_view slotName);

/// The text with each "$" in turn replaced by one of the values.
std::string filledWith(TextId id, std::initializer_list<std::string_view> values);

/// Application events 42 and 43, around the work of a maintenance window: they tell the application layers that
/// the data file is being maintained, and when that ends.
void maintenanceBegins();
void maintenanceEnds();

/// Whether a notification ends a maintenance window: the mode flag switched off, or the mode left.
constexpr bool endsMaintenanceWindow(int32_t code, int32_t argument) {
    constexpr int32_t kModeChanged = 19;
    constexpr int32_t kModeLeft = 20;
    return (code == kModeChanged && argument == 0) || code == kModeLeft;
}

/// Maintenance that begins and ends with a piece of work.
class MaintenanceSpan {
public:
    MaintenanceSpan() { maintenanceBegins(); }
    ~MaintenanceSpan() { maintenanceEnds(); }
    MaintenanceSpan(const MaintenanceSpan&) = delete;
    MaintenanceSpan& operator=(const MaintenanceSpan&) = delete;
};

}  // namespace pardo
