/*
 * Translates between item references and the names that methods use for them, in both directions,
 * and defines variables by name. Lookups go from the most local meaning outwards: variables of the
 * method, class and library, then fields of file classes, then constants where the caller wants
 * them. Names that start with # and names qualified by a file class take their own paths.
 * Definitions come through client(), while a method's locals are also read straight from its
 * scope. The file class that last answered a field lookup is remembered between calls and asked
 * first.
 */
#include "runtime/methods/names/MethodItemNames.h"

#include <algorithm>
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

// Bytes of 128 and above count as name characters whatever letter they encode. A dot or a space
// does not, which is how the callers tell a plain name from a path or an expression.
bool isNameCharacter(char character) {
    return isAlphaChar(character) || (character >= '0' && character <= '9') || character == '_' || character == '#' ||
           character == '%' || character == '$' || static_cast<uint8_t>(character) >= 128;
}

/// Whether a calculation reads the name alone as one name, not as a number, a # item, a notation root or parts.
bool readsAsOneName(std::string_view name) {
    // An empty name is given a digit as its first character, so that it fails the test below like
    // a number does.
    const char first = name.empty() ? '0' : name.front();
    const bool startsAsName = !(first >= '0' && first <= '9') && first != '#' && first != '$';
    return startsAsName && std::ranges::all_of(name, isNameCharacter);
}

char separator() {
    return settings().pathSeparator;
}

/// The number of digits at the front, at most two, and their value.
std::pair<size_t, int> leadingNumber(std::string_view text) {
    // Stopping after two digits leaves the rest to the caller: "#100" gives 10 with "0" left over,
    // which numberedHashItem() then refuses as a suffix.
    size_t digits = 0;
    int value = 0;
    while (digits < text.size() && digits < 2 && text[digits] >= '0' && text[digits] <= '9')
        value = value * 10 + (text[digits++] - '0');
    return {digits, value};
}

/// "#n", "#nF" and "#nDd": the numbered # items and their views with decimals or as floating numbers.
std::optional<std::pair<int32_t, int>> numberedHashItem(std::string_view name) {
    // The name must hold its leading # when it comes here, as findHashItem() sees to; substr(1)
    // would throw on an empty one.
    const auto [digits, number] = leadingNumber(name.substr(1));
    if (digits == 0 || number < 1 || number > kLastNumberedHashItem) return std::nullopt;
    const std::string_view suffix = name.substr(1 + digits);
    if (suffix.empty()) return std::pair{item_group::kSystem, number};
    if (suffix.size() == 1 && upperChar(suffix[0]) == kFloatingSuffix)
        return std::pair{item_group::kFloatingSystem, number};
    if (upperChar(suffix[0]) != kDecimalsSuffix) return std::nullopt;
    const auto [decimalDigits, decimals] = leadingNumber(suffix.substr(1));
    // The digits must use up the whole suffix, so "#5D", "#5D3x" and "#5D16" are all refused.
    if (decimalDigits == 0 || decimalDigits + 1 != suffix.size() || decimals > kLastDecimalView) return std::nullopt;
    // Each number of decimals has its own group: "#12D3" gives item 12 of group kSystem + 4.
    // nameOf() and getItemType() subtract the same offset, so the three must change together.
    return std::pair{item_group::kSystem + 1 + decimals, number};
}

/// The constants by name, without case, read once: the lowest number wins.
std::optional<int> constantNamed(std::string_view name) {
    static const std::unordered_map<std::string, int> constants = [] {
        std::unordered_map<std::string, int> byName;
        for (int number = kEveryConstant.first; number <= kEveryConstant.last; ++number) {
            std::string upper(constantNameOf(number));
            for (char& character : upper) character = upperChar(character);
            // emplace() leaves an existing entry alone; with the numbers taken in rising order,
            // this is what keeps the lowest one for a name that occurs twice.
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
    // A client set on this object takes precedence and starts nothing. Otherwise the record
    // contexts are started before the shared client is handed out.
    if (m_client) return *m_client;
    startRecordContexts();
    return dataClient();
}

CountedString MethodItemNames::getItemName(const ItemRef& item) {
    return nameOf(item, !libraryPrefFlag2Clear(item.scope().library));
}

// The shortest name that still leads back to the item. A field gets its file class in front only
// where its bare name could mean something else, for example when two file classes both have a
// field CODE.
CountedString MethodItemNames::writtenItemName(const ItemRef& item) {
    const CountedString name = getItemName(item);
    const bool qualified = !libraryPrefFlag2Clear(item.scope().library);
    if (qualified || item.liveObject() || !item_group::isFileClass(item.groupCode()) || name.view() == kUnknownName ||
        onlyFieldNamed(item, name.view()))
        return name;
    return nameOf(item, true);
}

// Mirrors the order of findItemByName(), where a variable hides a field of the same name. A change
// to that order has to be made here too, or writtenItemName() would write names that resolve to
// another item.
bool MethodItemNames::onlyFieldNamed(const ItemRef& field, std::string_view name) {
    if (!readsAsOneName(name)) return false;
    const ItemScope& scope = field.scope();
    // Local SQL reads names as the fields of its own library alone.
    if (!classLibraries().isLocalSqlScope(scope.library) && findVariable(scope, name)) return false;
    // It is not enough that no other class has the name: the field's own class must be among the
    // file classes of the scope's library, otherwise the bare name would not reach it.
    bool ownFileFound = false;
    for (const int32_t group : fileClasses(scope)) {
        if (group == field.groupCode()) {
            ownFileFound = true;
        } else if (findInGroup(scope, group, name)) {
            return false;
        }
    }
    return ownFileFound;
}

CountedString MethodItemNames::nameOf(const ItemRef& item, bool qualified) {
    if (const NotationObject* object = item.liveObject()) {
        const CountedString path = object->pathTextIn(item.scope());
        return path.empty() ? CountedString(kUnknownName) : path;
    }
    const int32_t group = item.groupCode();
    const int16_t number = item.itemNumber();
    // Item number 0 names nothing and gives an empty text, while a number without a name gives
    // kUnknownName. writtenItemName() relies on that difference when it leaves unknown names
    // unqualified.
    if (number == 0) return {};
    if (group == item_group::kConstants) return constantNameOf(number);
    const DefinitionList* definitions = client().classDefinitions(item.scope(), group);
    const CountedString name = definitions ? definitions->getName(number) : CountedString();
    if (name.empty()) return kUnknownName;
    CountedString text;
    if (item_group::isFileClass(group) && qualified) {
        if (const ClassDescriptor* owner = client().findClass(item.scope(), group); owner && !owner->name().empty()) {
            text.append(owner->name());
            text.appendChar(separator());
        }
    }
    text.append(name);
    // Puts back the suffix that numberedHashItem() takes off: item 12 of group kSystem + 4 gets D3
    // after its name. Items past the numbered ones have no such views and keep their plain name.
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
    // Items and constants come first; only a name that gives neither is tried as a notation path.
    // A qualified name whose file class or field is not found also ends up there.
    if (auto found = findItemByName(scope, name, {.constants = true})) return found;
    ItemRef path;
    if (path.fromName(scope, withoutSpaces(name, true, true), true).code != ErrorCode::None || path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<ItemRef> MethodItemNames::findItemByName(const ItemScope& scope, std::string_view name,
                                                       NameOptions options) {
    name = withoutSpaces(name, true, true);
    // A name longer than a CountedString holds is refused rather than cut, since a cut name could
    // match a different item.
    if (name.empty() || name.size() > static_cast<size_t>(CountedString::kMaxCapacity)) return std::nullopt;
    const size_t split = name.find(separator());
    // Only a separator with text on both sides qualifies a name. Such a name is settled by its
    // class alone: when the class or the field is missing, no variable or bare field is tried
    // instead.
    if (split != std::string_view::npos && split > 0 && split + 1 < name.size())
        return findQualified(scope, name.substr(0, split), name.substr(split + 1));
    const bool plain = std::ranges::all_of(name, isNameCharacter);
    if (!plain) return std::nullopt;
    // The library in which local SQL names the classes of a data file holds those classes' fields alone.
    if (classLibraries().isLocalSqlScope(scope.library)) return findField(scope, name);
    if (name.size() >= 2 && name.front() == '#') return findHashItem(scope, name);
    if (auto found = findVariable(scope, name)) return found;
    if (auto found = findField(scope, name)) return found;
    if (options.constants) {
        if (const std::optional<int> constant = constantNamed(name))
            return ItemRef(scope, item_group::kConstants, static_cast<int16_t>(*constant));
    }
    // Reached only when nothing has the name yet, so an existing variable, field or constant is
    // never redefined by this path.
    if (options.makeLocal && name.front() == kLocalMark) return definePercentName(scope, name, options.asList);
    return std::nullopt;
}

std::optional<ItemRef> MethodItemNames::findQualified(const ItemScope& scope, std::string_view className,
                                                      std::string_view fieldName) {
    const std::optional<int32_t> group = findFileClass(scope, className);
    return group ? findInGroup(scope, *group, fieldName) : std::nullopt;
}

std::optional<ItemRef> MethodItemNames::findHashItem(const ItemScope& scope, std::string_view name) {
    // Numbered forms are computed without looking at any definitions; other # names are searched
    // among the system items.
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
    // The narrower scope wins: a local hides a class variable of the same name, and that one hides
    // a library variable. Outside a class, classWord is 0 and the class step is left out.
    if (scope.classWord != 0)
        if (auto found = findInGroup(scope, item_group::kClassVariables, name)) return found;
    return scope.library ? findInGroup(scope, item_group::kLibraryVariables, name) : std::nullopt;
}

std::optional<ItemRef> MethodItemNames::findField(const ItemScope& scope, std::string_view name) {
    // The class that answered last is asked first. Where several file classes share a field name,
    // the bare name therefore follows the class of the last successful search, and 0 means that
    // none has answered yet.
    if (m_lastFieldGroup != 0)
        if (auto found = findInGroup(scope, m_lastFieldGroup, name)) return found;
    for (ClassDescriptor* candidate = nullptr; client().nextClassOfScope(scope, candidate);) {
        const int64_t code = candidate->code();
        // Passes over what is not a file class, the class already asked above, and classes that
        // belong to another library than the scope's.
        if (!item_group::isFileClass(code) || code == m_lastFieldGroup || candidate->scope() != scope.library) continue;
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
    // Field names follow the library's setting on case. Variables and system items are always
    // matched without regard to case.
    const bool ignoreCase = item_group::isFileClass(group) ? libraryFieldNamesIgnoreCase(scope.library) : true;
    const int item = definitions->findByName(name, ignoreCase);
    if (item == 0) return std::nullopt;
    return ItemRef(scope, group, static_cast<int16_t>(item));
}

// Each class decides for itself whether the case of its name matters. Unlike findField(), this
// takes a file class of any library that the walk over the scope yields, and the first match wins.
std::optional<int32_t> MethodItemNames::findFileClass(const ItemScope& scope, std::string_view name) {
    for (ClassDescriptor* candidate = nullptr; client().nextClassOfScope(scope, candidate);) {
        if (item_group::isFileClass(candidate->code()) &&
            sameText(candidate->name(), name, candidate->nameCase() == NameCase::Ignore))
            return static_cast<int32_t>(candidate->code());
    }
    return std::nullopt;
}

// For locals there can be two lists, the running method's own and the one that the client has
// loaded. The method's own comes first, and defineVariable() searches only that one before it
// writes to both.
std::vector<DefinitionList*> MethodItemNames::variableLists(const ItemScope& scope, int32_t group) {
    std::vector<DefinitionList*> lists;
    if (group == item_group::kLocalVariables)
        if (MethodScope* method = MethodScope::fromItemScope(scope)) lists.push_back(&method->localVariables());
    if (DefinitionList* loaded = client().classDefinitions(scope, group)) lists.push_back(loaded);
    return lists;
}

// Returns 0 when the variable is defined, otherwise an error number. An invalid name or a missing
// list leaves `item` as the caller had it, and a full list sets it to 0; `changed` is set only on
// success. A name that exists already keeps its item number and takes the new type.
int16_t MethodItemNames::defineVariable(const ItemScope& scope, int32_t group, std::string_view name,
                                        const TypeDesc& type, int& item, bool& changed) {
    constexpr int16_t kNotAName = 1546;
    constexpr int16_t kNoDefinitions = 1225;
    constexpr int16_t kLibraryFull = 2893;
    constexpr int16_t kClassFull = 2868;
    constexpr int16_t kLocalsFull = 2867;
    std::string spelled(withoutSpaces(name, true, true));
    std::ranges::replace(spelled, ' ', '_');
    // Library variables may not start with a percent sign. For the other groups it is the one
    // exception to the rule that the first character is 'A' or above, which keeps out digits, #
    // and $.
    const bool percentAllowed = group != item_group::kLibraryVariables;
    // A longer name would be cut where it is stored, and then never be found again by the name it was given.
    const bool valid =
        !spelled.empty() && spelled.size() <= static_cast<size_t>(CountedString::kMaxCapacity) &&
        std::ranges::all_of(spelled, isNameCharacter) &&
        (static_cast<uint8_t>(spelled.front()) >= 'A' || (percentAllowed && spelled.front() == kLocalMark));
    if (!valid) return kNotAName;
    const std::vector<DefinitionList*> lists = variableLists(scope, group);
    if (lists.empty()) return kNoDefinitions;
    const DefinitionList& first = *lists.front();
    item = first.findByName(spelled, true);
    if (item == 0) {
        // A new variable takes the first unnamed slot, or the one after the last: with three items
        // of which the second is unnamed it becomes 2, with all three named it becomes 4.
        item = 1;
        while (item <= first.count() && !first.isUnnamed(item)) ++item;
    }
    if (item > DefinitionList::kMaxDefinitions) {
        item = 0;
        return group == item_group::kLibraryVariables ? kLibraryFull
               : group == item_group::kClassVariables ? kClassFull
                                                      : kLocalsFull;
    }
    TypeDesc stored = type;
    // The type is brought into its stored form before it is compared below. A reference becomes
    // text, and a text length of 0 or beyond the limit becomes kLongestText.
    if (stored.type == DataType::Reference) stored.type = DataType::Character;
    if (stored.type == DataType::Character && (stored.length < 1 || stored.length > kLongestText))
        stored.length = kLongestText;
    changed = false;
    for (DefinitionList* list : lists) {
        // The search ignored case but this comparison does not, so defining TOTAL over an existing
        // Total changes the spelling and reports a change. Lists that already agree are not
        // written to.
        if (list->getName(item).view() != spelled || list->getType(item) != stored) changed = true;
        if (list->getName(item).view() != spelled) list->setName(item, spelled);
        if (list->getType(item) != stored) list->setType(item, stored);
    }
    return 0;
}

std::optional<ItemRef> MethodItemNames::definePercentName(const ItemScope& scope, std::string_view name, bool asList) {
    // Locals can be made only where a method is running in the scope; elsewhere the name stays
    // unresolved.
    if (!MethodScope::fromItemScope(scope)) return std::nullopt;
    const bool text = name.size() > 1 && name[1] == kLocalMark;
    // The caller's wish for a list goes before the prefix: otherwise "%%name" becomes text of the
    // greatest length and "%name" a floating number.
    const TypeDesc type = asList ? TypeDesc{DataType::List, 0, 0}
                          : text ? TypeDesc{DataType::Character, 0, kLongestText}
                                 : TypeDesc{DataType::Number, kFloatingSubtype, 0};
    int item = 0;
    bool changed = false;
    if (defineVariable(scope, item_group::kLocalVariables, name, type, item, changed) != 0) return std::nullopt;
    return ItemRef(scope, item_group::kLocalVariables, static_cast<int16_t>(item));
}

bool MethodItemNames::getItemType(const ItemRef& item, TypeDesc& type) {
    // `type` is filled with the longest text before anything can fail, so it holds a usable value
    // even when the result is false. Item number 0 keeps this default and still gives true if its
    // group has definitions.
    type = TypeDesc{DataType::Character, 0, kLongestText};
    if (item.hasLiveObject()) return false;
    const int32_t group = item.groupCode();
    if (group == item_group::kConstants) {
        type = TypeDesc{DataType::Integer, 0, 0};
        return true;
    }
    const DefinitionList* definitions = client().classDefinitions(item.scope(), group);
    if (!definitions) return false;
    if (item.itemNumber() > 0) type = definitions->getType(item.itemNumber());
    // The views share the item's stored type but show other decimals, so the subtype is worked out
    // from the group: kSystem + 3 gives 2 decimals.
    if (item_group::isSystem(group) && group != item_group::kSystem && item.itemNumber() <= kLastNumberedHashItem)
        type.subtype = group == item_group::kFloatingSystem ? kFloatingSubtype
                                                            : static_cast<uint8_t>(group - item_group::kSystem - 1);
    return true;
}

bool MethodItemNames::itemExists(const ItemRef& item) {
    if (const NotationObject* object = item.liveObject()) return !object->isBlank();
    const DefinitionList* definitions = client().classDefinitions(item.scope(), item.groupCode());
    // This is a check of the range alone: item number 0 and slots without a name pass as well.
    return definitions && item.itemNumber() >= 0 && item.itemNumber() <= definitions->count();
}

std::vector<int32_t> MethodItemNames::fileClasses(const ItemScope& scope) {
    std::vector<int32_t> groups;
    for (ClassDescriptor* candidate = nullptr; client().nextClassOfScope(scope, candidate);)
        if (item_group::isFileClass(candidate->code()) && candidate->scope() == scope.library)
            groups.push_back(static_cast<int32_t>(candidate->code()));
    // Sorting by group number makes the order of completion independent of the order in which the
    // client walks its classes.
    std::ranges::sort(groups);
    return groups;
}

// Changes `pattern` as well as giving the groups: "FILE.CO" with a dot as separator gives the
// group of FILE and leaves "CO". An unknown class gives no groups at all, so nothing is offered
// for it.
std::vector<int32_t> MethodItemNames::completionGroups(const ItemScope& scope, std::string_view& pattern) {
    std::vector<int32_t> groups;
    const size_t split = pattern.find(separator());
    if (split != std::string_view::npos && split > 0) {
        const std::optional<int32_t> owner = findFileClass(scope, pattern.substr(0, split));
        if (owner) groups.push_back(*owner);
        pattern = pattern.substr(split + 1);
    } else {
        groups = {item_group::kSystem, item_group::kLocalVariables, item_group::kClassVariables,
                  item_group::kLibraryVariables};
        for (const int32_t group : fileClasses(scope)) groups.push_back(group);
    }
    return groups;
}

void MethodItemNames::visitNamesWithPrefix(const ItemScope& scope, std::string_view prefix, const NameVisitor& visit) {
    std::string_view pattern = withoutSpaces(prefix, true, true);
    const std::vector<int32_t> groups = completionGroups(scope, pattern);
    const bool qualify = !libraryPrefFlag2Clear(scope.library);
    // One buffer serves every visit, so a visitor that wants to keep the name beyond its call must
    // copy it.
    CountedString shown;
    for (const int32_t group : groups) {
        const DefinitionList* definitions = client().classDefinitions(scope, group);
        if (!definitions) continue;
        CountedString qualifier;
        if (qualify && item_group::isFileClass(group))
            if (const ClassDescriptor* owner = client().findClass(scope, group); owner && !owner->name().empty()) {
                qualifier.append(owner->name());
                qualifier.appendChar(separator());
            }
        for (int n = definitions->findNextByName(pattern, 0, true, false); n != 0;
             n = definitions->findNextByName(pattern, n, true, false)) {
            shown = qualifier;
            shown.append(definitions->getName(n));
            // A visitor that returns false ends the whole walk, not just the current group.
            if (!visit(ItemRef(scope, group, static_cast<int16_t>(n)), shown.view())) return;
        }
    }
}

// `item` is the cursor of the search: an empty one starts from the beginning, any other continues
// behind it. Each call gives one match, first through the groups and then through the constants.
bool MethodItemNames::findNextName(const ItemScope& scope, std::string_view text, ItemRef& item, bool exactOnly) {
    std::string_view pattern = withoutSpaces(text, true, true);
    const std::vector<int32_t> groups = completionGroups(scope, pattern);
    const size_t split = text.find(separator());
    const bool fresh = item.isEmpty();
    const int32_t currentGroup = fresh ? 0 : item.groupCode();
    // A constant's group is not in the list, so the search starts at the end and goes straight on
    // to the constants.
    auto from = fresh ? groups.begin() : std::ranges::find(groups, currentGroup);
    for (auto group = from; group != groups.end(); ++group) {
        // Only the group of the current item is entered in the middle; the groups after it are
        // searched from their first item.
        const int after = group == from && !fresh ? item.itemNumber() : 0;
        const DefinitionList* definitions = client().classDefinitions(scope, *group);
        if (!definitions) continue;
        if (const int found = definitions->findNextByName(pattern, after, true, exactOnly)) {
            item = ItemRef(scope, *group, static_cast<int16_t>(found));
            return true;
        }
    }
    const int afterConstant = !fresh && currentGroup == item_group::kConstants ? item.itemNumber() : 0;
    // Constants belong to no file class, so a pattern with a separator skips them.
    for (int constant = afterConstant + 1; split == std::string_view::npos && constant <= kEveryConstant.last;
         ++constant) {
        const std::string_view name = constantNameOf(constant);
        const bool matches =
            exactOnly ? sameText(name, pattern, true)
                      : name.size() >= pattern.size() && sameText(name.substr(0, pattern.size()), pattern, true);
        // Every name starts with an empty pattern, so without this test an empty text would list
        // all the constants.
        if (!pattern.empty() && matches) {
            item = ItemRef(scope, item_group::kConstants, static_cast<int16_t>(constant));
            return true;
        }
    }
    // Clearing the cursor marks the end, and makes a further call with the same item start again
    // from the first group.
    item.clear();
    return false;
}

}  // namespace pardo
