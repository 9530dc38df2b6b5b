/*
 * Gathers bytes with poll and read, and returns fewer than asked when the stream ends, fails or
 * stays silent.
 */
#include "tests/support/Streams.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace test {

std::string receive(int descriptor, size_t length) {
    // Limits each wait, not the whole call.
    constexpr std::chrono::milliseconds kQuiet{20'000};
    std::string bytes;
    pollfd waiting{.fd = descriptor, .events = POLLIN, .revents = 0};
    while (bytes.size() < length && ::poll(&waiting, 1, static_cast<int>(kQuiet.count())) > 0) {
        char piece[256];
        // Bytes beyond the length stay unread for the next call.
        const ssize_t count = ::read(descriptor, piece, std::min(sizeof piece, length - bytes.size()));
        if (count <= 0) break;
        bytes.append(piece, static_cast<size_t>(count));
    }
    return bytes;
}

}  // namespace test
