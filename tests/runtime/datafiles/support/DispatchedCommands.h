#pragma once

#include <cstdint>
#include <vector>

#include "runtime/shell/events/CommandEvent.h"

namespace test {

/// Keeps the application commands that reach the dispatcher instead of running them.
struct DispatchedCommands : pardo::CommandDispatcher {
    void dispatchAppCommand(pardo::MenuCommandEvent& event) override { commands.push_back(event.command()); }
    std::vector<int32_t> commands;
};

}  // namespace test
