/*
 * Answers notation requests about a single definition: a variable of a library, class or method,
 * or a field of a file class. An item names its definition by scope, group and number, and for a
 * stored local variable also by method. A request goes from handleRequest to answer, which hands
 * initial values and field properties to their own functions; what they turn down goes to
 * handleCommonRequest. Reads take a copy of the whole definition list through definitions(), and
 * changes edit that copy and write it back with store(), so an edit given up halfway leaves the
 * stored list as it was.
 */
#include "runtime/notation/DefinitionItem.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/datafiles/client/ClassLibraries.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/definitions/FileClassNumbers.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/FileIndexItems.h"
#include "runtime/notation/GroupDefinitions.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryItem.h"
#include "runtime/notation/MethodDefinitions.h"
#include "runtime/notation/MethodItem.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/TypeConstants.h"

namespace pardo::paths {
namespace {

namespace definition_property {
// These codes give the type of the defined variable. property::kType, kSubtype and kLength are
// about the item itself and say that it is an object of class Definition.
constexpr int16_t kDataType = 441;
constexpr int16_t kSubtype = 600;
constexpr int16_t kLength = 601;
constexpr int16_t kSecondFlag = 602;
constexpr int16_t kFirstFlag = 603;
constexpr int16_t kReference = 604;
constexpr int16_t kIndexed = 605;
constexpr int16_t kInitialValue = 606;
constexpr int16_t kStoredNumber = 246;
constexpr int16_t kIndex = 595;
}  // namespace definition_property

// Holds the ten codes of definition_property; a new one has to be entered here as well as above.
constexpr auto kDefinitionProperties =
    withCommonProperties(std::array<int16_t, 10>{441, 600, 601, 606, 602, 603, 604, 605, 246, 595});
constexpr auto kDefinitionSubtype = static_cast<uint8_t>(ItemClass::Definition);
// Given as the name of a definition whose own name is empty.
constexpr std::string_view kUnnamedDefinition = "#???";
/// A definition describes its data type and its index in words of its own.
constexpr TextId kDataTypeDescription{924};
constexpr TextId kIndexDescription{923};
/// The bits of a definition's flag word that properties 603 and 602 give.
constexpr int32_t kFirstFlagBit = DefinitionList::kMustNotBeNull;
// Both bits lie in the word that getCount and setCount carry, so copying that word copies the
// flags with it.
constexpr int32_t kSecondFlagBit = DefinitionList::kEmptyReadsAsNull;

/// A reference packed into one word: its flags above its number.
int32_t packedReference(DefinitionList::Reference reference) {
    // Flags 2 and number 5 give 0x00020005, which is 131077. The mask keeps a negative number from
    // spilling into the flags, and a set top bit in the flags makes the result negative.
    constexpr int kFlagsShift = 16;
    constexpr uint32_t kNumberMask = 0xFFFF;
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(reference.flags)) << kFlagsShift) |
                                (static_cast<uint32_t>(reference.number) & kNumberMask));
}

// Picks the codes that answer passes to answerFieldProperty. The initial value is not among them,
// since it has a function of its own.
bool isFieldProperty(int16_t code) {
    using namespace definition_property;
    return code == kSecondFlag || code == kFirstFlag || code == kReference || code == kIndexed ||
           code == kStoredNumber || code == kIndex;
}

/// The groups of definitions of a library's and of a class's variables.
constexpr int16_t kLibraryDefinitions = 107;
constexpr int16_t kClassDefinitions = 147;

/// The definitions of the item's group as they stand; none when they cannot be read.
std::optional<DefinitionList> definitionsOf(const PlainItem& item) {
    // The group's own list goes first; the record context is asked only when there is none.
    if (std::optional<DefinitionList> own = groupDefinitions(item.scope, item.group)) return own;
    // The record context of the running method holds them; a process that only compiles methods has none.
    auto* context = dynamic_cast<RecordContext*>(&currentItems());
    const DefinitionList* shared = context ? context->client().classDefinitions(item.scope, item.group) : nullptr;
    if (!shared) return std::nullopt;
    // Hands out a copy, so a caller that edits the list does not change the one the client holds.
    return *shared;
}

/// The class whose method keeps a stored local variable.
ClassRef classOfStored(const PlainItem& item) {
    // For a stored local variable the owner of the scope is the class, so its identifier is read
    // as a class number.
    const ScopeOwner owner = scopeOwnerId(item.scope);
    return {owner.library, static_cast<ClassNumber>(owner.identifier)};
}

}  // namespace

DefinitionItem::DefinitionItem(const PlainItem& item, int16_t propertyCode)
    : NotationItem(ItemClass::Definition, propertyCode, kDefinitionProperties), m_item(item) {}

DefinitionItem::DefinitionItem(const PlainItem& item, int16_t method, int16_t propertyCode)
    : DefinitionItem(item, propertyCode) {
    // With a method set, definitions(), store() and isChangeable() work on the locals stored with
    // that method instead of on the item's group.
    m_storedMethod = method;
}

bool DefinitionItem::sameFields(const NotationItem& other) const {
    const auto& definition = static_cast<const DefinitionItem&>(other);
    // The method is compared too, because locals of two methods of one class can agree in scope,
    // group and number. The cast expects other to be a definition item already.
    return m_storedMethod == definition.m_storedMethod && ItemRef(m_item).sameItem(ItemRef(definition.m_item));
}

std::optional<DefinitionList> DefinitionItem::definitions() const {
    // Read anew at each call, so an item sees changes made since it was created, and its number
    // may by then lie beyond the list.
    if (m_storedMethod != kNotStored) return readStoredLocals(classOfStored(m_item), m_storedMethod);
    return definitionsOf(m_item);
}

bool DefinitionItem::store(const DefinitionList& definitions) const {
    // Must choose between method and group just as definitions() does, or a list read from one
    // place would be written to the other.
    if (m_storedMethod != kNotStored) return writeStoredLocals(classOfStored(m_item), m_storedMethod, definitions);
    return storeGroupDefinitions(m_item.scope, m_item.group, definitions);
}

bool DefinitionItem::isChangeable() const {
    if (m_storedMethod != kNotStored) return canChangeStoredLocals(classOfStored(m_item));
    // A definition in another group, such as a local variable of a running method, cannot be
    // changed.
    const bool ofLibraryOrClass =
        m_item.group == item_group::kLibraryVariables || m_item.group == item_group::kClassVariables || isFileField();
    return ofLibraryOrClass && canChangeGroupDefinitions(m_item.scope, m_item.group);
}

bool DefinitionItem::isFileField() const {
    // The method is tested first, so a stored local never counts as a field, whatever its group.
    return m_storedMethod == kNotStored && item_group::isFileClass(m_item.group);
}

bool DefinitionItem::appendSegmentTokens(PathWriter& out) const {
    return appendMemberSegment(out, m_item.item);
}

bool DefinitionItem::getName(CountedString& text, bool& separator, bool& escape, const ItemScope& scope) const {
    // An item reached through a property is named after that property; a plain definition leaves
    // the name to the base class.
    if (propertyCode() == property::kNone) return NotationItem::getName(text, separator, escape, scope);
    text = CountedString(propertyName(propertyCode()));
    separator = true;
    escape = false;
    return true;
}

void DefinitionItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (!answer(request, call, result)) handleCommonRequest(request, call, result);
}

// False means that the request was not dealt with and goes to the common answers. A refused
// assignment returns true with a false flag as its result.
bool DefinitionItem::answer(Request request, const CallRecord& call, Value& result) const {
    const auto [code, what, about] = request.codes;
    if (about != 0) return false;
    // This describes the property itself, in fixed words. The description of the definition is
    // asked for with kDescription as the code and is answered further down.
    if (what == property::kDescription &&
        (code == definition_property::kDataType || code == definition_property::kIndex)) {
        result.setText(resourceText(code == definition_property::kDataType ? kDataTypeDescription : kIndexDescription));
        return true;
    }
    const bool changeable = isChangeable();
    // A file class's fields take no initial value.
    if (code == definition_property::kInitialValue)
        return answerInitialValue(what, changeable && !isFileField(), call, result);
    if (isFieldProperty(code)) return answerFieldProperty(code, what, call, result);
    // These are the five codes that assign() has a case for; the two have to be kept in step.
    const bool part = code == property::kName || code == property::kDescription ||
                      code == definition_property::kDataType || code == definition_property::kSubtype ||
                      code == definition_property::kLength;
    if (what == property::kCanAssign && part) {
        answerFlag(result, changeable);
        return true;
    }
    if (what == property::kAssign && part) {
        // assign() runs only when the definition can be changed.
        answerFlag(result, changeable && assign(code, call));
        return true;
    }
    if (what != property::kValue) return false;
    // What this first switch answers does not need the item's own definition to be readable,
    // except for the assignment. An item whose list is gone can still give its number, library or
    // owner.
    switch (code) {
        case property::kValue:
        case property::kWindow: answerItem(result, cloneItemChain()); return true;
        case property::kType:
        case property::kSubtype:
        case property::kLength: dataTypeConstant(code, DataType::Object, kDefinitionSubtype, 0, result); return true;
        // Assigning one definition item to another copies description, type and flag word. The
        // target keeps its name and its initial value.
        case property::kAssign: {
            const auto source = argumentOfClass<DefinitionItem>(call, 1);
            const std::optional<DefinitionList> from = source ? source->definitions() : std::nullopt;
            std::optional<DefinitionList> definitions = changeable ? this->definitions() : std::nullopt;
            if (!from || !definitions || m_item.item > definitions->count()) {
                answerFlag(result, false);
                return true;
            }
            // Two numbers are in play: n is the place in the source list and m_item.item the place
            // in this one. Copying definition 4 onto definition 2 reads 4 and writes 2.
            const int n = source->m_item.item;
            definitions->setDescription(m_item.item, from->getDescription(n).view());
            definitions->setType(m_item.item, from->getType(n));
            definitions->setCount(m_item.item, from->getCount(n));
            answerFlag(result, store(*definitions));
            return true;
        }
        case property::kCanAssign: answerFlag(result, changeable); return true;
        case property::kClass:
            if (m_item.group != item_group::kClassVariables) return false;
            answerItem(result, makeScopeClassItem(m_item.scope));
            return true;
        case property::kLibrary: answerItem(result, makeLibraryItem(m_item.scope.library)); return true;
        case property::kMethod:
            // A stored local leads to the method in its class, a local of a running method to the
            // instance that runs it. Other definitions have no method and are left to the common
            // answers.
            if (m_storedMethod != kNotStored) {
                answerItem(result, makeClassMethodItem(classOfStored(m_item), m_storedMethod));
                return true;
            }
            if (m_item.group != item_group::kLocalVariables) return false;
            answerItem(result, makeInstanceItemOf(m_item.scope));
            return true;
        case property::kNumber: result.setInt(m_item.item); return true;
        default: break;
    }
    const std::optional<DefinitionList> definitions = this->definitions();
    // Numbers run from 1 to the count. The test guards the reads below against a list that has
    // become shorter since the item was made.
    if (!definitions || m_item.item < 1 || m_item.item > definitions->count()) return false;
    const TypeDesc type = definitions->getType(m_item.item);
    switch (code) {
        case property::kName: {
            const CountedString name = definitions->getName(m_item.item);
            result.setText(name.view().empty() ? kUnnamedDefinition : name.view());
            return true;
        }
        case property::kDescription: result.setText(definitions->getDescription(m_item.item).view()); return true;
        case definition_property::kDataType:
            // The code 441 is turned into property::kType for the call, and likewise for subtype
            // and length, because dataTypeConstant is asked by those codes.
            dataTypeConstant(property::kType, type.type, type.subtype, type.length, result);
            return true;
        case definition_property::kSubtype:
            dataTypeConstant(property::kSubtype, type.type, type.subtype, type.length, result);
            return true;
        case definition_property::kLength:
            dataTypeConstant(property::kLength, type.type, type.subtype, type.length, result);
            return true;
        default: return false;
    }
}

bool DefinitionItem::answerFieldProperty(int16_t code, int16_t what, const CallRecord& call, Value& result) const {
    using namespace definition_property;
    const bool field = isFileField();
    // The reference and the index can be read but not assigned.
    const bool assignable = field && code != kReference && code != kIndex;
    if (what == property::kCanAssign) {
        // The flags and the index answer as the definition's other parts do, the stored number for fields only.
        const bool shared = code == kSecondFlag || code == kFirstFlag || code == kIndexed;
        answerFlag(result, shared ? isChangeable() : assignable);
        return true;
    }
    std::optional<DefinitionList> definitions = this->definitions();
    const int n = m_item.item;
    if (!definitions || n < 1 || n > definitions->count()) return false;
    if (what == property::kAssign) {
        // The argument is read and the copy edited only if the property is assignable.
        answerFlag(result, assignable && assignFieldProperty(code, *definitions, argumentInt(call, 1)));
        return true;
    }
    if (what != property::kValue) return false;
    switch (code) {
        case kSecondFlag: answerFlag(result, (definitions->getCount(n) & kSecondFlagBit) != 0); return true;
        case kFirstFlag: answerFlag(result, (definitions->getCount(n) & kFirstFlagBit) != 0); return true;
        case kReference: result.setInt(packedReference(definitions->getReference(n))); return true;
        case kIndexed: answerFlag(result, field && definitions->findIndexForField(n) != 0); return true;
        // Only fields have a stored number; other definitions answer 0.
        case kStoredNumber: result.setInt(field ? definitions->getAccess(n) : 0); return true;
        case kIndex: {
            const int index = field ? definitions->findIndexForField(n) : 0;
            // Index number 0 means that no index was found for the field, so there is no item to
            // answer with.
            if (index == 0) return false;
            // The index belongs to the class that holds the definitions, which may be another library's.
            const auto [holder, number] =
                resolveFileClassOwner(*m_item.scope.library, static_cast<ClassNumber>(m_item.group));
            answerItem(result, makeFileIndexItem({holder, number}, static_cast<int16_t>(index)));
            return true;
        }
        default: return false;
    }
}

bool DefinitionItem::assignFieldProperty(int16_t code, DefinitionList& definitions, int32_t value) const {
    using namespace definition_property;
    const int n = m_item.item;
    const bool on = value != 0;
    switch (code) {
        case kSecondFlag:
        case kFirstFlag: {
            const int32_t bit = code == kSecondFlag ? kSecondFlagBit : kFirstFlagBit;
            const int32_t word = definitions.getCount(n);
            // Sets or clears the one bit and leaves the others in the word alone.
            definitions.setCount(n, on ? (word | bit) : (word & ~bit));
            break;
        }
        case kIndexed: {
            // If the field already is as asked, nothing is written and the answer is true. Without
            // this test, a second request to index the field would add another index.
            if (on == (definitions.findIndexForField(n) != 0)) return true;
            // A new index goes behind the existing ones: with two present it becomes number 3.
            // Switching off searches again after each deletion, until 0 says that no index for the
            // field is left.
            if (on)
                definitions.setSingleFieldIndex(definitions.indexCount() + 1,
                                                IndexComponent{.field = static_cast<uint16_t>(n)}, 0);
            else
                while (const int index = definitions.findIndexForField(n)) definitions.deleteIndex(index);
            break;
        }
        case kStoredNumber: definitions.setAccess(n, value); break;
        default: return false;
    }
    return store(definitions);
}

// The caller has already worked fields out of changeable, so for a field kCanAssign and kAssign
// both answer false, while reading still works.
bool DefinitionItem::answerInitialValue(int16_t what, bool changeable, const CallRecord& call, Value& result) const {
    if (what == property::kCanAssign) {
        answerFlag(result, changeable);
        return true;
    }
    std::optional<DefinitionList> definitions = this->definitions();
    const int n = m_item.item;
    if (!definitions || n < 1 || n > definitions->count()) return false;
    if (what == property::kValue) {
        // The value is kept as tokens and turned back into text in the scope of the definition.
        const MemHandle text = calculationText().detokenizeText(m_item.scope, definitions->getExtraParameter(n));
        result.setText(text.text());
        return true;
    }
    if (what != property::kAssign) return false;
    answerFlag(result, changeable && assignInitialValue(*definitions, argumentText(call, 1)));
    return true;
}

// Expects the item's number to have been checked against the list, as answerInitialValue does. A
// text that cannot be tokenized returns false before the list is edited.
bool DefinitionItem::assignInitialValue(DefinitionList& definitions, std::string_view text) const {
    MemHandle tokens;
    // An empty text leaves the variable without an initial value.
    if (!text.empty() &&
        calculationText().tokenizeText(m_item.scope, CalculationKind::Tokens, text, tokens).code != ErrorCode::None)
        return false;
    definitions.setExtraParameter(m_item.item,
                                  text.empty() ? Calculation{} : Calculation{CalculationKind::Tokens, tokens.bytes()});
    return store(definitions);
}

bool DefinitionItem::assign(int16_t code, const CallRecord& call) const {
    std::optional<DefinitionList> definitions = this->definitions();
    const int n = m_item.item;
    if (!definitions || n < 1 || n > definitions->count()) return false;
    Value argument;
    call.argument(1, argument);
    TypeDesc type = definitions->getType(n);
    switch (code) {
        case property::kName: {
            const std::string name(argument.toText().view());
            // The name may be found at the definition's own place. Where case is ignored, renaming
            // definition 2 from "total" to "Total" finds 2 and goes through, while a hit at 5 is
            // refused. An empty name is refused as well.
            const int taken = name.empty() ? 0 : definitions->findByName(name, namesIgnoreCase(m_item.scope));
            if (name.empty() || (taken != 0 && taken != n)) return false;
            definitions->setName(n, name);
            break;
        }
        case property::kDescription: definitions->setDescription(n, argument.toText().view()); break;
        case definition_property::kDataType: {
            const std::optional<int32_t> kind = argument.constantValue(kDataTypeConstants);
            if (!kind) return false;
            // A new data type starts with subtype and length 0, so nothing of the old type stays
            // behind.
            type = TypeDesc{static_cast<DataType>(*kind), 0, 0};
            definitions->setType(n, type);
            break;
        }
        case definition_property::kSubtype:
            // The constant is read in the light of the present data type, so the data type has to
            // be assigned before the subtype.
            type.subtype = subtypeFromConstant(type.type, argument);
            definitions->setType(n, type);
            break;
        case definition_property::kLength:
            applyTypeNumber(type, argument.getInt());
            definitions->setType(n, type);
            break;
        default: return false;
    }
    // The one place where the edit is written; the failing cases above have returned by then.
    return store(*definitions);
}

// Builds the parent chain for a definition: the class for class variables, otherwise the library
// if the scope has one.
std::unique_ptr<NotationItem> makeDefinitionItem(const PlainItem& item) {
    std::unique_ptr<NotationItem> owner;
    int16_t group = kLibraryDefinitions;
    if (item.group == item_group::kClassVariables) {
        owner = makeScopeClassItem(item.scope);
        group = kClassDefinitions;
    } else if (item.scope.library) {
        owner = makeLibraryItem(item.scope.library);
    }
    // With neither class nor library there is no group to hang the item under, and it is made with
    // a null parent.
    if (owner) owner = NotationItem::childOf(owner, group, false);
    return makeItem<DefinitionItem>(std::move(owner), item);
}

}  // namespace pardo::paths
