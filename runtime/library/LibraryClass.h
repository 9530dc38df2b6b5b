#pragma once

#include <cstdint>

namespace pardo {

class Library;

/// Names a class within its library: the number of its record in the class directory. 0 is none.
using ClassNumber = int32_t;

namespace class_number {
/// File classes get the numbers up to this for as long as they last.
inline constexpr ClassNumber kLastFileClass = 99;
inline constexpr ClassNumber kHeader = 256;
/// From here on, classes that live only in memory.
inline constexpr ClassNumber kFirstTemporary = 0x0FF00000;
}  // namespace class_number

/// Names a class of any open library.
struct ClassRef {
    Library* library = nullptr;
    ClassNumber number = 0;
};

/// What a class is. The kinds without a name here are stored and listed like the others.
enum class LibraryClassKind : uint8_t {
    None = 0,
    File = 1,
    Window = 2,
    Report = 3,
    RowTable = 4,
    Menu = 5,
    SystemTable = 13,
    Header = 14,
};

namespace class_flag {
/// Can be set but never cleared.
inline constexpr int32_t kHidden = 1;
inline constexpr int32_t kAlwaysListed = 2;
}  // namespace class_flag

/// The fields of a class's record in the class directory.
namespace class_field {
enum : int {
    kNumber = 1,
    kName,
    kDescription,
    kKind,
    kFlags,
    kCreated,
    kModified,
    kFirstSpare,
    kSecondSpare,
    kFlagsCheck,
    kData,
    kDataSize,
};
}  // namespace class_field

/// Which classes a look-up sees.
struct ClassFilter {
    bool includeOrdinary = true;
    bool includeAll = false;

    constexpr bool admits(int32_t flags) const {
        return includeAll || (flags & class_flag::kAlwaysListed) != 0 ||
               (includeOrdinary && (flags & class_flag::kHidden) == 0);
    }
};

/// An editor that holds a class open. It gives the class up before it goes.
class ClassOwner {
public:
    virtual ~ClassOwner() = default;
    /// The class is about to be written: time to put what was edited into its class data.
    virtual void storePendingChanges(Library& library, ClassNumber number) = 0;
};

/// A window whose title names the class it shows; the class operations tell it when the class takes another name.
class ClassNameShown {
public:
    virtual ~ClassNameShown() = default;
    /// Shows the class's name as its library now gives it.
    virtual void showClassName() = 0;
};

/// A class can have two owners at once.
enum class OwnerRole { First, Second };

}  // namespace pardo
