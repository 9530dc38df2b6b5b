/*
 * Maps data types to kinds of display format and back through one table, which both directions
 * scan from the top.
 */
#include "runtime/foundation/formats/FormatKind.h"

namespace pardo {
namespace {

struct KindOfType {
    DataType type;
    FormatKind kind;
};

// The order matters on the way back: Number stands before Integer, so the Number kind gives the
// Number type.
constexpr KindOfType kKinds[] = {
    {DataType::Number, FormatKind::Number},       {DataType::Integer, FormatKind::Number},
    {DataType::Date, FormatKind::Date},           {DataType::Boolean, FormatKind::Boolean},
    {DataType::Character, FormatKind::Character},
};

}  // namespace

FormatKind formatKindOfType(DataType type) {
    for (const KindOfType& entry : kKinds) {
        if (entry.type == type) return entry.kind;
    }
    return FormatKind::None;
}

DataType typeOfFormatKind(FormatKind kind) {
    for (const KindOfType& entry : kKinds) {
        if (entry.kind == kind) return entry.type;
    }
    return DataType::Untyped;
}

}  // namespace pardo
