#pragma once

#include <memory>

#include "runtime/datafiles/client/ClassDescriptor.h"

/// The two classes that every scope has. Most of their field names come from resource texts.
namespace pardo {

/// The "#" variables.
std::unique_ptr<ClassDescriptor> makeSystemClass();

/// Field n is constant n.
std::unique_ptr<ClassDescriptor> makeConstantsClass();

}  // namespace pardo
