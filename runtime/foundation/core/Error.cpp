/*
 * Raises the runtime's errors as FatalError exceptions, whose message is put together from the
 * resource texts before the exception is thrown.
 */
#include "runtime/foundation/core/Error.h"

#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kUnknownError{1151};

std::string messageOf(ErrorCode code, std::string_view detail) {
    const int number = static_cast<int>(code);
    // A code without a text of its own yields the unknown-error message with its number filled in;
    // the detail is dropped.
    if (resourceText(TextId{number}).empty()) return std::string(fillText(kUnknownError, std::to_string(number)));
    return std::string(fillText(TextId{number}, detail));
}

}  // namespace

FatalError::FatalError(ErrorCode code, std::string_view detail)
    : std::runtime_error(messageOf(code, detail)), m_code(code) {}

void fatalError(ErrorCode code, std::string_view detail) {
    throw FatalError(code, detail);
}

void outOfMemory() {
    fatalError(ErrorCode::OutOfMemory);
}

}  // namespace pardo
