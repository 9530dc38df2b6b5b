#pragma once

#include <vector>

#include "runtime/foundation/text/CountedString.h"
#include "runtime/foundation/values/DataType.h"

namespace pardo {

class Library;

/// Data types as people see them. The library, which may be null, is the one whose own date formats are meant.

/// The text of a type has a main part and perhaps a detail. With none of these it comes with its backslash between
/// them.
struct TypeTextParts {
    bool main = true;
    bool detail = false;
    bool length = false;  ///< of text and binary, as their detail
};

CountedString describeDataType(const TypeDesc& type, const Library* library, TypeTextParts parts = {});

/// Empty for a field without an index. A sequence field always has one.
CountedString describeIndex(const TypeDesc& type, bool indexed, int keyLength);

/// Where a walk over the types that a chooser offers has got to. A new one stands before the first.
struct OfferedType {
    TypeDesc type{DataType::Untyped};
    bool isSubEntry = false;  ///< a variant of the entry above
    size_t position = 0;
};

/// False behind the last, and the cursor is a new one again.
bool nextOfferedType(OfferedType& cursor, const Library* library);

/// The whole walk at once, for a caller that looks at every entry.
std::vector<OfferedType> offeredTypes(const Library* library);

/// The type that choosing an offered entry gives. The date entry that heads the dates names no format of its own, and
/// its subtype would read as the time format, which keeps no date: it gives a date of the default format.
TypeDesc chosenType(const TypeDesc& offered);

/// The type that a file field of a chosen type keeps. The number entry that heads the numbers has the bit of short
/// storage, which would keep whole numbers only: a field of it keeps any number.
TypeDesc fieldTypeOf(const TypeDesc& chosen);

}  // namespace pardo
