#pragma once

#include <cstdint>
#include <memory>

#include "runtime/datafiles/records/FileClass.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

/// Identifies a class within its scope: a file class number, a group code, or the word of an instance or a method.
using ClassCode = int64_t;

namespace class_code {
inline constexpr ClassCode kFirstSystemTable = 0x3FFFF000;
inline constexpr ClassCode kClassDirectory = 0x3FFFFFFF;
/// Codes above this are the variables of a class.
inline constexpr ClassCode kVariablesBase = 0x40000000;
}  // namespace class_code

/// What the data client asks of the libraries that define its classes. The methods here answer for a runtime without
/// libraries; the library layer, and tests, override them.
class ClassLibraries {
public:
    virtual ~ClassLibraries() = default;

    /// Null when the scope has no such class. `scope` may be methodInstanceScope().
    virtual std::unique_ptr<DefinitionList> classDefinitionsFromLibrary(Library* /*scope*/, ClassCode /*code*/) {
        return nullptr;
    }

    /// How the library uses one of its file classes.
    virtual ClassKind fileClassMode(Library* /*scope*/, ClassCode /*code*/) { return ClassKind::ReadWrite; }
    virtual NameCase fileNameCase(Library* /*scope*/) { return NameCase::Ignore; }

    /// Whether this is the scope through which local SQL works on an open data file.
    virtual bool isLocalSqlScope(Library* /*scope*/) { return false; }
    virtual void closeSqlSessions() {}
};

inline ClassLibraries& classLibraries() {
    return Service<ClassLibraries>::get();
}

/// Stands in the place of a library for the local variables of running methods. It is only ever compared.
inline Library* methodInstanceScope() {
    static std::max_align_t marker;
    return reinterpret_cast<Library*>(&marker);
}

}  // namespace pardo
