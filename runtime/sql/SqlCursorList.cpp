/*
 * Keeps the list of cursors and the two pointers, selected and active, that decide which cursor
 * and session a command works on. Selecting a name finds a cursor or makes one at the front of the
 * list, with a new session or a shared one. Releasing closes cursors one at a time, each made
 * selected and active before its module is called, and then logs off the sessions that are done.
 * Cursors hold their session by shared pointer, so it lives while one of them has it.
 */
#include "runtime/sql/SqlCursorList.h"

#include <algorithm>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/interop/DllRegistry.h"
#include "runtime/sql/SqlStatus.h"

namespace pardo::sql {
namespace {

constexpr char kDefaultVersion[] = "1.0.0.0";

// Expects text already in upper case: a lower-case ASCII letter is refused. Bytes from 128 up pass
// whatever letter they stand for.
bool isNameCharacter(char character) {
    const auto byte = static_cast<uint8_t>(character);
    return byte >= 128 || character == '_' || (character >= '0' && character <= '9') ||
           (character >= 'A' && character <= 'Z');
}

}  // namespace

std::string SqlHost::versionText() const {
    return kDefaultVersion;
}

std::filesystem::path SqlHost::externalsFolder() const {
    return interop::DllRegistry::externalFolderPath();
}

SqlRun& sqlRun() {
    static SqlRun run;
    return run;
}

std::string_view defaultCursorName() {
    return resourceText(TextId{SqlCursorList::kDefaultCursorText});
}

SqlCursorList& sqlCursors() {
    static SqlCursorList list;
    return list;
}

// Changes the caller's string to upper case even when the name is then refused. Among name
// characters only the digits sort below 'A', so the test of the first byte turns "2AB" away and
// lets "_AB" through.
int16_t checkCursorName(std::string& name) {
    for (char& character : name) character = upperChar(character);
    if (name.empty() || name.size() > SqlCursor::kMaxName) return status::kCursorNameLength;
    if (!std::all_of(name.begin(), name.end(), isNameCharacter) || static_cast<uint8_t>(name.front()) < 'A')
        return status::kCursorNameCharacter;
    return status::kOk;
}

SqlCursor* SqlCursorList::next(const SqlCursor* cursor) const {
    if (!cursor) return head();
    // Written as index + 1 < size so that an empty list cannot wrap below zero. The last cursor
    // and a pointer that is not in the list both give null.
    for (size_t index = 0; index + 1 < m_cursors.size(); ++index)
        if (m_cursors[index].get() == cursor) return m_cursors[index + 1].get();
    return nullptr;
}

SqlCursor* SqlCursorList::byId(uint64_t id) const {
    for (const auto& cursor : m_cursors)
        if (cursor->id() == id) return cursor.get();
    return nullptr;
}

SqlCursor* SqlCursorList::byName(std::string_view upperCaseName) const {
    for (const auto& cursor : m_cursors)
        if (cursor->name() == upperCaseName) return cursor.get();
    return nullptr;
}

bool SqlCursorList::contains(const SqlCursor* cursor) const {
    return std::any_of(m_cursors.begin(), m_cursors.end(), [cursor](const auto& c) { return c.get() == cursor; });
}

void SqlCursorList::activate(bool on) {
    m_active = on ? m_selected : nullptr;
}

int16_t SqlCursorList::selectSqlCursor(bool share, std::string_view text, bool mustExist) {
    SqlCursor* const previous = m_selected;
    // From here on a failed selection leaves no cursor active, while the earlier selection stays.
    activate(false);
    std::string name(text);
    const int16_t nameStatus = checkCursorName(name);
    // With an empty list there is nothing to share, and the new cursor gets a session of its own.
    SqlCursor* const sharing = share ? (previous ? previous : head()) : nullptr;
    if (nameStatus != status::kOk) return nameStatus;
    if (SqlCursor* found = byName(name)) {
        m_selected = found;
        activate(true);
        return status::kOk;
    }
    if (mustExist) return status::kNoSuchCursor;

    std::shared_ptr<SqlSession> session = sharing ? sharing->sharedSession() : std::make_shared<SqlSession>();
    auto cursor = std::make_unique<SqlCursor>(m_nextId++, session);
    cursor->setName(name);
    SqlCursor* const made = cursor.get();
    m_cursors.insert(m_cursors.begin(), std::move(cursor));
    m_selected = made;
    activate(true);
    // A session already logged on must open the further cursor in its module, which is told the
    // handle of the cursor it shares with. A negative answer undoes the insertion and puts the
    // earlier selection back, with none active.
    if (sharing && session->loggedOn) {
        const int16_t opened = session->request(DAM_OP_OPEN_CURSOR, sharing->damHandle);
        if (opened < 0) {
            remove(made);
            m_selected = previous;
            activate(false);
            return opened;
        }
    }
    return status::kOk;
}

void SqlCursorList::closeCursor(SqlCursor& cursor) {
    m_selected = &cursor;
    activate(true);
    // The module is told before reset(), which forgets the module's handle.
    if (cursor.session() && cursor.session()->loggedOn) cursor.session()->request(DAM_OP_CLOSE_CURSOR);
    cursor.reset();
    activate(false);
}

void SqlCursorList::remove(SqlCursor* cursor) {
    // Both pointers are cleared first, because erasing the entry destroys the cursor.
    if (m_selected == cursor) m_selected = nullptr;
    if (m_active == cursor) m_active = nullptr;
    std::erase_if(m_cursors, [cursor](const auto& c) { return c.get() == cursor; });
}

bool SqlCursorList::sessionInUse(const SqlSession* session, const SqlCursor* except) const {
    return std::any_of(m_cursors.begin(), m_cursors.end(),
                       [&](const auto& c) { return c.get() != except && c->session() == session; });
}

std::shared_ptr<DamModule> SqlCursorList::findSharedDamModule(std::string_view moduleName,
                                                              const SqlSession* except) const {
    for (const auto& cursor : m_cursors) {
        const SqlSession* session = cursor->session();
        if (session && session != except && session->module && session->module->name() == moduleName)
            return session->module;
    }
    return nullptr;
}

void SqlCursorList::releaseSqlCursors(ReleaseMode mode, bool destroy) {
    SqlCursor* const remembered = m_selected;
    activate(false);
    if (mode == ReleaseMode::SelectedCursor) destroy = true;
    // These shared pointers keep a session alive after its last cursor is removed, so that logoff
    // still has an object to work on.
    std::vector<std::shared_ptr<SqlSession>> sessions;
    if (mode == ReleaseMode::Everything) {
        for (const auto& cursor : m_cursors)
            if (std::find(sessions.begin(), sessions.end(), cursor->sharedSession()) == sessions.end())
                sessions.push_back(cursor->sharedSession());
    } else if (remembered) {
        sessions.push_back(remembered->sharedSession());
    }
    for (const std::shared_ptr<SqlSession>& session : sessions) {
        // The cursors are gathered before any is closed, since remove() changes the list being
        // walked.
        std::vector<SqlCursor*> closing;
        if (mode == ReleaseMode::SelectedCursor) {
            closing.push_back(remembered);
        } else {
            for (const auto& cursor : m_cursors)
                if (cursor->sharedSession() == session) closing.push_back(cursor.get());
        }
        // For a single cursor the session is logged off only with its last one: of A and B on one
        // session, releasing A keeps the logon and releasing B afterwards ends it.
        const bool logsOff = mode != ReleaseMode::SelectedCursor || !sessionInUse(session.get(), remembered);
        for (SqlCursor* cursor : closing) {
            closeCursor(*cursor);
            if (destroy) remove(cursor);
        }
        if (logsOff && session) logoff(*session);
    }
    // closeCursor moved the selection, so it is set again here; after a destroying release nothing
    // is selected.
    m_selected = destroy || !contains(remembered) ? nullptr : remembered;
    activate(m_selected != nullptr);
}

void SqlCursorList::closeAllSqlSessions() {
    releaseSqlCursors(ReleaseMode::Everything, true);
    m_cursors.clear();
    m_selected = nullptr;
    m_active = nullptr;
}

}  // namespace pardo::sql
