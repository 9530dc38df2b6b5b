#pragma once

#include "dbi/odbc/connection/CODBCConn.h"

namespace dqodbc {

/// Interviews the driver of a connection that has just been opened, and sets the isolation level and commit mode that
/// the options ask for. The answers become options and features of the connection; those that others act on are:
///
///     QUOTE_CHARACTER, USE_ABSOLUTE_OFFSET (options)
///     DRIVER_NAME, DRIVER_VER, DBMS_NAME, DBMS_VER, ODBC_VER
///     GD_ANY_COLUMN, GD_BLOCK, GD_BOUND      where SQLGetData may be used
///     NUMERIC_STRUCT, NEED_LONG_DATA_LEN     how values are passed
///     USE_COMMIT, COMMIT_BEHAVIOUR           whether commits are ours to make, and what they do to cursors
///     WA_...                                 workarounds for certain drivers
class DriverProbe {
public:
    DriverProbe(CODBCConn& connection, CKesOptions& features) : m_connection(connection), m_features(features) {}

    /// Throws ODBCException for an isolation level that cannot be had; a question without an answer is no failure.
    void run();

private:
    void askNaming();
    void askInterface();
    void setIsolationLevel();
    void askVersions();
    void askValuePassing();
    void chooseWorkarounds();
    bool areManualCommitsSafe();
    bool disableAutoCommit();

    CODBCConn& m_connection;
    CKesOptions& m_features;
};

}  // namespace dqodbc
