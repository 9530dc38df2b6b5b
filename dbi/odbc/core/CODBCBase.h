#pragma once

#include <cstdint>

#include "dbi/odbc/core/CallInterface.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/options/CKesOptions.h"
#include "kesbase/table/CKesMemTable.h"

namespace dqodbc {

/// What the environment, connections, statements and results share: options and driver features that fall back on
/// those of the object's owner, and one way to raise a failed call. An object must not outlive its owner, and all
/// objects of an environment are used by one thread at a time. Failures throw ODBCException.
class CODBCBase : public CKesObject {
public:
    CODBCBase(const CODBCBase&) = delete;
    CODBCBase& operator=(const CODBCBase&) = delete;

    /// Lists nothing.
    static bool enumOptions(CKesMemTable& /*table*/) { return false; }
    /// Rows of name and value.
    void setOptions(CKesMemTable& table) { m_options.add(table); }
    void setOption(const KesString& name, const KesString& value) { m_options.setValue(name, value); }
    /// Empty for an option that no owner holds either.
    KesString getOption(const KesString& name) const { return m_options.getText(name); }
    int64_t getNumberOption(const KesString& name) const;
    bool isOptionTrue(const KesString& name) const { return m_options.isTrue(name); }

    KesString getFeature(const KesString& name) const { return m_features.getText(name); }
    bool hasFeature(const KesString& name) const { return m_features.isTrue(name); }

    /// Throws with the text and the handle's diagnostics unless the call has succeeded.
    void check(SQLRETURN result, const char* errorText) const {
        if (!succeeded(result)) fail(result, errorText);
    }
    [[noreturn]] void fail(SQLRETURN result, const KesString& errorText) const;

    /// The C type in which values of an SQL type can be fetched. Throws for a type that has none.
    static SQLSMALLINT int_sqlToC(int sqlType);

protected:
    CODBCBase() = default;

    void inheritFrom(CODBCBase& owner);
    /// Declares an option and gives it its default.
    void int_addOption(const KesString& name, const KesString& description, const KesString& defaultValue);
    /// The diagnostic text of the object's handle.
    virtual KesString int_lastError(SQLRETURN returnCode, bool log) const = 0;

    CKesOptions m_options;
    CKesMemTable m_optionTable;  ///< rows of name, description and default
    CKesOptions m_features;
};

}  // namespace dqodbc
