/*
 * Keeps the command flag in the execution state and sorts error codes into those that only clear
 * the flag and those that also go back to the method. Undo functions are handed to the method
 * instance behind the line's scope and run later, so whatever they capture must still be usable by
 * then.
 */
#include "runtime/datafiles/commands/CommandFrame.h"

#include <algorithm>
#include <utility>

#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"

namespace pardo::record_command {
namespace {

constexpr int16_t kFirstReportedError = 100;
constexpr char kListSeparator = ',';

}  // namespace

Wait lockWait() {
    return lockWaitOn() ? Wait::Yes : Wait::No;
}

StepOptions stepOptions() {
    return {.wait = lockWait()};
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // For " a b " first is 1 and the last non-space is 3, which gives 3 characters, "a b". Only
    // spaces are removed, not tabs.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The names are views into text, which must outlive them. "a, ,b" gives "a" and "b".
std::vector<std::string_view> namesOf(std::string_view text) {
    std::vector<std::string_view> names;
    for (size_t start = 0; start <= text.size();) {
        // Without a further separator, end becomes the text's size; start then moves past it and
        // the loop stops.
        const size_t end = std::min(text.find(kListSeparator, start), text.size());
        if (const std::string_view name = trimmed(text.substr(start, end - start)); !name.empty())
            names.push_back(name);
        start = end + 1;
    }
    return names;
}

void setFlag(bool on) {
    execution().commandFlag = on;
}

bool flag() {
    return execution().commandFlag;
}

// 0 sets the flag and returns 0. 50 clears the flag and returns 0, while 3 and 1109 clear it and
// are returned.
int16_t listCommandResult(int16_t error) {
    setFlag(error == 0);
    const bool reported =
        error == kUserBreak || (error >= kFirstReportedError && error != static_cast<int16_t>(ErrorCode::ListFull));
    return reported ? error : 0;
}

int16_t dataFileResult(DataFileError error) {
    return static_cast<int16_t>(takeDataFileError(error));
}

namespace {

/// The method instance of the scope. A scope that is no instance never becomes one, and its word is never given to
/// another, so the last such word is kept: lines that run outside a method ask about the same scope on every run.
MethodInstance* instanceOf(const ItemScope& scope) {
    static uintptr_t s_lastWordWithout = 0;
    if (scope.methodWord == s_lastWordWithout) return nullptr;
    MethodInstance* instance = MethodInstance::fromScope(scope);
    if (!instance) s_lastWordWithout = scope.methodWord;
    return instance;
}

}  // namespace

bool runsInMethod(const ItemScope& scope) {
    return instanceOf(scope) != nullptr;
}

bool inReversibleBlock(const ItemScope& scope) {
    const MethodInstance* instance = instanceOf(scope);
    return instance && instance->reversible();
}

// Outside a reversible block the function is dropped, so callers may register without asking
// first.
bool addUndoRecord(const ItemScope& scope, std::function<void()> undo) {
    MethodInstance* instance = instanceOf(scope);
    if (!instance || !instance->reversible()) return false;
    instance->addUndoRecord(std::move(undo));
    return true;
}

// With breaks disabled, no poll takes place.
bool BreakPoll::broken() const {
    return breakEnabled() && pollUserBreak(false, kRecordTicks);
}

}  // namespace pardo::record_command
