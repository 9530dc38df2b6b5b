/*
 * Looks for a free display number, starts an Xvfb server on it and keeps its process in m_server.
 * The name stays empty if no server came up, which callers must check.
 */
#include "VirtualDisplay.h"

#include <filesystem>

namespace test {
namespace {

constexpr int kFirstDisplay = 70;
constexpr int kLastDisplay = 170;

std::filesystem::path socketOf(int display) {
    return "/tmp/.X11-unix/X" + std::to_string(display);
}

std::filesystem::path lockOf(int display) {
    return "/tmp/.X" + std::to_string(display) + "-lock";
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
    // Starts between 70 and 119 by process id, so that tests running side by side seldom try the
    // same number.
    for (int display = kFirstDisplay + ::getpid() % 50; display < kLastDisplay; ++display) {
        if (std::filesystem::exists(lockOf(display)) || std::filesystem::exists(socketOf(display))) continue;
        const std::string name = ":" + std::to_string(display);
        auto server = std::make_unique<Subprocess>(
            Command{{"Xvfb", name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, {}});
        // A server that ends early, perhaps because another took the number, makes the loop try
        // the next.
        if (eventually([&] { return std::filesystem::exists(socketOf(display)) || !server->isRunning(); }) &&
            server->isRunning()) {
            m_name = name;
            m_server = std::move(server);
            return;
        }
    }
}

}  // namespace test
