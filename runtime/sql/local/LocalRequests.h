#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "dams/protocol/LocalSql.h"
#include "runtime/sql/SqlCursorList.h"

namespace pardo::sql {

class LocalQuery;
class LocalScope;

/// The runtime's side of local SQL: it runs the statements that a module hands over through the callback on the
/// data file of the module's connection, or on the classes of the open libraries, and keeps their queries until the
/// module frees them.
class LocalRequests : public LocalSqlService {
public:
    LocalRequests();
    LocalRequests(const LocalRequests&) = delete;
    LocalRequests& operator=(const LocalRequests&) = delete;
    ~LocalRequests() override;

    int16_t serve(int16_t op, void* argument) override;
    bool isLocalScope(const Library* library) override;

private:
    LocalScope& scopeOfSession();
    LocalQuery* queryOf(void* handle);
    int16_t openLocalDataFile(const char* fileName);
    int16_t closeLocalDataFile();
    void freeLocalQuery(void* handle);
    int16_t runLocalStatement(LocalRunRequest& request);
    int16_t updateCurrentRow(LocalQuery& query, const LocalUpdate& statement, const LocalQuery* held,
                             const char* cursorName, int32_t& count);
    int16_t fetchLocalRow(LocalFetchRequest& request);
    int16_t localResultCount(LocalCountRequest& request);
    int16_t describeLocalColumn(LocalDescribeRequest& request);
    int16_t localErrorText(LocalErrorRequest& request);
    int16_t listLocalTables(LocalListRequest& request);
    int16_t listLocalColumns(LocalListRequest& request);
    int16_t listLocalIndexes(LocalListRequest& request);
    void freeLocalNameList(int16_t kind);

    std::map<const SqlSession*, std::unique_ptr<LocalScope>> m_scopes;
    std::map<void*, std::unique_ptr<LocalQuery>> m_queries;
    std::deque<LocalNameEntry> m_tables;
    std::deque<LocalColumnEntry> m_columns;
    std::deque<LocalIndexEntry> m_indexes;
    int16_t m_lastError = 0;
    std::string m_errorText;
};

}  // namespace pardo::sql
