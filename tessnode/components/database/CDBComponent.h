#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "kesbase/db/session/CKesDBInterface.h"
#include "tessnode/components/database/QueryTemplate.h"
#include "tessnode/components/database/StatementBuilder.h"
#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// The base of the components that talk to a database. It owns one session, from bind_pre() to finish(), runs the
/// scripts before and after the work, reads queries in blocks and writes blocks with generated statements. It neither
/// commits nor rolls back. An operation that answers false or nothing has failed the component, unless it says
/// otherwise.
class CDBComponent : public CComponent {
public:
    CDBComponent();

    /// Also interrupts whatever the database is doing.
    bool cancel() override;
    bool bind_pre() override;
    bool prepare_pre() override;
    bool step() override;
    bool finish() override;
    bool changesDataWhilePreparing() const override;

protected:
    /// Reads and checks the component's own options. It comes before any table is emptied and any script is run, so
    /// that a mistake in them costs no data.
    virtual bool configure() { return true; }

    /// In lower case.
    KesString flavor() const;
    bool truncateTable(const KesString& table);
    KesString sessionError();

    // Reading

    /// The option Query, with gaps where it has the placeholder.
    QueryTemplate queryTemplate(std::string_view placeholder);
    bool executeQuery(const KesString& query);
    /// Replaces the block's rows by the next ones of the result: at most `rows`, or else a BlockSize. False also when
    /// there are no more, which isEndOfResult() tells from a failure.
    bool fetchBlock(CKesMemTable& block, std::optional<size_t> rows = std::nullopt);
    bool isEndOfResult() const { return m_endOfResult; }

    // Writing

    /// The columns of a port, with the options Key, InsOptions and UpdOptions applied to them. An input port must be
    /// connected.
    std::optional<PortSchema> activatePortSchema(PortDirection direction, int number);
    /// Best left until the first write: another component's PrepareScript may yet create the table.
    std::optional<DestinationTable> loadDestinationColumns(const KesString& table);
    /// The rows as a table that can be bound: the very block where the view shows that unchanged, else a copy that
    /// lasts until the next call. It must not be changed.
    CKesMemTable& bindableRows(CKesTableView& rows);
    /// Runs the statement for each row. It stays prepared until another one is run.
    bool performDBOperation(WriteStatement& statement, CKesMemTable& rows);

private:
    CKesMemTable connectionSettings() const;
    void applySessionOptions();
    bool runScript(const char* option, const char* failureText);
    KesString quote(const char* option);
    /// Fails with the text and the session's error in place of its "%s"; says nothing after a cancel.
    bool failInSession(const KesString& text = "%s");

    CKesDBInterface m_session;
    CKesMemTable m_noMapping;
    CKesMemTable m_rearrangedRows;
    KesString m_preparedWrite;  ///< empty while the session has no write prepared
    bool m_endOfResult = true;
};

}  // namespace QRNClasses
