#include "runtime/methods/execution/LoadedMethod.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/scope/MethodList.h"

namespace pardo {

namespace {

constexpr int16_t kUnscanned = -2;

/// Only these commands take part in a block scan.
bool isBlockCommand(CommandNumber c) {
    using namespace command;
    return (c >= kUntilBreak && c <= kIfCanceled) || (c >= kForRange && c <= kEndSwitch);
}

using MethodKey = std::tuple<const Library*, ClassNumber, int>;

using MethodCache = std::map<MethodKey, std::shared_ptr<LoadedMethod>>;

MethodCache& methodCache() {
    static MethodCache methods;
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

int LoadedMethod::findBlockCommand(int from, BlockTarget target) {
    int16_t& known = m_found[static_cast<size_t>(target)][static_cast<size_t>(from)];
    if (known == kUnscanned) known = static_cast<int16_t>(scan(from, target));
    return known;
}

int LoadedMethod::scan(int from, BlockTarget target) const {
    const CommandSet& wanted = block_sets::of(target);
    int level = 0;
    for (int n = from + 1; n <= lineCount(); ++n) {
        const CommandNumber c = command(n);
        if (!isBlockCommand(c)) continue;
        if (level == 0 && wanted.contains(c)) return n;
        if (block_sets::blockOpeners.contains(c)) {
            ++level;
        } else if (block_sets::blockClosers.contains(c) && level > 0) {
            --level;
        }
    }
    return kNotFound;
}

namespace {

/// Takes a method out of the cache; its instances keep it until they read it again.
void freeLoadedMethod(MethodCache::iterator entry) {
    entry->second->discard();
    methodCache().erase(entry);
}

}  // namespace

std::shared_ptr<LoadedMethod> acquireLoadedMethod(Library& library, ClassNumber number, int method, bool create) {
    const MethodKey key{&library, number, method};
    auto& methods = methodCache();
    if (const auto found = methods.find(key); found != methods.end()) return found->second;
    if (!create) return nullptr;
    MethodList list(library, number);
    if (method < 0 || method >= list.rowCount()) return nullptr;
    MethodCode code;
    list.selectRow(method);
    list.readRowCode(code, true);
    auto loaded = std::make_shared<LoadedMethod>(std::move(code));
    methods[key] = loaded;
    return loaded;
}

void discardLoadedMethod(const Library& library, ClassNumber number, int method) {
    if (const auto found = methodCache().find({&library, number, method}); found != methodCache().end())
        freeLoadedMethod(found);
}

void discardLoadedMethodsOf(const Library& library) {
    auto& methods = methodCache();
    for (auto at = methods.begin(); at != methods.end();) {
        const auto entry = at++;
        if (std::get<0>(entry->first) == &library) freeLoadedMethod(entry);
    }
}

void discardLoadedMethodsOf(const Library& library, ClassNumber number) {
    auto& methods = methodCache();
    const auto end = methods.upper_bound({&library, number, std::numeric_limits<int>::max()});
    for (auto at = methods.lower_bound({&library, number, std::numeric_limits<int>::min()}); at != end;)
        freeLoadedMethod(at++);
}

void discardAllLoadedMethods() {
    auto& methods = methodCache();
    while (!methods.empty()) freeLoadedMethod(methods.begin());
}

}  // namespace pardo
