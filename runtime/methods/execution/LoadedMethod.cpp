#include "runtime/methods/execution/LoadedMethod.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <tuple>

#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/scope/MethodList.h"

namespace pardo {

namespace {

using namespace command;

constexpr int16_t kUnscanned = -2;

bool inAny(CommandNumber c, std::initializer_list<CommandNumber> set) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

/// Only these commands take part in a block scan.
bool isBlockCommand(CommandNumber c) {
    return (c >= kUntilBreak && c <= kIfCanceled) || (c >= kForRange && c <= kEndSwitch);
}

bool opensBlock(CommandNumber c) {
    return inAny(c, {kIf, kIfFlagFalse, kIfCalculation, kIfCanceled, kRepeat, kWhile, kWhileFlagFalse,
                     kWhileCalculation, kForRange, kForList, kSwitch});
}

bool closesBlock(CommandNumber c) {
    return inAny(c, {kEndIf, kUntil, kUntilFlagFalse, kUntilCalculation, kUntilBreak, kEndWhile, kEndFor, kEndSwitch});
}

bool inTarget(CommandNumber c, BlockTarget target) {
    switch (target) {
        case BlockTarget::IfBranchEnd: return inAny(c, {kElseIf, kElseIfFlagFalse, kElseIfCalculation, kElse, kEndIf});
        case BlockTarget::EndIf: return c == kEndIf;
        case BlockTarget::Until: return inAny(c, {kUntil, kUntilFlagFalse, kUntilCalculation, kUntilBreak});
        case BlockTarget::EndWhile: return c == kEndWhile;
        case BlockTarget::EndFor: return c == kEndFor;
        case BlockTarget::CaseOrEnd: return c == kCase || c == kEndSwitch;
        case BlockTarget::EndSwitch: return c == kEndSwitch;
        case BlockTarget::Default: return c == kDefault;
    }
    return false;
}

using MethodKey = std::tuple<const Library*, ClassNumber, int>;

std::map<MethodKey, std::shared_ptr<LoadedMethod>>& cache() {
    static std::map<MethodKey, std::shared_ptr<LoadedMethod>> methods;
    return methods;
}

}  // namespace

LoadedMethod::LoadedMethod(MethodCode code) : m_code(std::move(code)) {
    LineWalker walker(m_code.codeBytes());
    while (walker.next()) {
        m_offsets.push_back(static_cast<uint32_t>(walker.offset()));
        m_commands.push_back(walker.line().command);
        m_lines.push_back(std::make_unique<MethodLine>(m_code.code(), walker.offset()));
    }
    m_damaged = walker.isDamaged();
    m_offsets.push_back(static_cast<uint32_t>(m_code.codeLength()));
    m_plans.resize(m_lines.size());
    for (auto& found : m_found) found.assign(m_lines.size() + 1, kUnscanned);
}

int LoadedMethod::lineAt(uint32_t offset) const {
    const auto at = std::lower_bound(m_offsets.begin(), m_offsets.end(), offset);
    if (at == m_offsets.end() || *at != offset) return 0;
    return static_cast<int>(at - m_offsets.begin()) + 1;
}

int LoadedMethod::findBlockLine(int from, BlockTarget target) {
    int16_t& known = m_found[static_cast<size_t>(target)][static_cast<size_t>(from)];
    if (known == kUnscanned) known = static_cast<int16_t>(scan(from, target));
    return known;
}

int LoadedMethod::scan(int from, BlockTarget target) const {
    int level = 0;
    for (int n = from + 1; n <= lineCount(); ++n) {
        const CommandNumber c = command(n);
        if (!isBlockCommand(c)) continue;
        if (level == 0 && inTarget(c, target)) return n;
        if (opensBlock(c)) {
            ++level;
        } else if (closesBlock(c) && level > 0) {
            --level;
        }
    }
    return kNotFound;
}

namespace loaded_methods {

std::shared_ptr<LoadedMethod> find(Library& library, ClassNumber number, int method) {
    const MethodKey key{&library, number, method};
    auto& methods = cache();
    if (const auto found = methods.find(key); found != methods.end() && !found->second->discarded()) {
        return found->second;
    }
    MethodList list(library, number);
    if (method < 0 || method >= list.rowCount()) return nullptr;
    MethodCode code;
    list.selectRow(method);
    list.readRowCode(code, true);
    auto loaded = std::make_shared<LoadedMethod>(std::move(code));
    methods[key] = loaded;
    return loaded;
}

void forgetLibrary(const Library& library) {
    auto& methods = cache();
    for (auto at = methods.begin(); at != methods.end();) {
        if (std::get<0>(at->first) == &library) {
            at->second->discard();
            at = methods.erase(at);
        } else {
            ++at;
        }
    }
}

void clear() {
    for (auto& [key, method] : cache()) method->discard();
    cache().clear();
}

}  // namespace loaded_methods

}  // namespace pardo
