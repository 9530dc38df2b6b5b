#pragma once

#include <memory>
#include <vector>

#include "dbi/odbc/connection/ConnectionString.h"
#include "dbi/odbc/core/CODBCBase.h"
#include "dbi/odbc/core/Interruption.h"

namespace dqodbc {

class CODBCConn;

/// The ODBC environment: it knows the driver manager's data sources, opens connections to them, and declares the
/// options that these inherit. Its own options hide those of the same name in the parent store.
class CODBCDM final : public CODBCBase {
public:
    /// The parent store, if any, must outlive the environment.
    explicit CODBCDM(CKesOptions* parentOptions = nullptr);

    /// Two columns, the first with the sorted names of all data sources.
    void enumSources(CKesMemTable& table);
    /// An open connection, which closes when it is deleted. The options, rows of name and value, are set on it first.
    std::unique_ptr<CODBCConn> connectSource(const KesString& source, ConnectionParameters parameters = {},
                                             CKesMemTable options = {});

    // Not offered: these list nothing.
    static bool enumDrivers(CKesMemTable& /*table*/) { return false; }
    static bool enumSourceOptions(CKesMemTable& /*table*/) { return false; }
    static bool enumDriverOptions(CKesMemTable& /*table*/) { return false; }
    static bool enumSourceParams(CKesMemTable& /*table*/) { return false; }
    static bool enumDriverParams(CKesMemTable& /*table*/) { return false; }

    /// The SQLHENV. It is freed with its last copy, which a disconnect that hangs may hold.
    const std::shared_ptr<void>& handle() const { return m_hEnv; }
    Interruption& interruption() { return m_interruption; }

private:
    struct Source {
        KesString name;
        KesString description;
    };

    void int_init();
    /// Answers the result that ended the list, which is SQL_NO_DATA when it is complete.
    SQLRETURN listSources(std::vector<Source>& sources) const;
    bool isAccessSource(const KesString& name) const;
    KesString int_lastError(SQLRETURN /*returnCode*/, bool /*log*/) const override { return "Unknown Error"; }

    std::shared_ptr<void> m_hEnv;
    Interruption m_interruption;
};

}  // namespace dqodbc
