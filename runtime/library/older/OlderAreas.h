#pragma once

#include <optional>
#include <vector>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/foundation/definitions/DefinitionList.h"

// What the converters of the older records share among themselves.
namespace pardo {

namespace older {
class OlderRecordBlock;
}

/// The variables of the definition block that lies between two offsets of the record, in the record's byte order.
/// A block that is no valid definition block gives no variables, as the older runtime ignored it; one whose names
/// lie outside it gives NotALibrary.
DataFileError readOlderVariables(const older::OlderRecordBlock& record, size_t start, size_t end,
                                 std::optional<DefinitionList>& variables);

/// One datum of a data area at an offset into it: a 2-byte length, or 0xFFFF and a 4-byte length, then the bytes.
/// Empty for an offset or length that lies outside the area.
std::vector<uint8_t> olderDatum(const older::OlderRecordBlock& record, int area, uint32_t offset);

/// For each method of a window, by its number in the older record, the method row that it takes in the new class:
/// 0 for the window's own, the new number of a field for a field's, -1 for an item that has no method.
std::vector<int> olderMethodPlaces(const older::OlderRecordBlock& items);

}  // namespace pardo
