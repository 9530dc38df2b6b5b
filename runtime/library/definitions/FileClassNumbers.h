#pragma once

#include <utility>

#include "runtime/library/LibraryClass.h"

namespace pardo {

class Library;

/// The numbers that the data client takes for file classes: 1 to 99 and 256 to 0x3FFFEFFF.
namespace file_class_number {
constexpr ClassNumber kFirstLow = 1;
constexpr ClassNumber kLastLow = 99;
constexpr ClassNumber kFirstHigh = 256;
constexpr ClassNumber kLastHigh = 0x3FFFEFFF;

constexpr bool isAccepted(ClassNumber number) {
    return (number >= kFirstLow && number <= kLastLow) || (number >= kFirstHigh && number <= kLastHigh);
}
}  // namespace file_class_number

/// The library and number of the class that holds a file class's definitions: the owner library's class of the same
/// name, when the library was opened as a companion of another and its class was registered so; else the pair itself.
std::pair<Library*, ClassNumber> resolveFileClassOwner(Library& library, ClassNumber number);

}  // namespace pardo
