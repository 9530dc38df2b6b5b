#pragma once

#include "runtime/notation/NotationItem.h"
#include "runtime/notation/live/LiveObjects.h"

namespace pardo::paths {

/// Answers a property of an open window: its title, where it lies, its frame and the value that the application
/// keeps with it. False when the property is not one of them, for the next handler.
bool dispatchWindowAttribute(LiveWindow& window, Request request, const CallRecord& call, Value& result);

/// Answers a property of a field of an open window: its name, number, kind of object, where it lies, whether it
/// shows and whether it takes input. False when the property is not one of them.
bool dispatchFieldAttribute(LiveField& field, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
