#include "tests/support/VirtualDisplay.h"

#include <charconv>

namespace test {

VirtualDisplay::VirtualDisplay() {
    // The server picks a free display number itself and writes it on its output once it is ready.
    auto server = std::make_unique<Subprocess>(
        Command{{"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, {}});
    const auto number = [&]() -> std::optional<int> {
        const std::string output = server->output();
        if (output.empty() || output.back() != '\n') return std::nullopt;
        int display = -1;
        std::from_chars(output.data(), output.data() + output.size(), display);
        return display >= 0 ? std::optional(display) : std::nullopt;
    };
    if (!eventually([&] { return number().has_value() || !server->isRunning(); }) || !number()) return;
    m_name = ":" + std::to_string(*number());
    m_server = std::move(server);
}

}  // namespace test
