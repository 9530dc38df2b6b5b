#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// CHARMAPPER: replaces texts by others in every cell of the columns that are not excluded. A later pair works on the
/// result of the earlier ones.
class CCharMapper final : public CComponent {
public:
    CCharMapper();

    bool prepare() override;
    bool step() override;

private:
    struct Replacement {
        std::u16string from;
        std::u16string to;
    };

    void mapCells(const CKesTable& input, CKesMemTable& output, size_t column);
    bool replaceAll(std::u16string_view text);

    std::vector<Replacement> m_replacements;
    std::vector<size_t> m_mappedColumns;
    std::u16string m_result;
    std::u16string m_scratch;
};

}  // namespace QRNClasses
