#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "runtime/library/LibraryClass.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/execution/LinePlan.h"

namespace pardo {

/// A set of command numbers below kLimit, tested in one step.
class CommandSet {
public:
    static constexpr CommandNumber kLimit = 192;

    constexpr CommandSet(std::initializer_list<CommandNumber> commands) {
        for (const CommandNumber c : commands) m_words[c / kWordBits] |= uint64_t{1} << (c % kWordBits);
    }
    constexpr bool contains(CommandNumber c) const {
        return c < kLimit && (m_words[c / kWordBits] >> (c % kWordBits) & 1) != 0;
    }

private:
    static constexpr int kWordBits = 64;
    std::array<uint64_t, kLimit / kWordBits> m_words{};
};

/// The sets of commands that a block scan looks for; block_sets gives the commands of each.
enum class BlockTarget : uint8_t {
    IfBranchEnd,
    EndIf,
    Until,
    EndWhile,
    EndFor,
    CaseOrEnd,
    EndSwitch,
    Default,
};
constexpr int kBlockTargets = 8;

namespace block_sets {
using namespace command;
/// A scan goes one level deeper at an opener and one level up at a closer; the other sets are what it looks for.
inline constexpr CommandSet blockOpeners{kIf,       kIfFlagFalse, kIfCalculation,  kIfCanceled,
                                         kRepeat,   kWhile,       kWhileFlagFalse, kWhileCalculation,
                                         kForRange, kForList,     kSwitch};
inline constexpr CommandSet blockClosers{kEndIf,      kUntil,    kUntilFlagFalse, kUntilCalculation,
                                         kUntilBreak, kEndWhile, kEndFor,         kEndSwitch};
inline constexpr CommandSet ifBranchEnds{kElseIf, kElseIfFlagFalse, kElseIfCalculation, kElse, kEndIf};
inline constexpr CommandSet endIfSet{kEndIf};
inline constexpr CommandSet untilSet{kUntil, kUntilFlagFalse, kUntilCalculation, kUntilBreak};
inline constexpr CommandSet endWhileSet{kEndWhile};
inline constexpr CommandSet endForSet{kEndFor};
inline constexpr CommandSet caseOrEndSet{kCase, kEndSwitch};
inline constexpr CommandSet endSwitchSet{kEndSwitch};
inline constexpr CommandSet defaultSet{kDefault};

/// In the order of BlockTarget.
inline constexpr const CommandSet* kTargets[kBlockTargets] = {&ifBranchEnds, &endIfSet,     &untilSet,     &endWhileSet,
                                                              &endForSet,    &caseOrEndSet, &endSwitchSet, &defaultSet};
constexpr const CommandSet& of(BlockTarget target) {
    return *kTargets[static_cast<size_t>(target)];
}
}  // namespace block_sets

/// A method decoded once to run: its code, each line decoded with its offset, and the answers of block scans, which
/// depend only on the line and the target. Instances of one method share it through the cache; a change of the
/// method in its library discards it, and the instances that run it load again.
class LoadedMethod {
public:
    static constexpr int kNotFound = -1;

    explicit LoadedMethod(MethodCode code);
    LoadedMethod(const LoadedMethod&) = delete;
    LoadedMethod& operator=(const LoadedMethod&) = delete;

    const MethodCode& code() const { return m_code; }
    /// Whether a line runs past the end of the code; the lines before it are the method's lines.
    bool damaged() const { return m_damaged; }
    int lineCount() const { return static_cast<int>(m_lines.size()); }
    /// Line n, from 1.
    MethodLine& line(int number) { return *m_lines[static_cast<size_t>(number - 1)]; }
    CommandNumber command(int number) const { return m_commands[static_cast<size_t>(number - 1)]; }
    /// What line n keeps to run fast.
    LinePlan& plan(int number) { return m_plans[static_cast<size_t>(number - 1)]; }
    /// The offset of line n; for the line after the last, the end of the code.
    uint32_t offset(int number) const { return m_offsets[static_cast<size_t>(number - 1)]; }
    /// The line at an offset, or 0.
    int lineAt(uint32_t offset) const;

    /// The line of the first command after line `from`, at its block level, that is in the target set, or
    /// kNotFound. A line's answer is kept: it depends only on the line and the target.
    int findBlockCommand(int from, BlockTarget target);

    bool discarded() const { return m_discarded; }
    void discard() { m_discarded = true; }

private:
    int scan(int from, BlockTarget target) const;

    MethodCode m_code;
    bool m_damaged = false;
    std::vector<std::unique_ptr<MethodLine>> m_lines;
    std::vector<CommandNumber> m_commands;
    std::vector<LinePlan> m_plans;
    std::vector<uint32_t> m_offsets;
    std::array<std::vector<int16_t>, kBlockTargets> m_found;
    bool m_discarded = false;
};

// The method cache: the loaded methods by library, class and method number. A method is read from its class's method
// list the first time it is asked for with `create`. An instance shares the method it was given; a discarded method
// leaves the cache at once and is freed when its last instance lets it go.

/// The cached method, or with `create` one read now; null when the class has no such method, or without `create`
/// when none is cached.
std::shared_ptr<LoadedMethod> acquireLoadedMethod(Library& library, ClassNumber number, int method, bool create);
/// The method is read again the next time it is asked for; the instances that run it read it again before their
/// next line.
void discardLoadedMethod(const Library& library, ClassNumber number, int method);
/// The same for every method of a library: the library changed or closes.
void discardLoadedMethodsOf(const Library& library);
/// The same for every method of one class of a library.
void discardLoadedMethodsOf(const Library& library, ClassNumber number);
/// Empties the cache.
void discardAllLoadedMethods();

}  // namespace pardo
