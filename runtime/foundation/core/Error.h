#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pardo {

/// The runtime's error numbers. From 100 on, a number is also that of the resource text with its message.
/// Applications see these numbers, so they never change. Keep the list in numerical order.
enum class ErrorCode : int16_t {
    RowBeyondMaximum = -4,
    None = 0,
    Refused = 1,  ///< Out of range, not a valid form, or not possible for this object.
    UserBreak = 3,
    EndOfRecords = 22,
    UnexpectedText = 806,
    OutOfMemory = 1109,
    ValueTooLarge = 1150,
    FileNotFound = 1201,
    AccessDenied = 1203,
    ShortRead = 1207,
    FileError = 1216,
    ListStorage = 8132,
    ListFull = 8187,
};

/// Numbers below 100 are outcomes that callers handle; the others have a message for the user.
constexpr bool hasMessage(ErrorCode code) {
    constexpr int16_t kFirstMessage = 100;
    return static_cast<int16_t>(code) >= kFirstMessage;
}

/// Ends the running command. The main loop catches it, shows the message and carries on; it treats std::bad_alloc
/// as ErrorCode::OutOfMemory. what() is the message, in the runtime's character set.
class FatalError : public std::runtime_error {
public:
    /// `detail` takes the place of the "$" in the message.
    explicit FatalError(ErrorCode code, std::string_view detail = {});

    ErrorCode code() const { return m_code; }

private:
    ErrorCode m_code;
};

[[noreturn]] void fatalError(ErrorCode code, std::string_view detail = {});
[[noreturn]] void outOfMemory();

/// Raises an error that has a message as a FatalError and lets the others pass.
inline void raiseIfSerious(ErrorCode code) {
    if (hasMessage(code)) fatalError(code);
}

}  // namespace pardo
