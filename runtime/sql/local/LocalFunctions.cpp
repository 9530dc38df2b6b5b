/*
 * Lets a local SQL statement call a function of the runtime's calculations. translate writes a
 * call whose arguments are placeholder names and tokenizes it, while ArgumentNames turns those
 * names into items of a reserved group. call then evaluates the tokens, with ArgumentItems
 * supplying the actual values for these items. A successful translate must therefore come before
 * call, and its tokens serve for repeated calls with different values.
 */
#include "runtime/sql/local/LocalFunctions.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/sql/SqlText.h"

namespace pardo::sql {
namespace {

/// The group of the items that stand for the arguments of a call; argument n is item n.
constexpr int32_t kArgumentGroup = 120;
/// The name by which the call's text names argument n, followed by n.
constexpr std::string_view kArgumentName = "LOCALSQLARGUMENT";

constexpr TextId kDateFunctions{8790};
constexpr TextId kNumberFunctions{8791};
constexpr TextId kTextFunctions{8792};
constexpr char kNameSeparator = '+';
constexpr int32_t kLongestText = 32'000;

/// Finds the names of the call's arguments while it is translated, and every other name as the runtime does.
class ArgumentNames : public ItemNames {
public:
    explicit ArgumentNames(ItemNames& names) : m_names(names) {}

    bool isOpenLibrary(const Library* library) override { return m_names.isOpenLibrary(library); }
    CountedString getItemName(const ItemRef& item) override { return m_names.getItemName(item); }
    std::optional<ItemRef> resolveItemName(const ItemScope& scope, std::string_view name) override {
        return m_names.resolveItemName(scope, name);
    }
    std::optional<ItemRef> findItemByName(const ItemScope& scope, std::string_view name, NameOptions options) override {
        const std::string upper = upperCopy(name);
        // The comparison is made in upper case, so the placeholder is recognised however it is
        // written. "LOCALSQLARGUMENT2" becomes item 2 of the argument group; a rest that is not a
        // positive number is looked up as an ordinary name.
        if (upper.starts_with(kArgumentName)) {
            const std::string_view number = std::string_view(upper).substr(kArgumentName.size());
            if (const std::optional<int32_t> n = textToInt(number); n && *n > 0)
                return ItemRef(scope, kArgumentGroup, static_cast<int16_t>(*n));
        }
        return m_names.findItemByName(scope, name, options);
    }
    std::optional<ItemScope> currentNamingScope() override { return m_names.currentNamingScope(); }
    void visitNamesWithPrefix(const ItemScope& scope, std::string_view prefix, const NameVisitor& visit) override {
        m_names.visitNamesWithPrefix(scope, prefix, visit);
    }

private:
    ItemNames& m_names;
};

/// Gives the calculation the values of the arguments, and every other item as the runtime has it.
class ArgumentItems : public ItemAccess {
public:
    // Neither the items nor the arguments are copied, so both must outlive this object.
    ArgumentItems(ItemAccess& items, std::span<const Value> arguments) : m_items(items), m_arguments(arguments) {}

    TypeDesc getItemType(const ItemRef& item) override {
        const Value* argument = argumentOf(item);
        return argument ? TypeDesc{argument->type(), argument->subtype(), 0} : m_items.getItemType(item);
    }
    void getItemValue(const ItemRef& item, DataType type, uint8_t subtype, Value& value) override {
        const Value* argument = argumentOf(item);
        if (!argument) return m_items.getItemValue(item, type, subtype, value);
        value = *argument;
        // The argument is converted when the calculation asks for a definite type other than its
        // own. A null stays null and is not converted.
        if (type != DataType::AsStored && !value.isNull() && value.type() != type) value.convertTo(type);
    }

private:
    const Value* argumentOf(const ItemRef& item) const {
        if (item.groupCode() != kArgumentGroup) return nullptr;
        const auto n = static_cast<size_t>(item.itemNumber());
        // Items count from 1 and the span from 0. A negative item number becomes a huge unsigned
        // one and fails the upper bound; an item outside the range is left to the runtime.
        return n >= 1 && n <= m_arguments.size() ? &m_arguments[n - 1] : nullptr;
    }

    ItemAccess& m_items;
    std::span<const Value> m_arguments;
};

bool listsName(TextId list, std::string_view name) {
    std::string_view names = resourceText(list);
    for (;;) {
        const size_t separator = names.find(kNameSeparator);
        // Compared before the test for a separator, so that the last name of the list is tried
        // too. Whole entries are compared, not parts of them.
        if (sameText(names.substr(0, separator), name, true)) return true;
        if (separator == std::string_view::npos) return false;
        names.remove_prefix(separator + 1);
    }
}

// A function in neither list is taken to give text of up to 32000 characters.
TypeDesc typeOfFunction(std::string_view name) {
    if (listsName(kDateFunctions, name)) return {DataType::Date, 0, 0};
    if (listsName(kNumberFunctions, name)) return {DataType::Number, kNoSubtype, 0};
    return {DataType::Character, 0, kLongestText};
}

/// Only a name goes into the call's text, so that what the statement holds cannot turn into other code.
bool isName(std::string_view name) {
    const auto isNameCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    return !name.empty() && std::ranges::all_of(name, isNameCharacter);
}

}  // namespace

bool LocalFunction::translate(std::string_view name, size_t argumentCount) {
    // Refused before anything is changed, so the tokens and type of an earlier translation remain.
    if (!isName(name)) return false;
    std::string text(name);
    text += '(';
    // Two arguments for a function F give "F(LOCALSQLARGUMENT1,LOCALSQLARGUMENT2)", and none gives
    // "F()". The values never enter the text.
    for (size_t n = 1; n <= argumentCount; ++n) {
        if (n > 1) text += ',';
        text += std::string(kArgumentName) + std::to_string(n);
    }
    text += ')';
    // Takes hold of the current name service before the scope below puts this one in its place;
    // the other way round it would forward to itself. The scope has to last until the text is
    // tokenized.
    ArgumentNames names(itemNames());
    const Service<ItemNames>::Scope naming(names);
    m_tokens = MemHandle();
    const TextError error = tokenizeParameter({}, kindByte(ParameterKind::Calculation), text, m_tokens);
    // Set from the name alone, whether or not the translation succeeded.
    m_type = typeOfFunction(name);
    return error.code == ErrorCode::None;
}

Value LocalFunction::call(std::span<const Value> arguments) const {
    ArgumentItems items(currentItems(), arguments);
    Value result;
    const Calculation calculation{static_cast<CalculationKind>(kindByte(ParameterKind::Calculation)), m_tokens.bytes()};
    evaluator().evaluateParameter(items, {}, calculation, result);
    // Makes the result independent of storage that belongs to the arguments or to the evaluation,
    // since it is used after both.
    result.makeOwned();
    return result;
}

}  // namespace pardo::sql
