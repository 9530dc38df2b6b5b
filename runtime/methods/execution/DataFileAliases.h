#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/foundation/text/CountedString.h"

namespace pardo {

class DataClient;
class DataFileHandle;
class Library;
class Value;

/// A data file that a method opened under a name of its own (command 167), with one of its file classes given a group
/// code from the aliases' range and one indexed field, the slot, through which the lookup function finds records.
/// The application keeps its aliases oldest first; each owns its data file, which closes when the alias goes.
struct DataFileAlias {
    CountedString name;  ///< upper case
    DataFileHandle* dataFile = nullptr;
    int32_t identifier = 0;  ///< the group code of the aliased file class
    int16_t slot = 0;        ///< 1 to 400
    ItemScope scope;         ///< the scope that opened it, in which the class is known
    DataClient* client = nullptr;
};

namespace alias_error {
inline constexpr ErrorCode kNoPath{2887};
inline constexpr ErrorCode kNoFreeIdentifier{2888};
inline constexpr ErrorCode kNoSuchAlias{2889};
inline constexpr ErrorCode kBadSlot{2890};
}  // namespace alias_error

/// Adds an alias at the end of the list with the first free identifier, which is given back; kNoFreeIdentifier when
/// every identifier of the range is taken. The data file, one of the client's, passes to the alias.
ErrorCode addDataFileAlias(const ItemScope& scope, std::string_view name, DataClient& client, DataFileHandle& dataFile,
                           int16_t slot, int32_t& identifier);
/// Removes the alias of that name with its class and closes its data file; false when there is none.
bool removeDataFileAlias(std::string_view name);
/// Removes every alias that a method of the library opened, or every alias for null.
void removeDataFileAliasesOf(const Library* library);
/// Stores the key into the slot field of the named alias (the first for an empty name) and looks it up through the
/// field's index: with a record of that key, field `field` of it as stored, else an empty value. kNoSuchAlias when
/// there is no such alias.
ErrorCode readDataFileAlias(std::string_view name, const Value& key, int field, Value& result);

/// Commands 167 (open a data file under an alias) and 168 (remove an alias).
void registerDataFileAliasCommands();

}  // namespace pardo
