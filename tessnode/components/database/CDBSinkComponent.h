#pragma once

#include <optional>
#include <vector>

#include "tessnode/components/database/CDBComponent.h"

namespace QRNClasses {

/// DBDATASINK: inserts (flavor "ins"), updates ("upd") or deletes ("del") the rows of input port 1 in the destination.
/// The flavor "mrg" inserts too, after its merge rules have updated the earlier rows of each key in the block.
class CDBSinkComponent final : public CDBComponent {
public:
    bool step() override;

private:
    /// A row of the table UpdOptions in the flavor "mrg".
    struct MergeRule {
        KesString attribute;
        KesString calculation;
        KesString condition;
    };

    bool configure() override;
    bool readMergeRules();
    bool buildStatements();
    bool write(CKesMemTable& rows);

    DBOperation m_operation = DBOperation::Insert;
    std::optional<PortSchema> m_schema;
    std::vector<MergeRule> m_mergeRules;
    std::vector<WriteStatement> m_mergeStatements;
    std::optional<WriteStatement> m_statement;  ///< built for the first block
};

}  // namespace QRNClasses
