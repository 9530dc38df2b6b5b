#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace platform {

/// Throws the error that the last system call left, as std::system_error; `what` names the file or the attempt.
[[noreturn]] inline void throwLastError(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

/// Repeats a system call for as long as signals interrupt it.
template <class Call>
auto retryInterrupted(Call call) {
    auto result = call();
    while (result == -1 && errno == EINTR) result = call();
    return result;
}

/// Owns a file descriptor and closes it.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int number) : m_number(number) {}
    Descriptor(Descriptor&& other) noexcept : m_number(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~Descriptor() { reset(); }

    explicit operator bool() const { return m_number != kNone; }
    int get() const { return m_number; }
    int release() { return std::exchange(m_number, kNone); }
    void reset(int number = kNone) {
        if (m_number != kNone) ::close(m_number);
        m_number = number;
    }

private:
    static constexpr int kNone = -1;
    int m_number = kNone;
};

}  // namespace platform
