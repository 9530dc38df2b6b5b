#pragma once

#include <string>

namespace test {

/// "code: message" of the KesException or KesSystemException that `action` throws, without the closing line feed.
template <typename Exception, typename Action>
std::string thrown(Action action) {
    try {
        action();
    } catch (const Exception& exception) {
        const std::string message = exception.what();
        return std::to_string(exception.code()) + ": " + message.substr(0, message.rfind('\n'));
    }
    return "nothing was thrown";
}

}  // namespace test
