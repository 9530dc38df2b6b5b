#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesVariant.h"
#include "kesbase/foundation/options/CmdLineOption.h"
#include "kesbase/foundation/text/KesString.h"

class CKesMemTable;

/// How a bound text variable receives its option.
enum EOptionType {
    OPTION_DEFAULT,  ///< As ISO-8859-1 bytes.
    OPTION_UNICODE,  ///< As it was given.
};

/// A store of named settings: texts, and tables such as a component's mapping rules. Names are case-insensitive and
/// listed in upper case. A child store overrides this one, a parent store supplies what it lacks, and variables bound
/// to a name follow every change of it. Parent, child and variables stay the caller's and must outlive their use.
///
/// A value may hold any text, but reading it throws KesException unless it fits ISO-8859-1; only getText() and a
/// variable bound with OPTION_UNICODE give more. A store takes no lock. Copies are independent and keep links and
/// bindings.
class KES_API CKesOptions {
public:
    bool setValue(const KesString& name, const KesString& value);
    bool add(const KesString& name, const KesString& value) { return setValue(name, value); }
    bool set(const KesString& name, const CKesVariant& value);
    /// Sets one option for each row (name, value). Throws when there are rows but fewer than two columns.
    bool add(CKesMemTable& tabOptions);
    /// Sets every option that the other store lists.
    bool add(const CKesOptions& other);

    /// Like add(), for names that this store or its parent already holds. The first other name ends the work:
    /// false, with the reason in getLastError().
    bool addWithCheck(const KesString& name, const KesString& value);
    bool addWithCheck(CKesMemTable& tabOptions);
    bool addWithCheck(const CKesOptions& other);

    /// Asks the child, this store and then the parent. False, with the default in `value`, when none has the option.
    bool getValue(const KesString& name, KesString& value, const KesString& defaultValue = "") const;
    /// The value or the default, as ISO-8859-1 bytes.
    [[nodiscard]] CKesVariant get(const KesString& name, const CKesVariant& defaultValue = "") const;
    /// The value as it was given, whatever its characters: the way to read a file name. Never null: empty when no
    /// store has the option.
    [[nodiscard]] KesString getText(const KesString& name) const;
    /// True for "1", "yes", "on" and "true" in any case.
    [[nodiscard]] bool isTrue(const KesString& name) const;
    [[nodiscard]] bool isFalse(const KesString& name) const { return !isTrue(name); }
    [[nodiscard]] bool isEmpty(const KesString& name) const;
    /// False unless this store itself holds the option.
    [[nodiscard]] bool isEqual(const char* pcOptionName, const char* pcOptionValue, bool caseSensitive = false) const;
    /// Whether this store itself holds the option.
    [[nodiscard]] bool isOptionAvailable(const KesString& name) const;
    [[nodiscard]] bool isOptionAvailableParent(const KesString& name) const;

    /// Appends a copy of the rows to the option table of that name. A table without rows changes nothing.
    bool add(const char* pcOptionString, const CKesMemTable& table);
    /// Replaces the option table of that name by a copy. A table without rows changes nothing.
    bool set(const char* pcOptionString, const CKesMemTable& table);
    /// Copies an option table of this store out; false, with `table` untouched, when there is none.
    bool getValue(const char* name, CKesMemTable& table) const;

    /// Rows (name, value): the ancestors' options first, then this store's in name order. The child is not asked.
    bool getOptionList(CKesMemTable& table) const;
    /// Rows (name, a number that identifies the table within the process).
    bool getOptionTablesList(CKesMemTable& table) const;
    /// The number of distinct options in this store.
    [[nodiscard]] size_t size() const { return m_values.size(); }
    /// The name that was set by assignment number `index`, counted from 0; throws when there is none.
    [[nodiscard]] const char* getOptionName(size_t index) const;

    /// Keeps this option's values out of traces, whatever its name.
    void markSecret(const KesString& name);
    /// A value of that option as it may be logged.
    [[nodiscard]] KesString shownValue(const KesString& name, const KesString& value) const;

    /// Null removes the link.
    bool setParent(CKesOptions* parent);
    bool setChild(CKesOptions* child);

    /// Bind a variable to a name and set the option to the default, whatever value it had.
    bool assignStringVar(const char* name, const char* defaultValue, KesString* variable,
                         EOptionType type = OPTION_DEFAULT);
    bool assignBoolVar(const char* name, const char* defaultValue, bool* variable);
    bool assignIntVar(const char* name, const char* defaultValue, int* variable);

    /// Stores the options of a command line, up to the first element that is none of them. A second call
    /// goes on from there. Ends the process after
    /// "--help" or "--version" (status 0) and, with the usage text, when an argument is missing (status 2).
    bool addCmdLine(CmdLineOptions table, int argc, const char* const* argv);
    /// The index of the element at which addCmdLine() stopped; argc when it has read them all.
    [[nodiscard]] int firstUnreadArgument() const { return m_cmdLinePosition; }
    static void showCmdLineUsage(CmdLineOptions table);

    /// The process-wide store starts empty, so there is nothing to set up.
    static bool setupGlobalOptions() { return true; }

    [[nodiscard]] const char* getLastError() const { return m_lastError.c_str(); }

private:
    struct Binding {
        KesString* text = nullptr;
        EOptionType textType = OPTION_DEFAULT;
        bool* flag = nullptr;
        int* number = nullptr;
    };
    using Entries = std::vector<std::pair<KesString, KesString>>;

    [[nodiscard]] const KesString* find(const std::string& key) const;
    [[nodiscard]] bool isKnown(const KesString& name) const;
    [[nodiscard]] Entries entries() const;
    static Entries entriesOf(CKesMemTable& tabOptions);
    bool setKnown(const Entries& entries);
    void updateVariables(const Binding& binding, const std::string& key, const KesString& value) const;

    // The keys are the upper-cased names in UTF-8.
    std::map<std::string, KesString> m_values;
    /// Never changed in place: copies of the store share them.
    std::map<std::string, std::shared_ptr<const CKesMemTable>> m_tables;
    std::map<std::string, Binding> m_bindings;
    std::set<std::string> m_secrets;
    std::vector<KesString> m_assignedNames;
    KesString m_lastError;
    CKesOptions* m_parent = nullptr;
    CKesOptions* m_child = nullptr;
    int m_cmdLinePosition = 1;  ///< The next element of the command line to read.
};

/// The process-wide store: built on first use, never destroyed.
KES_API CKesOptions& getGlobalOptions();
