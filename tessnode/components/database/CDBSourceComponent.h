#pragma once

#include <cstddef>
#include <optional>

#include "tessnode/components/database/CDBComponent.h"

namespace QRNClasses {

/// DBDATAPROVIDER: runs its query once and sends the result to output port 1. The flavor INDEX loads incrementally: the
/// option LogIndexValue takes the place of "[LoadIndex]" in the query, and then follows the last row that was sent.
class CDBSourceComponent final : public CDBComponent {
public:
    CDBSourceComponent();

    bool prepare() override;
    bool step() override;

private:
    bool configure() override;

    KesString m_query;
    std::optional<size_t> m_indexColumn;  ///< from 0; only with the flavor INDEX
};

}  // namespace QRNClasses
