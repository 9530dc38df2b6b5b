#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "kesbase/foundation/util/CKesHashTable.h"
#include "kesbase/table/ColumnReader.h"
#include "tessnode/components/database/CDBComponent.h"

namespace QRNClasses {

/// DBDATASINK with the flavor "sync": updates the rows whose key the destination holds, inserts the others, and never
/// deletes. It keeps all keys in memory and compares them as text. A key with a null in it equals no other, as in SQL.
class CSyncComponent final : public CDBComponent {
public:
    CSyncComponent();

    bool prepare() override;
    bool step() override;

private:
    bool configure() override;
    KesString keyQuery() const;
    bool addKey(std::span<kes::ColumnReader> keyColumns, size_t row);
    bool synchronise(CKesTableView& input);
    bool write(DBOperation operation, CKesTableView& input, std::span<const size_t> rows);

    std::optional<PortSchema> m_schema;
    std::optional<DestinationTable> m_destination;  ///< loaded for the first block
    std::optional<WriteStatement> m_insert;         ///< each built when it is first needed
    std::optional<WriteStatement> m_update;
    CKesHashTable m_keys;
    CKesMemTable m_selectedRows;
    KesString m_keyText;
};

}  // namespace QRNClasses
