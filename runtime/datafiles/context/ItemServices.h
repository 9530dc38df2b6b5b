#pragma once

#include <optional>
#include <string_view>

#include "runtime/datafiles/search/SearchSpec.h"
#include "runtime/foundation/lists/ListValue.h"

/// Items, names and calculations for callers that hold neither the data client nor a record context: these work in the
/// current one. With Translate::Yes, text that comes in passes the inbound character map and text that goes out the
/// outbound one. Names are copied for that; a Value that is handed in is translated in place.
namespace pardo {

void getItemValue(const ItemRef& item, DataType type, uint8_t subtype, Value& value,
                  Translate translate = Translate::No);
void getItemValueForKey(uint32_t indexNumber, const ItemRef& item, Value& value, Translate translate = Translate::No);
Value* itemValuePointer(const ItemRef& item, bool markChanged);
void setItemValue(const ItemRef& item, Value& value, Translate translate = Translate::No);

/// The prefix mode counts only in a library that prefers prefixes.
CountedString getItemName(const ItemRef& item, int prefixMode, Translate translate = Translate::No);
CountedString getItemNameConverted(const ItemRef& item);

std::optional<ItemRef> resolveItemName(const ItemScope& scope, std::string_view name, int kind, Translate translate);
std::optional<ItemRef> resolveFieldName(const ItemScope& scope, std::string_view name, Translate translate);
std::optional<ItemRef> resolveNameInScope(const ItemScope& scope, std::string_view name, int kind, Translate translate);
/// Always translates.
std::optional<ItemRef> resolveVariableName(const ItemScope& scope, std::string_view name, int kind);

void evaluateParameterTokens(const ItemScope& scope, Calculation parameter, DataType type, uint8_t subtype,
                             Value& value, Translate translate = Translate::No);
Notation::TextError tokenizeText(const ItemScope& scope, CalculationKind kind, std::string_view text, MemHandle& tokens,
                                 Translate translate = Translate::No);
MemHandle detokenizeText(const ItemScope& scope, Calculation calculation, Translate translate = Translate::No);

/// Empty for a class that the client does not know.
CountedString getFileClassName(const ItemRef& item, Translate translate = Translate::No);
CountedString getFileClassNameOfGroup(const ItemScope& scope, int32_t group, Translate translate = Translate::No);
DataFileError setFileClassName(const ItemScope& scope, int32_t group, std::string_view name, Translate translate);

/// The number of the scope's class of that name, or 0. Only the second also sees the library's system tables.
int32_t findFileClassByName(const ItemScope& scope, std::string_view name, Translate translate = Translate::No);
int32_t findFileClassByNameAll(const ItemScope& scope, std::string_view name, Translate translate = Translate::No);

/// The class in the scope or, failing that, in any other library.
std::optional<ItemRef> findFileClassScope(const ItemScope& scope, std::string_view name, Translate translate);

/// SearchSpec::addTerm(). Of a calculation only the literals are translated.
DataFileError addSearchTerm(SearchSpec& search, SearchOperation operation, const ItemRef& item = {},
                            SearchValue value = {}, Translate translate = Translate::No);

/// The application holds its settings as text from outside, so here the maps are the other way round. False when it has
/// no such setting.
bool getApplicationSetting(int code, Value& value, Translate translate = Translate::No);
bool setApplicationSetting(int code, Value& value, Translate translate = Translate::No);
void systemInfo(int code, Value* result, Translate translate = Translate::No);

}  // namespace pardo
