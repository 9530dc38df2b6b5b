#pragma once

#include <cstdint>

namespace pardo {

/// The outcomes of the operations on methods and their lines. From 100 on a number is also that of its message.
enum class MethodError : int16_t {
    None = 0,
    NothingToDo = 1,
    ResolveFailed = 101,  ///< A class or method name did not resolve; the message is prepared.
    DamagedMethod = 1056,
    OutOfMemory = 1109,
    CodeTooLong = 2864,
    TooManyLines = 24055,
};

}  // namespace pardo
