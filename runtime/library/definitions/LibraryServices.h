#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/library/Library.h"
#include "runtime/library/definitions/FileClassNumbers.h"

/// What the runtime asks of an open library beyond its directory: the binding of its file classes to the data client,
/// their definitions and modes, copies of classes, the lines of class listings and the base year.
namespace pardo {

/// Tells the data client of every file class of the library, in name order.
void registerFileClasses(Library& library);
/// Names the client's descriptor of the class after it, ties it to the current data file, and remembers the owner
/// library's class of that name when the library has an owner.
void registerFileClass(Library& library, ClassNumber number);
/// After the library renamed a file class from `oldName`: the slot of the old name in the class's data file (else
/// the current data file) takes the new name, so that its records stay the class's. A file without such a slot, or
/// with another slot of the new name, is left alone. When the slot cannot be renamed its error comes back and the
/// data file is as it was.
DataFileError renameFileClassSlot(Library& library, ClassNumber number, std::string_view oldName);
/// The definitions of a file class with the names of its connections; null for a number or class that is none.
std::unique_ptr<DefinitionList> fileClassDefinitions(Library& library, ClassNumber number);
/// The mode of a file class as its definitions give it; Unavailable for a number that is no file class.
ClassKind fileClassMode(Library& library, ClassNumber number);
/// Refused for a number that is no file class of the library.
DataFileError setFileClassMode(Library& library, ClassNumber number, ClassKind mode);

/// Copies the class under a new name in the same library; the copy takes the source's dates. On failure nothing is
/// left of it.
DataFileError duplicateClass(Library& library, ClassNumber number, std::string_view name, ClassNumber& copy);
/// Gives the target the source's class data and dates, in one library. Classes of other kinds, and classes of another
/// library, whose references must follow names there (copyClassAcross of the views), are refused.
DataFileError copyClassData(const ClassRef& source, const ClassRef& target);
/// The class data packed, its changes first.
DataFileError packClassData(const ClassRef& ref, std::vector<uint8_t>& packed);
/// Replaces the class's data by packed bytes and writes it. A write that fails leaves the class as it is stored.
DataFileError storePackedClassData(const ClassRef& target, Bytes packed);
/// The target takes the source's created and modified dates.
void takeClassDates(const ClassRef& source, const ClassRef& target);

/// The tab positions of a class listing's columns: name, kind, modified, created and size.
using ListingTabs = std::array<int, 5>;
struct ListingLine {
    std::string text;
    bool dated = false;  ///< false when the class was never modified
};
ListingLine classListLine(Library& library, ClassNumber number, const ListingTabs& tabs);
/// The pieces of that line, for those who place them themselves.
struct ListingParts {
    bool hidden = false;
    bool alwaysListed = false;
    std::string name;
    std::string kind;  ///< empty for a kind that listings do not name
    std::string modified;
    std::string created;
    std::string size;
    bool dated = false;
};
ListingParts classListParts(Library& library, ClassNumber number);

/// Two-digit years are read in the century from this year on; 1980 until it is set.
int32_t baseYear(const Library& library);
void setBaseYear(Library& library, int32_t year);

}  // namespace pardo
