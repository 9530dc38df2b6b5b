#pragma once

#include <cstdint>

#include "runtime/shell/commands/CommandServices.h"
#include "runtime/shell/events/CommandEvent.h"

namespace pardo {

/// The run of application commands. Every menu item, toolbar button and request that the runtime makes of itself is
/// a numbered command; one sorted table of number ranges routes each to its operation, and a second gives the state
/// of a menu item before it shows. A command's result is 0 when done, 1 to 99 when quietly not done, and from 100 on
/// the number of the message that is shown for it.
///
/// Commands that name a library take it in their second argument: its place in the order of opening, from 1; 0 is
/// the current library.
class AppCommandDispatcher final : public CommandDispatcher {
public:
    void dispatchAppCommand(MenuCommandEvent& event) override;
    bool commandAvailable(int32_t command) override;

    /// Carries the command out and answers its result, without showing the message of an error.
    int16_t runCommand(const MenuCommandEvent& event);

    /// Fills the three flags; the menu layer disables an item when either of the first two is set. The command
    /// number is the answer, which callers do not use.
    int16_t menuCommandState(int32_t command, bool& disabled, bool& unavailable, bool& checked);
    MenuItemState menuCommandState(int32_t command);

    /// The trace log's option byte, which command 23904 switches: the text export writes comment lines. On at
    /// start; the menu shows its item checked while it is off.
    bool traceLogOption() const { return m_traceLogOption; }
    bool textExportOption() const override { return m_traceLogOption; }
    void switchTraceLogOption();

private:
    bool m_traceLogOption = true;
};

}  // namespace pardo
