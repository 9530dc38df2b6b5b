#pragma once

#include <cstddef>
#include <string>

namespace test {

/// What arrives on a pipe, socket or terminal until `length` bytes are there or nothing more comes for a long while.
/// A writer's bytes may reach the reading end in more than one piece, the later ones late on a busy machine.
std::string receive(int descriptor, size_t length);

}  // namespace test
