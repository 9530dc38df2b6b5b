#pragma once

#include <cstdint>

namespace pardo {

/// The row attribute that holds a record's sequence number, as a column number.
inline constexpr int kSequenceNumberColumn = -1;

/// The row attribute that holds the sequence number of the parent record of connection 1 to 12.
constexpr int connectionColumn(int connection) {
    return kSequenceNumberColumn - connection;
}

/// The built-in file class with one record for each file class; a record's sequence number is the class number.
namespace slot_directory {

inline constexpr uint32_t kClassNumber = 257;
inline constexpr int32_t kLastReservedNumber = 512;
inline constexpr uint32_t kNumberIndex = 16387;
inline constexpr uint32_t kNameIndex = 16388;

enum Column : int {
    kNumber = 1,
    kName,
    kSpareText,
    kBuiltIn,
    kDescriptor,
    kDefinitions,
    kConversionTable,
    kCreated,
    kChanged,
    kSpareDate,
    kOldData,
};

}  // namespace slot_directory

/// The built-in file class with one record for each index; a record's sequence number is the index number.
namespace index_directory {

inline constexpr uint32_t kClassNumber = 258;
inline constexpr int32_t kLastReservedNumber = 16640;
inline constexpr uint32_t kNumberIndex = 16385;
inline constexpr uint32_t kClassNumberIndex = 16386;

enum Column : int {
    kNumber = 1,
    kClass,
    kSpareText,
    kHeader,
    kKey,
    kCreated,
    kSpareDate,
    kSecondSpareDate,
    kName,
};

}  // namespace index_directory

}  // namespace pardo
