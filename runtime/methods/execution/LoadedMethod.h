#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/library/LibraryClass.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/execution/LinePlan.h"

namespace pardo {

/// The sets of commands that a block scan looks for.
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

    /// The first line after line `from` at its block level whose command is in the target set, or kNotFound.
    int findBlockLine(int from, BlockTarget target);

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

/// The loaded methods by library, class and method number. A method is read from its class's method list the first
/// time it runs.
namespace loaded_methods {
/// Null when the class has no such method.
std::shared_ptr<LoadedMethod> find(Library& library, ClassNumber number, int method);
/// The library's methods are reloaded the next time they run: the library changed or closes.
void forgetLibrary(const Library& library);
void clear();
}  // namespace loaded_methods

}  // namespace pardo
