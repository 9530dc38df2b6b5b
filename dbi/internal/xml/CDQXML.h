#pragma once

#include <cstddef>
#include <cstdint>

#include "kesbase/db/plugin/CKesDatabase.h"
#include "kesbase/db/session/CKesDBInterface.h"

/// The database interface "dqxml": it loads an XML document into a temporary database and hands every operation to a
/// session on that. Statements change only that copy, never the document.
class CDQXML final : public CKesDatabase {
public:
    CDQXML();

    /// The host is the document, as text when it begins with "<" and else as a file name. With the DB_REF of another
    /// session as the database, it shares the copy that that one has loaded. Schemas and validation are refused.
    bool connect(const KesString& host, const KesString& database, const KesString& user, const KesString& password,
                 CKesMemTable& settings) override;
    bool disconnect() override { return relay(m_tables.disconnect()); }

    bool getHosts(CKesMemTable& hosts) override { return relay(m_tables.getHosts(hosts)); }
    bool getDatabases(CKesMemTable* databases) override { return relay(m_tables.getDatabases(databases)); }
    bool getSchemas(CKesMemTable* tables, const char* schema, int32_t kinds) override {
        return relay(m_tables.getSchemas(tables, schema, kinds));
    }
    bool getColumns(const KesString& table, CKesMemTable* columns) override {
        return relay(m_tables.getColumns(table, columns));
    }
    bool getTypes(CKesMemTable& types) override { return relay(m_tables.getTypes(types)); }
    bool getProcedures(CKesMemTable& procedures) override { return relay(m_tables.getProcedures(procedures)); }
    bool getInfo(eInfoTypes group, CKesMemTable& features) override { return relay(m_tables.getInfo(group, features)); }

    bool prepare(const KesString& statement) override { return relay(m_tables.prepare(statement)); }
    bool bind(CKesMemTable* data, CKesMemTable* mapping, CKesMemTable* conversion) override {
        return relay(m_tables.bind(data, mapping, conversion));
    }
    bool execute(int64_t rows, int64_t* affected) override { return relay(m_tables.execute(rows, affected)); }
    bool fetch(int64_t rows, int64_t* fetched) override { return relay(m_tables.fetch(rows, fetched)); }
    bool isDataAvailable() override { return m_tables.getState() != kes::SessionState::kFinished; }
    bool executeDirect(const KesString& statement, KesString& result) override {
        return relay(m_tables.executeDirect(statement, result));
    }
    bool executeDirect(const KesString& statement) override { return relay(m_tables.executeDirect(statement)); }

    bool bulkOut(const KesString& table, CKesMemTable* data, CKesMemTable* mapping, size_t* rowsDone) override {
        return relay(m_tables.bulkOut(table, data, mapping, rowsDone));
    }
    bool bulkIn(const KesString& table, CKesMemTable* data, CKesMemTable* mapping, size_t blockSize,
                size_t* rowsDone) override {
        return relay(m_tables.bulkIn(table, data, mapping, blockSize, rowsDone));
    }
    void interrupt() override { m_tables.interrupt(); }
    bool reInit() override { return relay(m_tables.reInit()); }

private:
    bool checkSettings(CKesMemTable& settings);
    bool load(const KesString& document);
    /// Takes over the inner session's error when it has failed.
    bool relay(bool succeeded);

    CKesDBInterface m_tables;
};
