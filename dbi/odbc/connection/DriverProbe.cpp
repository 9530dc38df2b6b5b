/*
 * Questions a freshly opened connection about its driver and turns the answers into options and
 * features that other code looks up by name. The constant tables translate ODBC numbers and bits
 * into feature names and trace texts; small helpers search them and store the result. The order in
 * run matters: versions are stored first, then read back to decide on numeric structures and
 * driver workarounds, and the commit mode comes last. Missing answers fall back to a default or to
 * the more cautious choice, whereas an isolation level the driver does not offer raises an
 * exception.
 */
#include "dbi/odbc/connection/DriverProbe.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>

#include "dbi/odbc/core/ODBCException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Numbers.h"

namespace dqodbc {
namespace {

/// A number or a bit that a driver may answer.
struct Answer {
    SQLUINTEGER value;
    const char* name;
    // Stays empty in tables whose trace is never read, such as the interface and SQL levels.
    const char* trace = "";
};

constexpr Answer kInterfaceLevels[] = {{SQL_OIC_CORE, "CORE"}, {SQL_OIC_LEVEL1, "LEVEL1"}, {SQL_OIC_LEVEL2, "LEVEL2"}};
// Each trace starts with a blank because storeBits joins them without a separator.
constexpr Answer kGetDataExtensions[] = {{SQL_GD_ANY_COLUMN, "GD_ANY_COLUMN", " SQL_GD_ANY_COLUMN"},
                                         {SQL_GD_ANY_ORDER, "GD_ANY_ORDER", " SQL_GD_ANY_ORDER"},
                                         {SQL_GD_BLOCK, "GD_BLOCK", " SQL_GD_BLOCK"},
                                         {SQL_GD_BOUND, "GD_BOUND", " SQL_GD_BOUND"}};
// The names must equal "TXN_" plus a value of the ISOLATION_LEVEL option, since setIsolationLevel
// finds the level by that text.
constexpr Answer kIsolationLevels[] = {{SQL_TXN_READ_UNCOMMITTED, "TXN_READ_UNCOMMITTED", " READ UNCOMMITTED"},
                                       {SQL_TXN_READ_COMMITTED, "TXN_READ_COMMITTED", " READ_COMMITTED"},
                                       {SQL_TXN_REPEATABLE_READ, "TXN_REPEATABLE_READ", " REPEATABLE_READ"},
                                       {SQL_TXN_SERIALIZABLE, "TXN_SERIALIZABLE", " SERIALIZABLE"}};
constexpr Answer kSqlLevels[] = {{SQL_SC_SQL92_ENTRY, "Entry Level SQL92"},
                                 {SQL_SC_FIPS127_2_TRANSITIONAL, "Transitional Level FIPS 127-2"},
                                 {SQL_SC_SQL92_INTERMEDIATE, "Intermediate Level SQL92"},
                                 {SQL_SC_SQL92_FULL, "Full Level SQL92"}};
// These are alternatives numbered from 0, not bits, so they go through findAnswer and never
// through storeBits. SQL_TC_NONE is 0, which no mask test could detect.
constexpr Answer kTransactionKinds[] = {
    {SQL_TC_NONE, "NONE", "Driver does not support transactions"},
    {SQL_TC_DML, "DML", "Driver supports transactions in DML statements"},
    {SQL_TC_ALL, "ALL", "Transactions are fully supported"},
    {SQL_TC_DDL_COMMIT, "DDL_COMMIT", "DDL causes transactions to commit"},
    {SQL_TC_DDL_IGNORE, "DDL_IGNORE", "DDL statements in transactions are ignored"}};
constexpr Answer kCommitBehaviours[] = {
    {SQL_CB_DELETE, "DELETE", "The statement gets deleted on commit. Staying in AutoCommit"},
    {SQL_CB_CLOSE, "CLOSE", "The statement is preserved over commit. Manual Commit available"},
    {SQL_CB_PRESERVE, "PRESERVE", "The cursor is preserved over commit. Manual Commit available"}};

struct TextQuestion {
    SQLUSMALLINT question;
    const char* feature;
    const char* trace;
};

// Each trace is a format that receives the answer as its one argument, so it needs exactly one %s.
constexpr TextQuestion kTextQuestions[] = {
    {SQL_DRIVER_NAME, "DRIVER_NAME", "ODBC Driver Name: %s"},
    {SQL_DRIVER_ODBC_VER, "DRIVER_ODBC_VER", "ODBC Driver ODBC Version: %s"},
    {SQL_DRIVER_VER, "DRIVER_VER", "ODBC Driver Driver Version: %s"},
    {SQL_DBMS_NAME, "DBMS_NAME", "ODBC DBMS Name: %s"},
    {SQL_DBMS_VER, "DBMS_VER", "ODBC DBMS Version: %s"},
    {SQL_MULT_RESULT_SETS, "MULT_RESULT_SETS", "ODBC Driver Multiple Result Sets: %s"},
    {SQL_ODBC_VER, "ODBC_VER", "ODBC Driver Manager Version: %s"},
};

constexpr int kFirstVersionWithNumerics = 3;

/// Null for a value that is not listed, and for none.
const Answer* findAnswer(std::span<const Answer> answers, std::optional<SQLUINTEGER> value) {
    // An empty optional equals no number, so a missing answer ends in the null result without a
    // test of its own.
    const auto found = std::ranges::find_if(answers, [&](const Answer& answer) { return value == answer.value; });
    // The pointer leads into the caller's table, so it is valid as long as that table is; the
    // tables here are static.
    return found == answers.end() ? nullptr : &*found;
}

/// Makes each bit a feature, "yes" or "no", and answers the traces of those that are set.
std::string storeBits(CKesOptions& features, std::span<const Answer> bits, SQLUINTEGER mask) {
    std::string list;
    for (const Answer& bit : bits) {
        const bool isSet = (mask & bit.value) != 0;
        features.setValue(bit.name, isSet ? "yes" : "no");
        if (isSet) list += bit.trace;
    }
    return list;
}

void storeAnswer(CKesOptions& features, const char* feature, const Answer* answer) {
    // An answer outside the table stores nothing, so the feature keeps whatever it had.
    if (answer == nullptr) return;
    // The text itself serves as the format, so traces passed through here must not contain
    // placeholders.
    KES_TRACE(3, answer->trace);
    features.setValue(feature, answer->name);
}

}  // namespace

void DriverProbe::run() {
    askNaming();
    askInterface();
    setIsolationLevel();
    askVersions();
    askValuePassing();
    chooseWorkarounds();

    const bool safe = areManualCommitsSafe();
    KES_TRACE(3, safe ? "TXN_CAPABLE is > TXN_NONE and CURSOR_COMMIT_BEHAVIOUR is > CB_DELETE. Manual commits are safe"
                      : "Transactions are unsupported or unsafe. Manual commits disabled");
    m_features.setValue("MANUAL_COMMIT", safe ? "1" : "0");
    // The order of the operands keeps the driver in auto-commit unless manual commits are usable
    // and AUTO_COMMIT is off; only then is the attribute touched. MANUAL_COMMIT can thus be "1"
    // while USE_COMMIT is "0", if the user chose auto-commit or the driver refused the change.
    const bool useCommit = safe && !m_connection.isOptionTrue("AUTO_COMMIT") && disableAutoCommit();
    m_features.setValue("USE_COMMIT", useCommit ? "1" : "0");
}

void DriverProbe::askNaming() {
    if (const auto length = m_connection.askNumber<SQLUSMALLINT>(SQL_MAX_TABLE_NAME_LEN)) {
        m_connection.setOption("MAX_TBL_NAME", kes::format("{}", *length));
        KES_TRACE(3, "Maximum table name length: %s", *length);
    } else {
        KES_TRACE(3, "Could not determine the maximum table name length, using a default of: %s",
                  m_connection.getOption("MAX_TBL_NAME"));
    }

    if (const auto quote = m_connection.askText(SQL_IDENTIFIER_QUOTE_CHAR)) {
        // ODBC drivers answer a single blank when they cannot quote identifiers. It is stored as
        // an empty string, so that no blanks are put around names. Without any answer the option
        // keeps its former value.
        const bool supported = *quote != " ";
        KES_TRACE(3, supported ? "Quote character set to: %s" : "Quote character unsupported", *quote);
        m_connection.setOption("QUOTE_CHARACTER", supported ? *quote : KesString());
    } else {
        KES_TRACE(3, "Could not determine the column quote character, using default: %s",
                  m_connection.getOption("QUOTE_CHARACTER"));
    }
}

void DriverProbe::askInterface() {
    const auto conformance = m_connection.askNumber<SQLUINTEGER>(SQL_ODBC_INTERFACE_CONFORMANCE);
    if (!conformance) KES_TRACE(3, "The driver does not return its conformance level");
    const Answer* level = findAnswer(kInterfaceLevels, conformance);
    if (level != nullptr) {
        m_features.setValue("INTERFACE_CONFORMANCE", level->name);
        KES_TRACE(3, "ODBC interface conformance level: %s", level->name);
    }
    // Level 1 and level 2 count as able to scroll. Core, an unlisted level and no answer all give
    // "no".
    m_features.setValue("SCROLLING", level != nullptr && level->value != SQL_OIC_CORE ? "yes" : "no");

    const std::string extensions = storeBits(m_features, kGetDataExtensions,
                                             m_connection.askNumber<SQLUINTEGER>(SQL_GETDATA_EXTENSIONS).value_or(0));
    KES_TRACE(3, "The driver supports the following GetData extensions: %s", extensions);
    // A missing answer compares unequal to "Y" and so becomes "no".
    m_features.setValue("ALL_TABLES", m_connection.askText(SQL_ACCESSIBLE_TABLES) == "Y" ? "yes" : "no");
}

void DriverProbe::setIsolationLevel() {
    const KesString name = kes::concat("TXN_", m_connection.getOption("ISOLATION_LEVEL"));
    // The option value DEFAULT leaves the driver's own level in force, and the driver is not even
    // asked what it offers.
    if (name == "TXN_DEFAULT") return;
    const auto offered = m_connection.askNumber<SQLUINTEGER>(SQL_TXN_ISOLATION_OPTION);
    // Without a list of levels the requested one is not attempted; the connection goes on with the
    // level it has.
    if (!offered) {
        KES_LOG_WARN("Unable to retrieve the supported transaction isolation levels");
        return;
    }
    const std::string levels = storeBits(m_features, kIsolationLevels, *offered);
    KES_TRACE(3, "The driver/database supports the following transaction isolation levels: %s", levels);

    // Reads back what storeBits has just written, so it must follow that call. For the option
    // SERIALIZABLE it looks up TXN_SERIALIZABLE.
    if (!m_features.isTrue(name)) {
        throw ODBCException("The requested transaction isolation level is not supported by this driver", name);
    }
    // The feature only says yes or no; this search supplies the number for the driver. The test
    // for the end must stay ahead of the use of level.
    const auto* level = std::ranges::find_if(kIsolationLevels, [&](const Answer& each) { return name == each.name; });
    if (level == std::end(kIsolationLevels))
        throw ODBCException("The supplied transaction isolation level is not valid");
    // ODBC does not allow this change while a transaction is open, which is why run gets here
    // before it turns auto-commit off.
    m_connection.check(
        SQLSetConnectAttr(m_connection.handle(), SQL_ATTR_TXN_ISOLATION, attributeValue(level->value), SQL_IS_UINTEGER),
        "Failed to set the requested transaction isolation level");
}

void DriverProbe::askVersions() {
    for (const auto& [question, feature, trace] : kTextQuestions) {
        if (const auto answer = m_connection.askText(question)) {
            m_features.setValue(feature, *answer);
            KES_TRACE(3, trace, *answer);
        }
    }

    std::string version = m_features.getText("DRIVER_ODBC_VER").toUtf8();
    // Both substrings below need a dot. "03.80" splits into "03" and "80", while an absent or
    // dotless version becomes "0" and "0", which later rules out numeric structures.
    if (version.find('.') == std::string::npos) {
        KES_TRACE(3, "Unable to determine the driver's ODBC version");
        version = "0.0";
    }
    m_features.setValue("DRIVER_VER_MAJOR", KesString(version.substr(0, version.find('.'))));
    m_features.setValue("DRIVER_VER_MINOR", KesString(version.substr(version.find('.') + 1)));

    if (const auto conformance = m_connection.askNumber<SQLUINTEGER>(SQL_SQL_CONFORMANCE)) {
        const Answer* level = findAnswer(kSqlLevels, conformance);
        if (level != nullptr) KES_TRACE(3, "ODBC DBMS SQL Conformance Level: %s", level->name);
        // The number is stored even when no table entry matches; the readable level appears only
        // in the trace.
        m_features.setValue("SQL_CONFORMANCE", kes::format("{}", *conformance));
    }
}

void DriverProbe::askValuePassing() {
    // Takes both the user's consent and a driver of ODBC 3 or later. The major version comes from
    // askVersions, which must have run before.
    const bool numerics =
        m_connection.isOptionTrue("NUMERIC_SUPPORT") &&
        kes::leadingInteger(m_features.getText("DRIVER_VER_MAJOR").toUtf8()) >= kFirstVersionWithNumerics;
    if (!numerics) KES_TRACE(3, "Disabling ODBC NUMERIC_STRUCT support. Floating point values may be truncated.");
    m_features.setValue("NUMERIC_STRUCT", numerics ? "true" : "false");

    const auto answer = m_connection.askText(SQL_NEED_LONG_DATA_LEN);
    if (!answer) KES_TRACE(3, "SQL_NEED_LONG_DATA_LEN not supported by driver. Assuming 'Y'");
    // Silence counts as "Y", so values are passed as if the length were required; any answer other
    // than "Y" turns that off.
    const bool needsLength = answer.value_or("Y") == "Y";
    KES_TRACE(3, needsLength ? "This driver needs the length of long data before executing"
                             : "This driver does not need the length of long data before executing");
    m_features.setValue("NEED_LONG_DATA_LEN", needsLength ? "1" : "0");
}

void DriverProbe::chooseWorkarounds() {
    const KesString driver = m_features.getText("DRIVER_NAME");
    const KesString version = m_features.getText("DRIVER_VER");
    if (driver == "SYODASE.DLL") {
        KES_TRACE(3, "Enabling SYODASE.DLL DateTime workaround");
        m_features.setValue("WA_SYB_DATETIME", "1");
        KES_TRACE(3, "Enabling SYODASE.DLL LONG workaround");
        m_features.setValue("WA_SCROLLABLE_CURSOR", "1");
    } else if (driver == "SQORA32.DLL") {
        // Applies to every version of this driver, unlike the feature below, and is stored as an
        // option rather than a feature.
        m_connection.setOption("USE_ABSOLUTE_OFFSET", "1");
        // Versions are compared as text, so the leading zero matters: "09.02" and "10.01" match,
        // "11.02" does not.
        if (version.startsWith("09") || version.startsWith("10")) {
            KES_TRACE(3, "Enabling SQORA32.DLL v9/v10 workaround for NUMERIC precision > 38");
            m_features.setValue("WA_ORA_NUMERIC_SIZE", "1");
        }
    }
}

// Asks both questions even if the first already rules manual commits out, so that TXN_CAPABLE and
// COMMIT_BEHAVIOUR are recorded either way.
bool DriverProbe::areManualCommitsSafe() {
    const auto capability = m_connection.askNumber<SQLUSMALLINT>(SQL_TXN_CAPABLE);
    if (!capability) KES_TRACE(3, "No transaction capability information available. Staying in AutoCommit");
    storeAnswer(m_features, "TXN_CAPABLE", findAnswer(kTransactionKinds, capability.value_or(SQL_TC_NONE)));

    const auto behaviour = m_connection.askNumber<SQLUSMALLINT>(SQL_CURSOR_COMMIT_BEHAVIOR);
    // Keeps a silent driver apart from one that answers SQL_CB_DELETE, which is also 0.
    // storeAnswer uses only the name and the trace, so the number has no effect.
    constexpr Answer kUnknown = {0, "UNKNOWN", "No commit behaviour available. Staying in AutoCommit"};
    storeAnswer(m_features, "COMMIT_BEHAVIOUR", behaviour ? findAnswer(kCommitBehaviours, *behaviour) : &kUnknown);

    // Missing answers count as the worst case. SQL_TC_DML with SQL_CB_CLOSE gives true; SQL_TC_ALL
    // with SQL_CB_DELETE gives false, because a commit would discard prepared statements.
    return capability.value_or(SQL_TC_NONE) != SQL_TC_NONE && behaviour.value_or(SQL_CB_DELETE) != SQL_CB_DELETE;
}

// A refusal is no error here: it is traced, and the false result makes run record USE_COMMIT as
// "0", so the connection remains in auto-commit.
bool DriverProbe::disableAutoCommit() {
    const SQLRETURN result = SQLSetConnectAttr(m_connection.handle(), SQL_ATTR_AUTOCOMMIT,
                                               attributeValue(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER);
    if (succeeded(result)) {
        KES_TRACE(3, "AutoCommit disabled");
    } else {
        KES_TRACE(3, "Could not disable AutoCommit mode: %s", m_connection.int_lastError(result, false));
    }
    return succeeded(result);
}

}  // namespace dqodbc
