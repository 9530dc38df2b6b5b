#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// DATAMAPPER: sends the blocks of all its inputs to one output, with their columns rearranged by the rules of the
/// port that they came from.
class CDataMapper final : public CComponent {
public:
    CDataMapper();

    bool bind() override;
    bool prepare() override;
    bool step() override;

private:
    /// For each output column the input column that it shows; both count from 0.
    using Mapping = std::map<size_t, size_t>;

    static Mapping mappingFor(const KesString& portRef, CKesMemTable& rules);

    std::vector<Mapping> m_mappings;  ///< one per input port
};

}  // namespace QRNClasses
