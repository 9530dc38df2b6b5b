/*
 * Answers questions about names and date formats from the application layer and the class
 * libraries, with a fallback where a scope or item leads to none.
 */
#include "runtime/datafiles/context/ApplicationLayer.h"

namespace pardo {

bool libraryFieldNamesIgnoreCase(const Library* library) {
    // Case counts only if the library asks for exact names, so a library that is not open gives
    // true.
    return !applicationLayer().hasPreference(library, LibraryPreference::ExactFieldNames);
}

bool libraryFileNamesIgnoreCase(Library* library) {
    return classLibraries().fileNameCase(library) == NameCase::Ignore;
}

bool libraryPrefFlag2Clear(const Library* library) {
    return !applicationLayer().hasPreference(library, LibraryPreference::PrefixNames);
}

std::string dateFormatForScope(Library* scope, int entry) {
    const bool isReal = !isScopeSentinel(scope) && !classLibraries().isLocalSqlScope(scope);
    const Library* library = isReal ? scope : applicationLayer().defaultLibrary();
    return library ? applicationLayer().dateFormatEntry(library, entry) : std::string();
}

CountedString itemNameFromLibrary(const ItemRef& item) {
    return item.isEmpty() ? CountedString() : applicationLayer().itemNameFromLibrary(item);
}

}  // namespace pardo
