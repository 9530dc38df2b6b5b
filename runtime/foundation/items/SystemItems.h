#pragma once

#include "runtime/foundation/values/Value.h"

/// The items of the system class that are not stored in its record buffer but computed, or kept in the settings or
/// by the host.
namespace pardo {

/// False for an item that the record buffer keeps itself.
bool getSystemItem(int item, Value& value);

/// Converts the value to `type`, that of the item's column, and stores it. False for an item that the record buffer
/// keeps itself.
bool setSystemItem(int item, const TypeDesc& type, const Value& value);

}  // namespace pardo
