#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kesbase/table/CKesMemTable.h"
#include "tessnode/engine/Export.h"
#include "tessnode/grid/xmlrpc/XmlRpcValue.h"

/// Turns tables into XML-RPC structs and back (docs/grid-protocol.md). The compact form carries each column's storage
/// in one piece; the readable form, for outside clients, carries a string per cell and is never read back. Neither
/// carries names, nor the columns of a table without rows.
class TESS_API CKesXMLRPCValue {
public:
    /// A few bytes can announce a table of any size, so what is read must stay within these.
    static constexpr int64_t kMaxColumns = int64_t{1} << 16;
    static constexpr int64_t kMaxCellsWithoutData = int64_t{1} << 22;
    static constexpr int64_t kMaxCellBytes = int64_t{256} << 20;

    static XmlRpc::XmlRpcValue toCompactValue(const CKesMemTable& table);
    static XmlRpc::XmlRpcValue toReadableValue(const CKesMemTable& table);
    /// The table in a compact value; missing members count as empty. Throws KesException for a member of the wrong
    /// type and for a size beyond the limits.
    static CKesMemTable unwrap(const XmlRpc::XmlRpcValue& value);

    // The same by way of XML text.

    static std::string toXml(const CKesMemTable& table);
    static std::string toXmlNew(const CKesMemTable& table);
    /// Text that is no value gives an empty table. Always true.
    static bool unwrap(std::string_view xml, CKesMemTable& table);
};
