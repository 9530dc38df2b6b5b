#pragma once

#include <span>

#include "runtime/notation/NotationItem.h"
#include "runtime/notation/live/LiveObjects.h"

namespace pardo::paths {

/// Answers a property of an open window: its title, where it lies, its frame and the value that the application
/// keeps with it; then, for the other properties of the list, what its class holds. False when neither answers,
/// for the next handler.
bool dispatchWindowAttribute(LiveWindow& window, std::span<const int16_t> properties, Request request,
                             const CallRecord& call, Value& result);

/// Answers a property of a field of an open window: its name, number, kind of object, where it lies, whether it
/// shows and whether it takes input; then, for the other properties of the list, what its definition holds. False
/// when neither answers.
bool dispatchFieldAttribute(LiveField& field, std::span<const int16_t> properties, Request request,
                            const CallRecord& call, Value& result);

}  // namespace pardo::paths
