#pragma once

#include <cstdint>

#include "runtime/library/LibraryClass.h"

namespace pardo {

/// The listing of a class by its kind on the current destination (the library window's print button and class
/// command 444): 0 when it was printed, 101 when it was cancelled or its failure shown, 233 for a kind that has no
/// listing.
int16_t printClassListing(const ClassRef& ref);

}  // namespace pardo
