#include "runtime/methods/names/MethodItemNames.h"

#include <array>
#include <string>
#include <unordered_map>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/values/Constants.h"
#include "runtime/methods/scope/MethodScope.h"

namespace pardo {
namespace {

constexpr std::string_view kUnknownName = "#???";
constexpr int kLastNumberedHashItem = 60;
constexpr int kLastDecimalView = 15;
constexpr char kFloatingSuffix = 'F';
constexpr char kDecimalsSuffix = 'D';
constexpr char kLocalMark = '%';
constexpr ConstantRange kEveryConstant{1, 682};
constexpr int32_t kLongestText = 10'000'000;
constexpr uint8_t kFloatingSubtype = 24;

/// File classes have these codes; the codes between and above them are system groups and temporary classes.
constexpr bool isFileClass(int64_t code) {
    constexpr int64_t kLastLowClass = 99;
    constexpr int64_t kFirstHighClass = 256;
    constexpr int64_t kLastHighClass = 1'073'737'727;
    return (code >= 1 && code <= kLastLowClass) || (code >= kFirstHighClass && code <= kLastHighClass);
}

bool isNameCharacter(char character) {
    return isAlphaChar(character) || (character >= '0' && character <= '9') || character == '_' || character == '#' ||
           character == '%' || character == '$' || static_cast<uint8_t>(character) >= 128;
}

char separator() {
    return settings().pathSeparator;
}

/// The number of digits at the front, at most two, and their value.
std::pair<size_t, int> leadingNumber(std::string_view text) {
    size_t digits = 0;
    int value = 0;
    while (digits < text.size() && digits < 2 && text[digits] >= '0' && text[digits] <= '9')
        value = value * 10 + (text[digits++] - '0');
    return {digits, value};
}

/// "#n", "#nF" and "#nDd": the numbered # items and their views with decimals or as floating numbers.
std::optional<std::pair<int32_t, int>> numberedHashItem(std::string_view name) {
    const auto [digits, number] = leadingNumber(name.substr(1));
    if (digits == 0 || number < 1 || number > kLastNumberedHashItem) return std::nullopt;
    const std::string_view suffix = name.substr(1 + digits);
    if (suffix.empty()) return std::pair{item_group::kSystem, number};
    if (suffix.size() == 1 && upperChar(suffix[0]) == kFloatingSuffix)
        return std::pair{item_group::kFloatingSystem, number};
    if (upperChar(suffix[0]) != kDecimalsSuffix) return std::nullopt;
    const auto [decimalDigits, decimals] = leadingNumber(suffix.substr(1));
    if (decimalDigits == 0 || decimalDigits + 1 != suffix.size() || decimals > kLastDecimalView) return std::nullopt;
    return std::pair{item_group::kSystem + 1 + decimals, number};
}

/// The constants by name, without case, read once: the lowest number wins.
std::optional<int> constantNamed(std::string_view name) {
    static const std::unordered_map<std::string, int> constants = [] {
        std::unordered_map<std::string, int> byName;
        for (int number = kEveryConstant.first; number <= kEveryConstant.last; ++number) {
            std::string upper(constantNameOf(number));
            for (char& character : upper) character = upperChar(character);
            if (!upper.empty()) byName.emplace(std::move(upper), number);
        }
        return byName;
    }();
    std::array<char, CountedString::kMaxCapacity> upper;
    const size_t length = std::min(name.size(), upper.size());
    for (size_t i = 0; i < length; ++i) upper[i] = upperChar(name[i]);
    const auto found = constants.find(std::string(upper.data(), length));
    return found == constants.end() ? std::nullopt : std::optional<int>(found->second);
}

}  // namespace

DataClient& MethodItemNames::client() {
    if (m_client) return *m_client;
    startRecordContexts();
    return dataClient();
}

CountedString MethodItemNames::getItemName(const ItemRef& item) {
    if (const NotationObject* object = item.liveObject()) {
        const CountedString path = object->pathText();
        return path.empty() ? CountedString(kUnknownName) : path;
    }
    const int32_t group = item.groupCode();
    const int16_t number = item.itemNumber();
    if (number == 0) return {};
    if (group == item_group::kConstants) return constantNameOf(number);
    const DefinitionList* definitions = client().classDefinitions(item.scope(), group);
    const CountedString name = definitions ? definitions->getName(number) : CountedString();
    if (name.empty()) return kUnknownName;
    CountedString text;
    if (isFileClass(group) && !libraryPrefFlag2Clear(item.scope().library)) {
        if (const ClassDescriptor* owner = client().findClass(item.scope(), group); owner && !owner->name().empty()) {
            text.append(owner->name());
            text.appendChar(separator());
        }
    }
    text.append(name);
    if (item_group::isSystem(group) && group != item_group::kSystem && number <= kLastNumberedHashItem) {
        if (group == item_group::kFloatingSystem) {
            text.appendChar(kFloatingSuffix);
        } else {
            text.appendChar(kDecimalsSuffix);
            text.append(intToText(group - item_group::kSystem - 1));
        }
    }
    return text;
}

std::optional<ItemRef> MethodItemNames::resolveItemName(const ItemScope& scope, std::string_view name) {
    if (auto found = findItemByName(scope, name, {.constants = true})) return found;
    ItemRef path;
    if (path.fromName(scope, withoutSpaces(name, true, true), true).code != ErrorCode::None || path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<ItemRef> MethodItemNames::findItemByName(const ItemScope& scope, std::string_view name,
                                                       NameOptions options) {
    name = withoutSpaces(name, true, true);
    if (name.empty() || name.size() > static_cast<size_t>(CountedString::kMaxCapacity)) return std::nullopt;
    const size_t split = name.find(separator());
    if (split != std::string_view::npos && split > 0 && split + 1 < name.size())
        return findQualified(scope, name.substr(0, split), name.substr(split + 1));
    const bool plain = std::ranges::all_of(name, isNameCharacter);
    if (!plain) return std::nullopt;
    if (name.size() >= 2 && name.front() == '#') return findHashItem(scope, name);
    if (auto found = findVariable(scope, name)) return found;
    if (auto found = findField(scope, name)) return found;
    if (options.constants) {
        if (const std::optional<int> constant = constantNamed(name))
            return ItemRef(scope, item_group::kConstants, static_cast<int16_t>(*constant));
    }
    if (options.makeLocal && name.front() == kLocalMark) return defineLocal(scope, name, options.asList);
    return std::nullopt;
}

std::optional<ItemRef> MethodItemNames::findQualified(const ItemScope& scope, std::string_view className,
                                                      std::string_view fieldName) {
    const std::optional<int32_t> group = findFileClass(scope, className);
    return group ? findInGroup(scope, *group, fieldName) : std::nullopt;
}

std::optional<ItemRef> MethodItemNames::findHashItem(const ItemScope& scope, std::string_view name) {
    if (const auto numbered = numberedHashItem(name))
        return ItemRef(scope, numbered->first, static_cast<int16_t>(numbered->second));
    return findInGroup(scope, item_group::kSystem, name);
}

std::optional<ItemRef> MethodItemNames::findVariable(const ItemScope& scope, std::string_view name) {
    // A method's locals are read where they live, so that a lookup leaves no class behind for a passing scope.
    if (const MethodScope* method = MethodScope::fromItemScope(scope)) {
        if (const int item = method->localVariables().findByName(name, true))
            return ItemRef(scope, item_group::kLocalVariables, static_cast<int16_t>(item));
    }
    if (scope.classWord != 0)
        if (auto found = findInGroup(scope, item_group::kClassVariables, name)) return found;
    return scope.library ? findInGroup(scope, item_group::kLibraryVariables, name) : std::nullopt;
}

std::optional<ItemRef> MethodItemNames::findField(const ItemScope& scope, std::string_view name) {
    if (m_lastFieldGroup != 0)
        if (auto found = findInGroup(scope, m_lastFieldGroup, name)) return found;
    for (ClassDescriptor* candidate = nullptr; client().nextClassOfScope(scope, candidate);) {
        const int64_t code = candidate->code();
        if (!isFileClass(code) || code == m_lastFieldGroup || candidate->scope() != scope.library) continue;
        if (auto found = findInGroup(scope, static_cast<int32_t>(code), name)) {
            m_lastFieldGroup = static_cast<int32_t>(code);
            return found;
        }
    }
    return std::nullopt;
}

std::optional<ItemRef> MethodItemNames::findInGroup(const ItemScope& scope, int32_t group, std::string_view name) {
    const DefinitionList* definitions = client().classDefinitions(scope, group);
    if (!definitions) return std::nullopt;
    const bool ignoreCase = isFileClass(group) ? libraryFieldNamesIgnoreCase(scope.library) : true;
    const int item = definitions->findByName(name, ignoreCase);
    if (item == 0) return std::nullopt;
    return ItemRef(scope, group, static_cast<int16_t>(item));
}

std::optional<int32_t> MethodItemNames::findFileClass(const ItemScope& scope, std::string_view name) {
    for (ClassDescriptor* candidate = nullptr; client().nextClassOfScope(scope, candidate);) {
        if (isFileClass(candidate->code()) &&
            sameText(candidate->name(), name, candidate->nameCase() == NameCase::Ignore))
            return static_cast<int32_t>(candidate->code());
    }
    return std::nullopt;
}

std::optional<ItemRef> MethodItemNames::defineLocal(const ItemScope& scope, std::string_view name, bool asList) {
    MethodScope* method = MethodScope::fromItemScope(scope);
    if (!method) return std::nullopt;
    DefinitionList& variables = method->localVariables();
    int item = 1;
    while (item <= variables.count() && !variables.isUnnamed(item)) ++item;
    if (item > DefinitionList::kMaxDefinitions) return std::nullopt;
    const bool text = name.size() > 1 && name[1] == kLocalMark;
    const TypeDesc type = asList ? TypeDesc{DataType::List, 0, 0}
                          : text ? TypeDesc{DataType::Character, 0, kLongestText}
                                 : TypeDesc{DataType::Number, kFloatingSubtype, 0};
    DefinitionList* const lists[] = {&variables, client().classDefinitions(scope, item_group::kLocalVariables)};
    for (DefinitionList* list : lists) {
        if (!list) continue;
        list->setName(item, name);
        list->setType(item, type);
    }
    return ItemRef(scope, item_group::kLocalVariables, static_cast<int16_t>(item));
}

}  // namespace pardo
