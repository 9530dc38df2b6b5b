#pragma once

#include <optional>
#include <vector>

#include "tessnode/components/database/CDBComponent.h"

namespace QRNClasses {

/// DBSTAGING: inserts the rows of each input port into a table of its own. When all inputs have ended it runs its
/// query, a join or an aggregation over those tables, and sends the result to output port 1.
class CDBStagingComponent final : public CDBComponent {
public:
    CDBStagingComponent();

    bool prepare() override;
    bool step() override;
    bool changesDataWhilePreparing() const override;

private:
    /// Where the rows of one input port go.
    struct Stage {
        KesString table;
        PortSchema schema;
        std::optional<WriteStatement> insert;  ///< built for the first block
    };

    bool configure() override;
    KesString tableOf(int port) const;
    bool emptiesTableOf(int port) const;
    bool stageBlock(Stage& stage, CKesTableView& rows);

    std::vector<Stage> m_stages;
    bool m_queryOpen = false;
};

}  // namespace QRNClasses
