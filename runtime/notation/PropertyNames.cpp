#include "runtime/notation/PropertyNames.h"

#include <algorithm>
#include <array>
#include <vector>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {
namespace {

constexpr TextId kPropertyTexts{26000};
constexpr int16_t kLastPropertyCode = 999;

std::vector<int16_t> namedProperties() {
    std::vector<int16_t> codes;
    for (int16_t code = 1; code <= kLastPropertyCode; ++code)
        if (!propertyName(code).empty()) codes.push_back(code);
    return codes;
}

bool sameName(std::string_view name, std::string_view other) {
    return name.size() == other.size() && compareBytesNoCase(name, other) == 0;
}

}  // namespace

std::span<const int16_t> commonProperties() {
    return kCommonProperties;
}

std::span<const int16_t> allProperties() {
    static const std::vector<int16_t> codes = namedProperties();
    return codes;
}

std::string_view propertyName(int16_t code) {
    const std::string_view text = resourceText(kPropertyTexts + code);
    return text.substr(0, text.find(':'));
}

std::string_view propertyDescriptionText(int16_t code) {
    const std::string_view text = resourceText(kPropertyTexts + code);
    const size_t colon = text.find(':');
    return colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
}

int16_t findPropertyByName(std::span<const int16_t> properties, std::string_view name) {
    const auto found =
        std::ranges::find_if(properties, [&](int16_t code) { return sameName(propertyName(code), name); });
    return found == properties.end() ? property::kNone : *found;
}

int16_t findCommonPropertyByName(std::string_view name) {
    return findPropertyByName(commonProperties(), name);
}

bool isRootName(std::string_view name) {
    return sameName(propertyName(property::kRoot), name);
}

bool isProperty13Name(std::string_view name) {
    return sameName(propertyName(property::kCurrentObject), name);
}

}  // namespace pardo::paths
