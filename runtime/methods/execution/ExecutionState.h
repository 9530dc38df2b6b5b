#pragma once

#include <array>

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/foundation/items/ItemScope.h"

namespace pardo {

/// What a command handler, the line loop and a method instance's execution give back. Numbers from
/// kFirstErrorNumber on are runtime error numbers.
namespace result_code {
constexpr int16_t kGoOn = 0;
constexpr int16_t kDebuggerHolds = 1;
constexpr int16_t kUserBreak = 3;
constexpr int16_t kMethodEnded = 11;
constexpr int16_t kQuitAll = 12;
constexpr int16_t kInstanceDeleted = 14;
constexpr int16_t kHandlerContinue = 15;
constexpr int16_t kHandlerReport = 16;
constexpr int16_t kHandlerRetry = 17;
constexpr int16_t kErrorRaised = 18;
constexpr int16_t kLineError = 99;
constexpr int16_t kFirstErrorNumber = 100;

constexpr bool isErrorNumber(int32_t result) {
    return result >= kFirstErrorNumber;
}
}  // namespace result_code

/// The process-wide state of method execution, shared by every command of every subsystem.
struct ExecutionState {
    /// The scope of the line being executed.
    ItemScope currentCommandScope;
    /// Set by setRuntimeError(); the loop stops with kLineError after the handler that raised it.
    int32_t raisedError = 0;
    /// Counts executed commands since the last error; while it is above 0 the error items read as none.
    int32_t commandsSinceError = 0;
    /// The method language's flag, set by commands and tested by the conditional commands.
    bool commandFlag = false;
    /// A user break quits all methods; when clear it only leaves breakPending set.
    bool breakCancels = false;
    bool breakPending = false;
    /// Switched by commands 98 and 99: the record commands skip their checks.
    bool recordChecksOff = false;
    /// Switched by commands 288 and 289: window instances ignore keyboard shortcuts.
    bool keyboardShortcutsOff = false;
    /// sys(3000) and sys(3001): every executed line is written to the sequence log.
    bool sequenceLogOn = false;
    /// A value was stored through an object column that leads nowhere: the assignment was not completed.
    bool assignmentFailed = false;
    /// sys(4000) and sys(4001): calls of externals are traced.
    bool externalCallDebugging = false;
    /// The output's four option bytes: a port command sets the first from its flag; the other three are the
    /// preferences that methods read and set by notation.
    std::array<bool, 4> outputOptionBytes{};
};

ExecutionState& execution();

/// A command that must leave a pending error readable takes its own count back first.
inline void takeBackCommandCount() {
    --execution().commandsSinceError;
}

/// The runtime error that was raised last: its number and its text.
struct RuntimeError {
    int32_t number = 0;
    std::string text;
};

/// Raises a runtime error: the error items show it and the running line stops with it. An empty text takes the
/// error's standard message.
void setRuntimeError(int32_t number, std::string_view text = {});
const RuntimeError& currentRuntimeError();
/// What the error items of the current library read now: 0 and no text once a counted command has run since the
/// error, and what a method put into them.
void getRuntimeError(int32_t& number, std::string& text);
/// Runtime error numbers from this on carry the number of a message of the runtime's own.
constexpr int32_t kStandardErrorBase = 100000;

/// Whether the error items read as "no error" now: a counted command has run since the error.
bool errorItemsExpired();
/// The error items were assigned: what they hold stays readable.
void keepErrorItems();

}  // namespace pardo
