#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/library/LibraryClass.h"

namespace pardo {

class Library;
class LibraryPreferences;

/// The three preferences whose switching the name checks guard.
namespace name_preference {
inline constexpr int kUniqueFieldNames = 2;
inline constexpr int kUpperCaseNames = 4;
inline constexpr int kClassNamesDifferInCase = 6;
/// Windows hear that the library's names are in upper case now, or may be in any case.
inline constexpr int32_t kNamesChangedCase = 25;
}  // namespace name_preference

/// What a name check did: whether the preference was switched, and the error that stopped it (0 for none). Findings
/// are lines of the trace log; outside silent mode the user was told.
struct NameCheckResult {
    bool switched = false;
    int32_t error = 0;
};

/// What the name checks share: the library and its preferences, the silent mode of the notation's assignments
/// (which asks nothing and shows nothing), the working list of names and the findings in the trace log.
class NameCheck {
public:
    /// A name of the library in the working list: upper case first, then where it comes from.
    struct Row {
        std::string upper;
        std::string stored;
        int32_t group = 0;  ///< 0 a field, else the variable group 125 to 127
        ClassNumber classNumber = 0;
        int32_t number = 0;   ///< the field's number, or the variable's in its list
        int32_t method = -1;  ///< local variables: the method's index
        bool lowerCase = false;
    };

    /// The places of the rows in order of their upper-case names, equal names in the order they were collected.
    /// The rows stay where they are: moving them through a sort costs more than the comparisons.
    static std::vector<uint32_t> sortedOrder(const std::vector<Row>& rows);

protected:
    NameCheck(Library& library, LibraryPreferences& preferences, bool silent);

    void collectFields(ClassNumber file, std::vector<Row>& rows) const;
    void traceItem(ClassNumber classNumber, int32_t item, int32_t text, std::string_view name);
    std::vector<ClassNumber> classesOfKind(LibraryClassKind kind) const;
    bool ask(int32_t question) const;
    void tell(int32_t alert) const;
    void noteError(int32_t error);

    Library& m_library;
    LibraryPreferences& m_preferences;
    bool m_silent;
    int32_t m_error = 0;
};

/// The checks that run when preference 2, 4 or 6 of a library is switched. Names are compared in upper case, in a
/// sorted list whose neighbours are compared.
class LibraryNameChecks final : public NameCheck {
public:
    LibraryNameChecks(Library& library, LibraryPreferences& preferences, bool silent);

    /// Preference 2 switched: on, every field name of every file class must be unique; off, every file class's
    /// name must be a valid name.
    NameCheckResult switchUniqueFieldNames();
    /// Preference 4 switched, through an `UpperCaseNamesJob`.
    NameCheckResult switchUpperCaseNames();
    /// Preference 6 switched: off, no two file-class names may differ only in case; on, at once. The result's error
    /// is 1 when names clash, also outside silent mode.
    NameCheckResult checkClassNameCase();

private:
    NameCheckResult validateFileClassNames();
    NameCheckResult findDuplicateFieldNames();
};

/// Preference 4 switched: on, no two names (fields, library, class and local variables) may differ only in case,
/// and then each name with small letters is renamed to upper case in a second pass; off, after a confirmation only.
/// A rename that cannot be saved stops the job, and the preference stays off.
class UpperCaseNamesJob final : public NameCheck {
public:
    UpperCaseNamesJob(Library& library, LibraryPreferences& preferences, bool silent);

    /// Switches the preference the other way, as far as the names allow.
    NameCheckResult run();

private:
    enum class Pass : uint8_t { Check, Rename };

    NameCheckResult switchOn();
    NameCheckResult switchOff();
    bool runPass(Pass pass);
    bool checkFields(Pass pass);
    bool checkGroup(int32_t group, Pass pass);
    void collectVariables(const class DefinitionList& list, int32_t group, ClassNumber owner, int32_t method,
                          std::vector<Row>& rows) const;
    /// True when a clash was found.
    bool scanSortedNames(const std::vector<Row>& rows, Pass pass);
    void handleRow(const Row& row, Pass pass);
    void traceGroupHeading(int32_t group, Pass pass);
    void renameField(const Row& row);
    void renameVariable(const Row& row);
    /// The trace line of a rename: the name as it was and as it is now.
    void traceRename(const Row& row);

    bool m_libraryWideFields = false;
    bool m_lowerCaseSeen = false;
    bool m_renamed = false;
    uint32_t m_headingsWritten = 0;
};

/// A trace line that names an item of a class: text 5084 with the name in place of its "$".
void reportItemInTrace(Library& library, ClassNumber classNumber, std::string_view name);

}  // namespace pardo
