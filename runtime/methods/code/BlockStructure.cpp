/*
 * Follows the block commands of a method line by line, for two separate purposes. lineIndentation
 * works out how far each line is indented and carries the level in a state that the caller keeps.
 * NestingCheck keeps a stack of open blocks and answers with a message number, or 0 when a line
 * fits. Both depend on what came before, so lines must be passed in order; checkBlockNesting takes
 * each line and finish reports a block still open after the last.
 */
#include "runtime/methods/code/BlockStructure.h"

#include "runtime/methods/code/CommandNumbers.h"

#include <algorithm>

namespace pardo {

namespace {

bool isAnyOf(CommandNumber command, std::initializer_list<CommandNumber> commands) {
    return std::ranges::find(commands, command) != commands.end();
}

/// The message numbers are this plus the number of the fault.
constexpr int kFirstNestingMessage = 2950;

namespace fault {
constexpr int kElseIfAfterElse = 5;
constexpr int kSecondElse = 6;
constexpr int kNoIf = 4;
constexpr int kNoRepeat = 7;
constexpr int kOpenRepeat = 8;
constexpr int kOpenIf = 9;
constexpr int kNoWhile = 10;
constexpr int kNoReversible = 11;
constexpr int kOpenWhile = 12;
constexpr int kOpenReversible = 13;
constexpr int kBreakOutsideLoop = 14;
constexpr int kJumpOutsideLoop = 15;
constexpr int kLateDescription = 16;
constexpr int kLateHelp = 17;
constexpr int kNoFor = 18;
constexpr int kOpenFor = 19;
constexpr int kOpenSwitch = 20;
constexpr int kNoSwitchForEnd = 21;
constexpr int kBreakOutsideCase = 22;
constexpr int kNoSwitchForCase = 23;
constexpr int kSwitchWithoutCase = 24;
}  // namespace fault

// Fault 4 becomes message 2954. Fault 0 stays 0, so that callers can tell "no fault" from a
// message.
int16_t messageOf(int fault) {
    return fault == 0 ? 0 : static_cast<int16_t>(kFirstNestingMessage + fault);
}

}  // namespace

// `line` is the level of this line, `next` the level for the one after. From level 0, an If stands
// at 0 and sets 1, its Else stands at 0 and leaves 1, and the end of the If returns both to 0.
int lineIndentation(CommandNumber command, IndentationState& state) {
    const int level = state.level;
    int line = level;
    int next = level;
    if (isAnyOf(command, {command::kBeginReversible, command::kIf, command::kIfFlagFalse, command::kIfCalculation,
                          command::kRepeat, command::kWhile, command::kWhileFlagFalse, command::kWhileCalculation,
                          command::kIfCanceled, command::kForRange, command::kForList, command::kBeginPrintJob})) {
        next = level + 1;
    } else if (isAnyOf(command, {command::kEndReversible, command::kUntilBreak, command::kEndIf, command::kUntil,
                                 command::kUntilFlagFalse, command::kUntilCalculation, command::kEndWhile,
                                 command::kEndFor, command::kEndPrintJob})) {
        line = next = level - 1;
    } else if (isAnyOf(command,
                       {command::kElseIf, command::kElseIfFlagFalse, command::kElseIfCalculation, command::kElse})) {
        // Only the line itself steps back; `next` keeps the level, so the branch below is indented
        // like the one above.
        line = level - 1;
    } else if (command == command::kSwitch) {
        next = level + 1;
        state.firstCase = true;
        state.caseSeen = false;
    } else if (command == command::kCase || command == command::kDefault) {
        // The first case steps in from the switch, later ones step back to line up with it. From
        // level 0 the switch stands at 0, each case at 1 and the lines under a case at 2.
        if (state.firstCase) {
            next = level + 1;
            state.firstCase = false;
        } else {
            line = level - 1;
        }
        state.caseSeen = true;
    } else if (command == command::kEndSwitch) {
        // A switch with a case has stepped in twice, one without only once, so the end must step
        // back by the same amount to line up with its switch.
        const int depth = state.caseSeen ? 2 : 1;
        line = next = level - depth;
        state.caseSeen = false;
        state.firstCase = false;
    } else {
        return line;
    }
    // A closing command at level 0 would give -1; clamping keeps surplus closers and very deep
    // nesting within the range.
    state.level = std::clamp(next, 0, indentation::kMaxLevel);
    return std::clamp(line, 0, indentation::kMaxLevel);
}

// Searches the whole stack, not just the innermost block, so a loop break inside an If inside a
// loop is accepted.
bool NestingCheck::isOpen(CommandNumber command) const {
    return std::ranges::find(m_open, command) != m_open.end();
}

// Only the innermost block can be closed. On a mismatch the stack stays as it was, and the error
// mark later keeps finish from adding a message about an open block.
int NestingCheck::closeBlock(std::initializer_list<CommandNumber> openers, int misplaced) {
    if (isAnyOf(top(), openers)) {
        m_open.pop_back();
        return 0;
    }
    m_error = true;
    return misplaced;
}

int NestingCheck::checkBlockCommand(CommandNumber command) {
    using namespace fault;
    switch (command) {
        case command::kBeginReversible: m_open.push_back(command::kBeginReversible); return 0;
        case command::kEndReversible: return closeBlock({command::kBeginReversible}, kNoReversible);
        // The variants of an opener are pushed as one command, so closers and searches need to
        // compare with that one only. The While and For variants are treated likewise.
        case command::kIf:
        case command::kIfFlagFalse:
        case command::kIfCalculation:
        case command::kIfCanceled: m_open.push_back(command::kIf); return 0;
        case command::kElseIf:
        case command::kElseIfFlagFalse:
        case command::kElseIfCalculation:
        case command::kElse: {
            if (top() == command::kElse) return command == command::kElse ? kSecondElse : kElseIfAfterElse;
            if (top() != command::kIf && top() != command::kElseIf) return kNoIf;
            // The branch replaces the entry on top instead of adding one, so a single end closes
            // the whole chain, and the entry still tells whether an Else has been met.
            m_open.back() = command == command::kElse ? command::kElse : command::kElseIf;
            return 0;
        }
        case command::kEndIf: return closeBlock({command::kIf, command::kElseIf, command::kElse}, kNoIf);
        case command::kRepeat: m_open.push_back(command::kRepeat); return 0;
        case command::kUntilBreak:
        case command::kUntil:
        case command::kUntilFlagFalse:
        case command::kUntilCalculation: return closeBlock({command::kRepeat}, kNoRepeat);
        case command::kWhile:
        case command::kWhileFlagFalse:
        case command::kWhileCalculation: m_open.push_back(command::kWhile); return 0;
        case command::kEndWhile: return closeBlock({command::kWhile}, kNoWhile);
        case command::kBreakLoop:
        case command::kJumpToStart:
            if (isOpen(command::kRepeat) || isOpen(command::kWhile) || isOpen(command::kForRange)) return 0;
            return command == command::kBreakLoop ? kBreakOutsideLoop : kJumpOutsideLoop;
        case command::kDescription: return m_realLine ? kLateDescription : 0;
        case command::kHelpHeading: return m_realLine ? kLateHelp : 0;
        case command::kForRange:
        case command::kForList: m_open.push_back(command::kForRange); return 0;
        case command::kEndFor: return closeBlock({command::kForRange}, kNoFor);
        case command::kSwitch: m_open.push_back(command::kSwitch); return 0;
        case command::kCase:
        case command::kDefault:
            if (top() != command::kSwitch && top() != command::kCase) {
                m_error = true;
                return kNoSwitchForCase;
            }
            // Turning the switch entry into a case entry records that a case was seen; the end of
            // the switch accepts only such an entry.
            m_open.back() = command::kCase;
            return 0;
        case command::kEndSwitch:
            if (top() == command::kCase) {
                m_open.pop_back();
                return 0;
            }
            m_error = true;
            // A bare switch on top gives message 2977 for the missing case, anything else 2974 for
            // an end without a switch.
            return top() == command::kSwitch ? kSwitchWithoutCase : kNoSwitchForEnd;
        case command::kBreakSwitch: return isOpen(command::kCase) ? 0 : kBreakOutsideCase;
        default: return 0;
    }
}

int16_t NestingCheck::checkBlockNesting(CommandNumber command) {
    // Must run before the line is counted below, because a description or help heading is judged
    // by the lines before it. Those two and comments do not count as real lines, so they may
    // precede one another freely.
    const int fault = checkBlockCommand(command);
    if (command != command::kDescription && command != command::kComment && command != command::kHelpHeading)
        m_realLine = true;
    return messageOf(fault);
}

int16_t NestingCheck::finish() const {
    using namespace fault;
    // After a misplaced closer or case the stack no longer matches the method reliably, so no
    // further message is given.
    if (m_error || m_open.empty()) return 0;
    // Only the innermost open block is named: an If with a Repeat inside, both left open, gives
    // 2958 for the Repeat. The default takes the entries of an If chain.
    switch (top()) {
        case command::kBeginReversible: return messageOf(kOpenReversible);
        case command::kRepeat: return messageOf(kOpenRepeat);
        case command::kWhile: return messageOf(kOpenWhile);
        case command::kForRange: return messageOf(kOpenFor);
        case command::kSwitch:
        case command::kCase: return messageOf(kOpenSwitch);
        default: return messageOf(kOpenIf);
    }
}

}  // namespace pardo
