#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/sql/SqlCursor.h"
#include "runtime/sql/SqlSession.h"

#include "runtime/sql/DescribedColumns.h"

namespace pardo::sql {

/// What SQL asks of the application around it. The answers here serve a runtime without one; the program and tests
/// install their own.
class SqlHost {
public:
    virtual ~SqlHost() = default;
    virtual std::string applicationName() const { return {}; }
    /// Four numbers joined by ".".
    virtual std::string versionText() const;
    virtual std::filesystem::path externalsFolder() const;
    /// The wait cursor while a module connects or runs a statement.
    virtual void showWaitCursor(bool /*on*/) {}
    /// The library settings that shape the columns of a description fetch.
    virtual DescribeOptions describeOptions(const Library* /*library*/) const { return {}; }
};

inline SqlHost& sqlHost() {
    return Service<SqlHost>::get();
}

/// What a module asks of the runtime's local SQL through the callback (its ops 0 to 7, 9 to 11, 13 and 14). Without
/// an engine installed each answers that the service is not available.
class LocalSqlService {
public:
    static constexpr int16_t kNotAvailable = 8851;

    virtual ~LocalSqlService() = default;
    virtual int16_t serve(int16_t /*op*/, void* /*argument*/) { return kNotAvailable; }
    /// Whether the library is the one in which a connection names the classes of its data file.
    virtual bool isLocalScope(const Library* /*library*/) { return false; }
};

inline LocalSqlService& localSqlService() {
    return Service<LocalSqlService>::get();
}

/// How far a release reaches.
enum class ReleaseMode { SelectedCursor = 0, SelectedSession = 1, Everything = 2 };

/// The state that SQL keeps while a command or an SQL text runs.
struct SqlRun {
    /// While set, the SQL text functions write into the current cursor's statement.
    bool sqlInProgress = false;
    /// Where item names of statements are resolved, and where fetched values go.
    ItemScope itemScope;
    ItemScope targetScope;
    /// The runtime's SQL status word, which the callback sets.
    int16_t statusWord = 0;
    /// The current session's module works at the level the runtime requires.
    bool levelThree = false;
};

SqlRun& sqlRun();

/// Every cursor, newest first, with the selected one (chosen by name, kept between commands) and the active one
/// (the selected cursor while a command works on it) and its session.
class SqlCursorList {
public:
    /// The cursor that work uses when there is none.
    static constexpr int32_t kDefaultCursorText = 8700;

    SqlCursor* head() const { return m_cursors.empty() ? nullptr : m_cursors.front().get(); }
    /// The cursor after `cursor` in list order; the head for null; null after the last.
    SqlCursor* next(const SqlCursor* cursor) const;
    bool empty() const { return m_cursors.empty(); }
    size_t size() const { return m_cursors.size(); }
    /// Null for an id whose cursor was released.
    SqlCursor* byId(uint64_t id) const;
    SqlCursor* byName(std::string_view upperCaseName) const;
    bool contains(const SqlCursor* cursor) const;

    SqlCursor* selected() const { return m_selected; }
    SqlCursor* active() const { return m_active; }
    SqlSession* activeSession() const { return m_active ? m_active->session() : nullptr; }

    void setSelected(SqlCursor* cursor) { m_selected = cursor; }
    /// Makes the selected cursor the active one, or clears both the active cursor and session.
    void activate(bool on);

    /// Selects the cursor of that name; a missing one is made, with a session of its own or, with `share`, as a
    /// further cursor of the selected cursor's session. A status of the runtime's scale.
    int16_t selectSqlCursor(bool share, std::string_view name, bool mustExist);
    /// Closes cursors and logs their sessions off; with `destroy` they are removed too.
    void releaseSqlCursors(ReleaseMode mode, bool destroy);
    /// At shutdown: every session logged off and every cursor removed.
    void closeAllSqlSessions();

    /// Another session that has loaded the module of that name.
    std::shared_ptr<DamModule> findSharedDamModule(std::string_view moduleName, const SqlSession* except) const;
    /// Whether a cursor other than `except` belongs to the session.
    bool sessionInUse(const SqlSession* session, const SqlCursor* except) const;

private:
    void closeCursor(SqlCursor& cursor);
    void remove(SqlCursor* cursor);

    std::vector<std::unique_ptr<SqlCursor>> m_cursors;
    SqlCursor* m_selected = nullptr;
    SqlCursor* m_active = nullptr;
    uint64_t m_nextId = 1;
};

SqlCursorList& sqlCursors();

/// The name of the cursor that a request makes when the list has none.
std::string_view defaultCursorName();

/// The SQL record of a cursor name: upper case, 1 to 15 name characters, not starting with a digit. The status of a
/// bad name, else 0.
int16_t checkCursorName(std::string& name);

/// The logon of the selected cursor's session through the module of that name ("sqlsgate" when empty). A status.
int16_t logon(std::string_view moduleName);
/// Frees the session's hold on its module; the module itself when no other session uses it.
void logoff(SqlSession& session);
/// Connect or disconnect the active session.
enum class ConnectKeyword { Reconnect = 9, Disconnect = 10 };
int16_t connect(SqlSession& session, ConnectKeyword keyword);
/// Entries 1 to 13 of the session's type map in the mode; the first nonzero mapped status.
int16_t sendTypeMap(SqlSession& session, int16_t mode);

/// The callback through which a module asks for the runtime's services.
extern "C" int16_t damCallback(int16_t op, void* argument);

}  // namespace pardo::sql
