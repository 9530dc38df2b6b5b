/*
 * Gives tests a session whose database is a script they control. The fixture loads proxy.dbi and
 * stores a factory in it; when the session attaches the same plug-in, createDBInstance() calls
 * that factory and receives a ScriptedDatabase. This object writes its calls into the fixture's
 * DatabaseScript and looks up there how to answer, so a test sets outcomes beforehand and reads
 * the calls afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kesbase/db/session/CKesDBInterface.h"
#include "platform/Path.h"
#include "platform/SharedLibrary.h"
#include "tests/kesbase/db/ProxyModule.h"
#include "tests/kesbase/db/Rows.h"

namespace test {

/// What a ScriptedDatabase has been asked, and how it answers.
struct DatabaseScript {
    Row calls;                                              ///< such as "prepare SELECT 1"
    std::map<std::string, std::function<bool()>> outcomes;  ///< by call; any other succeeds
    Rows catalog;                                           ///< the answer to every catalogue question
    // Row numbers from 0, handed over at each execute().
    std::vector<int32_t> errorRows;
};

/// A database that does what a real one cannot be made to do: fail and throw at will, and speak other dialects.
class ScriptedDatabase final : public CKesDatabase {
public:
    // Keeps a reference, so the script must outlive the object.
    explicit ScriptedDatabase(DatabaseScript& script) : m_script(script) {
        for (const char* name : {"UNICODE", "QUOTE_START", "QUOTE_END", "DBMS_NAME"}) options().add(name, "");
    }

    bool connect(const KesString& host, const KesString& database, const KesString& user, const KesString& password,
                 CKesMemTable& settings) override {
        // The settings are added first; if that fails, no connect is recorded.
        return options().add(settings) && call(fmt::format("connect {} {} {} {}", host, database, user, password));
    }
    bool disconnect() override { return call("disconnect"); }
    bool rollback() override { return call("rollback"); }
    bool getHosts(CKesMemTable& list) override { return answer(list); }
    bool getDatabases(CKesMemTable* list) override { return answer(*list); }
    bool getSchemas(CKesMemTable* list, const char*, int32_t) override { return answer(*list); }
    bool getColumns(const KesString&, CKesMemTable* list) override { return answer(*list); }
    bool getTypes(CKesMemTable& list) override { return answer(list); }
    bool getProcedures(CKesMemTable& list) override { return answer(list); }
    bool getInfo(eInfoTypes, CKesMemTable&) override { return false; }
    bool prepare(const KesString& sql) override { return call("prepare " + sql.toUtf8()); }
    bool bind(CKesMemTable*, CKesMemTable*, CKesMemTable*) override { return call("bind"); }
    bool execute(int64_t, int64_t*) override {
        // Set before the call, so the rows are in place even when the outcome fails or throws.
        errorRows() = m_script.errorRows;
        return call("execute");
    }
    bool fetch(int64_t, int64_t*) override { return call("fetch"); }
    // Records the same text as the form without a result, which is left untouched.
    bool executeDirect(const KesString& sql, KesString&) override { return executeDirect(sql); }
    bool executeDirect(const KesString& sql) override { return call(sql.toUtf8()); }
    bool bulkOut(const KesString& table, CKesMemTable*, CKesMemTable*, size_t*) override {
        return call("bulkOut " + table.toUtf8());
    }
    bool bulkIn(const KesString& table, CKesMemTable*, CKesMemTable*, size_t, size_t*) override {
        return call("bulkIn " + table.toUtf8());
    }

private:
    // The call is recorded before its outcome runs, so one that throws still appears in the list.
    // The text must match a key exactly, arguments included; without a match the call succeeds.
    bool call(const std::string& text) {
        m_script.calls.push_back(text);
        const auto outcome = m_script.outcomes.find(text);
        const bool succeeded = outcome == m_script.outcomes.end() || outcome->second();
        setLastError(succeeded ? "" : "refused");
        return succeeded;
    }
    // Replaces the content of the list. Catalogue questions are not recorded, so they never show
    // up in the calls a test compares.
    bool answer(CKesMemTable& list) const {
        list = tableOf(m_script.catalog);
        return true;
    }

    DatabaseScript& m_script;
};

/// A session that is connected to a ScriptedDatabase.
class SessionFixture : public testing::Test {
protected:
    SessionFixture() {
        // The factory is a static object inside the module, so the module is held loaded here
        // until the session has attached it.
        const platform::SharedLibrary proxy(platform::programPath().parent_path() / "plugins/proxy.dbi");
        *proxy.find<DatabaseFactory*()>("proxyFactory")() = [this] {
            return std::make_unique<ScriptedDatabase>(script);
        };
        session.setDBIPath("plugins");
        EXPECT_TRUE(session.attachInterface("proxy") && session.connect("host", "db", "me", "tiger", settings))
            << lastError();
        // Drops the connect of the setup, so tests see only what they cause themselves.
        script.calls.clear();
    }

    void refuse(const std::string& call) {
        script.outcomes[call] = [] { return false; };
    }
    // Returns the calls and leaves an empty list, so the next comparison starts afresh.
    Row takeCalls() { return std::exchange(script.calls, {}); }
    std::string lastError() { return session.getLastError().toUtf8(); }

    // Declared before session and therefore destroyed after it, since the database object still
    // refers to the script.
    DatabaseScript script;
    CKesMemTable settings = tableOf({{"TIMEOUT", "7"}});
    CKesDBInterface session;
};

}  // namespace test
