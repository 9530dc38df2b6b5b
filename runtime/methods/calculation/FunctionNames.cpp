/*
 * Builds, on first use, a table of function names from the resource lists and answers lookups in
 * both directions from it. The table holds the names by code, a map from the exact upper-case name
 * to the stored code, and the stored codes in list order for the partial search. Code 91 is kept
 * under its own index but given out as 100, and a name asked for by 100 comes from index 91.
 */
#include "runtime/methods/calculation/FunctionNames.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

/// Each resource list names the functions from its first code on, one name for each code, separated by "+".
struct FunctionList {
    uint8_t firstCode;
    std::array<TextId, 2> texts;  ///< read one after the other; a second of 0 is none
};

constexpr FunctionList kLists[] = {
    {15, {TextId{705}, TextId{0}}},
    {33, {TextId{706}, TextId{0}}},
    {58, {TextId{715}, TextId{790}}},
    {102, {TextId{791}, TextId{0}}},
};
constexpr uint8_t kNeverStored = 91;
constexpr size_t kCodeCount = 256;

struct Rule {
    uint8_t code;
    FunctionRules rules;
};

// These count separators, not arguments: one separator allows two arguments.
constexpr FunctionRules kOne{1, false};
constexpr FunctionRules kTwo{2, false};
constexpr FunctionRules kFive{5, false};
constexpr FunctionRules kAny{0, true};

constexpr Rule kRules[] = {
    {18, kOne}, {20, kOne}, {30, kOne},  {32, kOne},  {34, kOne},  {35, kOne},  {37, kOne},  {41, kOne},
    {44, kOne}, {67, kOne}, {68, kOne},  {79, kOne},  {85, kOne},  {86, kOne},  {22, kTwo},  {24, kTwo},
    {40, kTwo}, {80, kTwo}, {77, kFive}, {78, kFive}, {21, kAny},  {33, kAny},  {38, kAny},  {43, kAny},
    {69, kAny}, {70, kAny}, {71, kAny},  {84, kAny},  {101, kAny}, {102, kAny}, {103, kAny},
};

/// Names longer than this are never functions.
constexpr size_t kLongestName = 255;
using NameBuffer = std::array<char, kLongestName>;

// The answer points into the buffer, so it lasts only while the buffer is alive and not refilled.
// Longer text is cut at 255 characters.
std::string_view upperInto(NameBuffer& buffer, std::string_view text) {
    const size_t length = std::min(text.size(), buffer.size());
    for (size_t i = 0; i < length; ++i) buffer[i] = upperChar(text[i]);
    return {buffer.data(), length};
}

// Together with the transparent equal_to this lets find() take a string_view without making a
// string first.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

/// The names by code, read once, and a map of the exact names.
class FunctionTable {
public:
    FunctionTable() {
        for (const FunctionList& list : kLists) readList(list);
    }

    std::string_view name(uint8_t code) const {
        return m_names[code == function_code::kStoredAs91 ? kNeverStored : code];
    }
    const std::unordered_map<std::string, uint8_t, NameHash, std::equal_to<>>& exact() const { return m_exact; }
    const std::vector<uint8_t>& order() const { return m_order; }

private:
    void readList(const FunctionList& list) {
        std::string text;
        for (const TextId id : list.texts)
            if (static_cast<int32_t>(id) != 0) text += resourceText(id);
        // An empty name uses up its code: "A++C" from 15 gives A 15 and C 17 and leaves 16 without
        // a name. The texts were joined as they are, so the second carries on the last name of the
        // first unless a "+" stands at the joint.
        size_t code = list.firstCode;
        for (size_t start = 0; start <= text.size() && code < kCodeCount; ++code) {
            const size_t plus = std::min(text.find('+', start), text.size());
            add(static_cast<uint8_t>(code), std::string_view(text).substr(start, plus - start));
            start = plus + 1;
        }
    }

    void add(uint8_t code, std::string_view name) {
        if (name.empty()) return;
        NameBuffer upper;
        m_names[code] = upperInto(upper, name);
        const uint8_t stored = code == kNeverStored ? function_code::kStoredAs91 : code;
        // A name listed twice keeps its first code here, as emplace does not overwrite; both codes
        // still go into the order.
        m_exact.emplace(m_names[code], stored);
        m_order.push_back(stored);
    }

    std::array<std::string, kCodeCount> m_names;
    std::unordered_map<std::string, uint8_t, NameHash, std::equal_to<>> m_exact;
    std::vector<uint8_t> m_order;  ///< the stored codes in the order of the lists
};

const FunctionTable& table() {
    static const FunctionTable functions;
    return functions;
}

}  // namespace

std::optional<uint8_t> exactFunctionCode(std::string_view name) {
    // Without this check a longer name would be cut and could match a listed name of 255
    // characters.
    if (name.size() > kLongestName) return std::nullopt;
    NameBuffer upper;
    const auto found = table().exact().find(upperInto(upper, name));
    return found == table().exact().end() ? std::nullopt : std::optional<uint8_t>(found->second);
}

std::optional<uint8_t> partialFunctionCode(std::string_view name) {
    // An empty name is contained in any name and would give the first function.
    if (name.empty() || name.size() > kLongestName) return std::nullopt;
    NameBuffer buffer;
    const std::string_view upper = upperInto(buffer, name);
    for (const uint8_t code : table().order()) {
        if (functionName(code).find(upper) != std::string_view::npos) return code;
    }
    return std::nullopt;
}

std::string_view functionName(uint8_t code) {
    return table().name(code);
}

FunctionRules functionRules(uint8_t code) {
    for (const Rule& rule : kRules)
        if (rule.code == code) return rule.rules;
    return {};
}

}  // namespace pardo
