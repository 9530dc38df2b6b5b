#pragma once

namespace pardo {

/// Fills the current list, if there is one, with the groups of variables and fields that take 100 bytes or more: the
/// group's name, the size of its values and the size of its definitions.
void listVariableMemory();

}  // namespace pardo
