#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "kesbase/db/session/CKesDBInterface.h"
#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// XMLSQL: runs one query per output port over a document that the interface "dqxml" shows as tables. A SOURCE does
/// that for one document, a TRANSFORM for the document in the first column of every row.
class CXMLSQL final : public CComponent {
public:
    CXMLSQL();
    ~CXMLSQL() override;

    bool bind() override;
    bool prepare() override;
    bool step() override;
    bool finish() override;
    bool cancel() override;

private:
    void buildSettings();
    bool openSessions(const KesString& document);
    CKesDBInterface& addSession();
    void closeSessions();
    bool runStatements();
    bool deliverBlocks();
    bool queryEachDocument(CKesTableView& documents);
    bool failWith(CKesDBInterface& session);

    CKesMemTable m_settings;
    std::mutex m_sessionsMutex;                                ///< guards changes of the list against cancel()
    std::vector<std::unique_ptr<CKesDBInterface>> m_sessions;  ///< one per output port; the first owns the tables
};

}  // namespace QRNClasses
