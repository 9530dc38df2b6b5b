#pragma once

#include <cstdint>
#include <vector>

#include "runtime/methods/code/LineFormat.h"

/// The blocks of a method (conditions, loops, switches, reversible blocks) are not stored: these read them from the
/// command numbers alone, to indent lines and to report the first misplaced block command.
namespace pardo {

namespace indentation {
constexpr int kMaxLevel = 10;
}

/// What carries from one line to the next while a method is indented.
struct IndentationState {
    int level = 0;           ///< The level of the next line.
    bool firstCase = false;  ///< A Switch was seen and its first Case not yet.
    bool caseSeen = false;   ///< A Case of the open Switch was seen.
};

/// The level of a line of this command, which also sets the state up for the next line.
int lineIndentation(CommandNumber command, IndentationState& state);

/// Checks the block commands of a method line by line. Answers 0, or the number of the message that says what is
/// misplaced (2954 to 2974).
class NestingCheck {
public:
    int16_t checkBlockNesting(CommandNumber command);
    /// After the last line: a block that is still open, unless a misplaced closer was reported.
    int16_t finish() const;
    void reset() { *this = NestingCheck(); }

private:
    CommandNumber top() const { return m_open.empty() ? 0 : m_open.back(); }
    bool isOpen(CommandNumber command) const;
    /// Closes the innermost block when it is one of these; else reports `misplaced` and silences the final report.
    int closeBlock(std::initializer_list<CommandNumber> openers, int misplaced);
    int checkBlockCommand(CommandNumber command);

    std::vector<CommandNumber> m_open;
    bool m_realLine = false;
    bool m_error = false;
};

}  // namespace pardo
