#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// CHARMAPPER: replaces texts by others in every cell of the columns that are not excluded. A later pair works on the
/// result of the earlier ones. Blocks are mapped on several workers at once.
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

    /// A worker's texts, kept from cell to cell.
    struct Scratch {
        std::u16string result;
        std::u16string pieces;
    };

    void mapCells(const CKesTable& input, CKesMemTable& output, size_t column, Scratch& scratch) const;
    bool replaceAll(std::u16string_view text, Scratch& scratch) const;

    std::vector<Replacement> m_replacements;
    std::vector<size_t> m_mappedColumns;
    std::vector<Scratch> m_scratch;  ///< one for each worker
    /// Declared last, so that its threads have ended before anything that they use goes.
    std::unique_ptr<BlockWorkers> m_workers;
};

}  // namespace QRNClasses
