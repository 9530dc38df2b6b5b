#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/interop/DllRegistry.h"

namespace pardo::interop {

/// The label that the external command of that palette id gives its parameter at the position (request 3, through
/// the design record of message 3); empty when it gives none or no external has the id.
std::string externalParameterLabel(uint32_t id, int position, DllRegistry& registry = dllRegistry());

/// Hands the external command of that palette id the block of its DATA literal, a count and then the bytes, to edit
/// in place (request 5, through the design record of message 4). False when no external has the id.
bool editExternalData(uint32_t id, uint8_t* block, size_t size, DllRegistry& registry = dllRegistry());

}  // namespace pardo::interop
