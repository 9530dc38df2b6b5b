#pragma once

#include <cstdint>
#include <memory>

#include "runtime/datafiles/records/FileClass.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

class DataFileHandle;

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

    /// The data file that a file class of the scope uses from the time the client first meets it, unless it is
    /// attached to another: the application's current one. Null for other classes and without an application.
    virtual DataFileHandle* dataFileOfNewClass(Library* /*scope*/, ClassCode /*code*/) { return nullptr; }

    /// Whether this is the scope through which local SQL works on an open data file.
    virtual bool isLocalSqlScope(Library* /*scope*/) { return false; }
    virtual void closeSqlSessions() {}
};

inline ClassLibraries& classLibraries() {
    return Service<ClassLibraries>::get();
}

/// Scopes that stand in the place of a library and are only ever compared: 0 to 3.
inline constexpr size_t kScopeSentinels = 4;
Library* scopeSentinel(size_t number);
bool isScopeSentinel(const Library* scope);

/// That of the local variables of running methods.
inline Library* methodInstanceScope() {
    return scopeSentinel(0);
}

/// The kind that a class has by its scope and code, or else by the mode that its library gives it.
ClassKind scopeClassMode(Library* scope, ClassCode code);

/// The definitions of a class, if that scope can have such a class at all; else null.
std::unique_ptr<DefinitionList> classDefinitionsForScope(Library* scope, ClassCode code);

}  // namespace pardo
