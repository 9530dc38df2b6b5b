#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/values/Value.h"

namespace pardo::interop::dde {

/// The clipboard formats in which DDE data travels.
namespace format {
constexpr uint16_t kText = 1;
constexpr uint16_t kMetafilePicture = 3;
constexpr uint16_t kDib = 8;
}  // namespace format

/// The formats in which an item of the type is offered, in the order they are tried: pictures as metafile picture
/// and DIB, binary values as those and text, everything else as text.
std::vector<uint16_t> formatsOfType(DataType type);

/// The value as DDE data in the format: only text is produced, a list as its lines with tabs between the cells, every
/// carriage return followed by a line feed, ended by one NUL. Empty for any other format.
std::string valueToDdeData(const Value& value, uint16_t format);

/// Data received for an item whose current value is `value` becomes its new value there. Only text converts: into
/// a list its lines and cells, each cell converted to its column's type; into anything else the text up to its
/// first NUL, converted to the item's type. False, and the value untouched, for another format.
bool ddeDataToValue(std::string_view data, uint16_t format, TypeDesc type, Value& value);

/// The names separated by tabs and ended by one NUL, as the System topic lists them.
std::string tabbedNames(const std::vector<std::string>& names);

}  // namespace pardo::interop::dde
