/*
 * Gives access to item values, names, calculations, search terms and settings through the current
 * record context, the application layer, the data client and the host. Around each call, text
 * passes a character map if the caller asks for it: incoming text before the call, outgoing text
 * after it. The settings use the maps the other way round. Names go through copies, whereas values
 * are changed where they stand. The searches for a class share one loop, which differs only in
 * whether system tables count.
 */
#include "runtime/datafiles/context/ItemServices.h"

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/context/Translation.h"
#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/text/LetterCase.h"

namespace pardo {
namespace {

// The caller picks the map and so the direction; without Translate::Yes the value is left alone.
void translateValue(Value& value, const CharMap& map, Translate translate) {
    if (translate == Translate::Yes) map.convertValue(value);
}

std::optional<ItemRef> findItem(NameLookup lookup, const ItemScope& scope, std::string_view name, int kind,
                                Translate translate) {
    return applicationLayer().findItem(lookup, scope, incomingName(name, translate), kind);
}

int32_t findClassInScope(const ItemScope& scope, std::string_view name, bool withSystemTables) {
    // The walk starts from null and ends when the client has no further class. An empty name ends
    // it before the first step, so it can never match a class.
    for (ClassDescriptor* candidate = nullptr; !name.empty() && dataClient().nextClassOfScope(scope, candidate);) {
        const ClassCode code = candidate->code();
        // The range includes kFirstSystemTable but not kClassDirectory, so the class directory
        // itself is found even when system tables are left out.
        const bool isSystemTable = code >= class_code::kFirstSystemTable && code < class_code::kClassDirectory;
        // Each class brings its own rule on case: "orders" finds a class "Orders" only if that
        // class ignores case.
        if ((withSystemTables || !isSystemTable) &&
            sameText(candidate->name(), name, candidate->nameCase() == NameCase::Ignore)) {
            return static_cast<int32_t>(code);
        }
    }
    return item_group::kNone;
}

}  // namespace

void getItemValue(const ItemRef& item, DataType type, uint8_t subtype, Value& value, Translate translate) {
    currentRecordContext().getItemValue(item, type, subtype, value);
    translateValue(value, outboundMap(), translate);
}

void getItemValueForKey(uint32_t indexNumber, const ItemRef& item, Value& value, Translate translate) {
    currentRecordContext().getItemValueForKey(indexNumber, item, value);
    translateValue(value, outboundMap(), translate);
}

Value* itemValuePointer(const ItemRef& item, bool markChanged) {
    return currentRecordContext().itemValuePointer(item, markChanged);
}

void setItemValue(const ItemRef& item, Value& value, Translate translate) {
    // The map has to run before the value is stored. The caller's value stays translated
    // afterwards, so passing it in again with Translate::Yes would translate it twice.
    translateValue(value, inboundMap(), translate);
    currentRecordContext().setItemValue(item, value);
}

CountedString getItemName(const ItemRef& item, int prefixMode, Translate translate) {
    // The flag is clear when the library does not prefer prefixes; the caller's mode is then
    // replaced.
    if (libraryPrefFlag2Clear(item.scope().library)) prefixMode = ApplicationLayer::kNoPrefix;
    return outgoingName(applicationLayer().itemName(item, prefixMode), translate);
}

CountedString getItemNameConverted(const ItemRef& item) {
    // Asks with the default prefix directly and, unlike getItemName(), does not look at the
    // library's preference.
    return outgoingName(applicationLayer().itemName(item, ApplicationLayer::kDefaultPrefix), Translate::Yes);
}

std::optional<ItemRef> resolveItemName(const ItemScope& scope, std::string_view name, int kind, Translate translate) {
    return findItem(NameLookup::Item, scope, name, kind, translate);
}

std::optional<ItemRef> resolveFieldName(const ItemScope& scope, std::string_view name, Translate translate) {
    return findItem(NameLookup::Field, scope, name, 0, translate);
}

std::optional<ItemRef> resolveNameInScope(const ItemScope& scope, std::string_view name, int kind,
                                          Translate translate) {
    return findItem(NameLookup::PlainName, scope, name, kind, translate);
}

std::optional<ItemRef> resolveVariableName(const ItemScope& scope, std::string_view name, int kind) {
    return findItem(NameLookup::Variable, scope, name, kind, Translate::Yes);
}

void evaluateParameterTokens(const ItemScope& scope, Calculation parameter, DataType type, uint8_t subtype,
                             Value& value, Translate translate) {
    evaluator().evaluateParameter(currentRecordContext(), scope, parameter, value);
    // Converted before it is translated, so that text which the conversion produces passes the map
    // as well.
    value.convertTo(type, subtype);
    translateValue(value, outboundMap(), translate);
}

Notation::TextError tokenizeText(const ItemScope& scope, CalculationKind kind, std::string_view text, MemHandle& tokens,
                                 Translate translate) {
    // The caller's text is only a view that must not change, so the map works on a copy.
    MemHandle copy(asBytes(text));
    if (translate == Translate::Yes) inboundMap().convertBuffer(copy.mutableBytes());
    return calculationText().tokenizeText(scope, kind, copy.text(), tokens);
}

MemHandle detokenizeText(const ItemScope& scope, Calculation calculation, Translate translate) {
    MemHandle text = calculationText().detokenizeText(scope, calculation);
    // The calculation is turned into text first because the map is meant for the finished
    // characters, not for the tokens.
    if (translate == Translate::Yes) outboundMap().convertBuffer(text.mutableBytes());
    return text;
}

CountedString getFileClassName(const ItemRef& item, Translate translate) {
    return getFileClassNameOfGroup(item.scope(), item.groupCode(), translate);
}

CountedString getFileClassNameOfGroup(const ItemScope& scope, int32_t group, Translate translate) {
    const ClassDescriptor* descriptor = dataClient().findClass(scope, group);
    return descriptor ? outgoingName(descriptor->name(), translate) : CountedString();
}

DataFileError setFileClassName(const ItemScope& scope, int32_t group, std::string_view name, Translate translate) {
    return dataClient().setClassName(scope, group, incomingName(name, translate));
}

int32_t findFileClassByName(const ItemScope& scope, std::string_view name, Translate translate) {
    // A system table of that name is passed over, and the search goes on to later classes.
    return findClassInScope(scope, incomingName(name, translate), false);
}

int32_t findFileClassByNameAll(const ItemScope& scope, std::string_view name, Translate translate) {
    return findClassInScope(scope, incomingName(name, translate), true);
}

std::optional<ItemRef> findFileClassScope(const ItemScope& scope, std::string_view name, Translate translate) {
    // The scope's own classes come first, system tables included. No match gives 0, which fails
    // the condition and leads on to the search by name alone.
    if (const int32_t group = findFileClassByNameAll(scope, name, translate)) return ItemRef(scope, group, 0);
    const ClassDescriptor* other = name.empty() ? nullptr : dataClient().findClassByName(incomingName(name, translate));
    if (!other) return std::nullopt;
    // The reference carries the scope in which the class was found, not the one that was asked
    // for.
    return ItemRef({other->scope()}, static_cast<int32_t>(other->code()), 0);
}

DataFileError addSearchTerm(SearchSpec& search, SearchOperation operation, const ItemRef& item, SearchValue value,
                            Translate translate) {
    using enum SearchOperation;
    // Only character values with content qualify, and operations from FirstUntranslated to
    // LastUntranslated, both ends included, keep their value as it is.
    const bool translatable = value.value.type() == DataType::Character && !value.value.isEmpty() &&
                              (operation < FirstUntranslated || operation > LastUntranslated);
    if (translate == Translate::Yes && inboundMap().isActive() && translatable) {
        // The two calculation operations hold tokens whatever `value.kind` says, so the map is
        // told Tokens for them; for other operations the kind decides.
        const bool isCalculation = operation == CalculationTrue || operation == CalculationFalse;
        inboundMap().convertCalculationText(value.value.mutableBytes(),
                                            static_cast<int>(isCalculation ? CalculationKind::Tokens : value.kind));
    }
    return search.addTerm(currentRecordContext(), operation, item, value);
}

bool getApplicationSetting(int code, Value& value, Translate translate) {
    // A setting that does not exist returns before the map runs, so `value` is not translated.
    if (!host().getApplicationSetting(code, value)) return false;
    translateValue(value, inboundMap(), translate);
    return true;
}

bool setApplicationSetting(int code, Value& value, Translate translate) {
    // Translated before the host is asked, so the caller's value stays changed even when the
    // result is false.
    translateValue(value, outboundMap(), translate);
    return host().setApplicationSetting(code, value);
}

void systemInfo(int code, Value* result, Translate translate) {
    applicationLayer().systemInfo(code, result);
    // The result may be null, and then there is nothing to translate.
    if (result) translateValue(*result, inboundMap(), translate);
}

}  // namespace pardo
