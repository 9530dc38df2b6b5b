#pragma once

#include <memory>

#include "runtime/datafiles/client/ClassLibraries.h"
#include "runtime/library/Library.h"

namespace pardo {

/// The name of the class that keeps a library's own variables.
inline constexpr std::string_view kLibraryVariablesClass = "#LIBVARS";

/// The variables of a library (group 125), kept in its class "#LIBVARS"; empty when it has none.
DefinitionList readLibraryVariables(Library& library);
/// Makes the class when the library has none yet.
DataFileError saveLibraryVariables(Library& library, const DefinitionList& variables);

/// The variables of a class (group 126): column 6 of its class data. Empty when it has none.
DefinitionList readClassVariables(Library& library, ClassNumber number);

/// Defines the variable classes of the method language for the data client: the library variables (group 125), the
/// class variables (the class word of a scope) and the local variables of a method (its method word), and hands
/// file classes to their library. Everything else is answered as the interface's defaults do.
class ScopeClassLibraries : public ClassLibraries {
public:
    std::unique_ptr<DefinitionList> classDefinitionsFromLibrary(Library* scope, ClassCode code) override;
    /// File classes take theirs from the library.
    ClassKind fileClassMode(Library* scope, ClassCode code) override;
    /// A file class uses the application's current data file.
    DataFileHandle* dataFileOfNewClass(Library* scope, ClassCode code) override;
};

}  // namespace pardo
