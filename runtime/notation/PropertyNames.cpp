#include "runtime/notation/PropertyNames.h"

#include <algorithm>
#include <array>
#include <vector>

#include "runtime/foundation/items/NotationObject.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {
namespace {

constexpr TextId kPropertyTexts{26000};

bool sameName(std::string_view name, std::string_view other) {
    return name.size() == other.size() && compareBytesNoCase(name, other) == 0;
}

}  // namespace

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
    return findPropertyByName(commonPropertyList, name);
}

bool isItemGroupProperty(int16_t code) {
    constexpr int16_t kGroups[] = {60, 64, 68, 69, 71, 72, 106, 108, 146, 149, 491};
    constexpr int16_t kHiddenGroups[] = {109, 110, 111, 112, 153};
    if (std::ranges::find(kGroups, code) != std::end(kGroups)) return true;
    return ClassPathScope::isActive() && std::ranges::find(kHiddenGroups, code) != std::end(kHiddenGroups);
}

bool isRootName(std::string_view name) {
    return sameName(propertyName(property::kRoot), name);
}

bool isProperty13Name(std::string_view name) {
    return sameName(propertyName(property::kCurrentObject), name);
}

}  // namespace pardo::paths
