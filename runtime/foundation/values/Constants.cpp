#include "runtime/foundation/values/Constants.h"

#include <charconv>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kConstantTexts{27000};
constexpr int kLastConstant = 682;

std::string_view constantText(int constant) {
    if (constant < 1 || constant > kLastConstant) return {};
    const std::string_view text = resourceText(kConstantTexts + constant);
    return text.substr(pascalFindChar('~', text));
}

template <class Matches>
std::optional<int> findConstant(ConstantRange range, Matches matches) {
    for (int constant = range.first; constant <= range.last; ++constant) {
        if (matches(constant)) return constant;
    }
    return std::nullopt;
}

}  // namespace

std::string_view constantNameOf(int constant) {
    const std::string_view text = constantText(constant);
    return text.substr(0, text.find(':'));
}

int32_t constantValueOf(int constant) {
    const std::string_view text = constantText(constant);
    if (text.empty()) return kMissingConstant;
    int32_t value = 0;
    if (const int colon = pascalFindChar(':', text))
        std::from_chars(text.data() + colon, text.data() + text.size(), value);
    return value;
}

std::optional<int> findConstantByName(ConstantRange range, std::string_view name) {
    if (name.empty()) return std::nullopt;
    return findConstant(range, [&](int constant) { return sameText(constantNameOf(constant), name, true); });
}

std::optional<int> findConstantByValue(ConstantRange range, int32_t value) {
    return findConstant(range, [&](int constant) { return constantValueOf(constant) == value; });
}

}  // namespace pardo
