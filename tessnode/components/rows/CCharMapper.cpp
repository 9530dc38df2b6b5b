/*
 * Copies each block to the output and rewrites the cells of the columns that are not excluded.
 * prepare() decodes the pairs, turns the excluded names into a list of column positions to map and
 * creates the workers. step() then only reads these, and each worker writes its intermediate texts
 * to its own scratch.
 */
#include "tessnode/components/rows/CCharMapper.h"

#include <set>

#include "kesbase/table/ColumnReader.h"
#include "tessnode/components/rows/CellWriter.h"
#include "tessnode/components/rows/CharacterCodes.h"

namespace QRNClasses {

CCharMapper::CCharMapper() {
    declareOption("Mapping");
    declareOption("Exclude");
}

bool CCharMapper::prepare() {
    if (!checkPorts(1, 1, 1, 1)) return false;

    m_replacements.clear();
    CKesMemTable mapping = getOptionTable("MAPPING");
    for (size_t row = 0; row < mapping.getRowCount(); ++row) {
        Replacement pair{decodeCharacterCodes(mapping.getKesStringValue(0, row)).toUtf16(),
                         decodeCharacterCodes(mapping.getKesStringValue(1, row)).toUtf16()};
        // An empty search text would match at position 0 again and again without using up any
        // text, and the loop in replaceAll() would not end.
        if (!pair.from.empty()) m_replacements.push_back(std::move(pair));
    }

    std::set<KesString> excluded;
    CKesMemTable exclusions = getOptionTable("EXCLUDE");
    for (size_t row = 0; row < exclusions.getRowCount(); ++row) excluded.insert(exclusions.getKesStringValue(0, row));
    m_mappedColumns.clear();
    const auto& names = getInputPort(1)->getColumnNames();
    for (size_t column = 0; column < names.size(); ++column) {
        if (!excluded.contains(names[column])) m_mappedColumns.push_back(column);
    }
    const size_t workers = BlockWorkers::configuredCount();
    m_workers = std::make_unique<BlockWorkers>(workers);
    m_scratch.resize(workers);
    return true;
}

bool CCharMapper::step() {
    return transformBlocks(*m_workers, [this](const BlockPlace& place, CKesTableView& input, CKesMemTable& output) {
        output.assign(&input);
        for (const size_t column : m_mappedColumns) mapCells(input, output, column, m_scratch[place.worker]);
        return BlockFailure();
    });
}

void CCharMapper::mapCells(const CKesTable& input, CKesMemTable& output, size_t column, Scratch& scratch) const {
    kes::ColumnReader reader(input, column);
    CellWriter writer(output, column);
    for (size_t row = 0, rows = input.getRowCount(); row < rows; ++row) {
        // Cells in which no pair matched keep what assign() gave them.
        if (replaceAll(reader.utf16(row), scratch)) writer.setText(row, scratch.result);
    }
}

/// True, with the new text in scratch.result, when any pair applied.
bool CCharMapper::replaceAll(std::u16string_view text, Scratch& scratch) const {
    bool changed = false;
    for (const auto& [from, to] : m_replacements) {
        size_t match = text.find(from);
        if (match == text.npos) continue;
        scratch.pieces.clear();
        // The search goes on behind each match, so a pair does not see its own output: "a" to "aa"
        // turns "aba" into "aabaa".
        for (; match != text.npos; match = text.find(from)) {
            scratch.pieces.append(text.substr(0, match)).append(to);
            text.remove_prefix(match + from.size());
        }
        // From the second applied pair on, text is a view into scratch.result. The new text is
        // therefore built in pieces and swapped in only after the rest has been appended; the view
        // is then set anew.
        scratch.pieces.append(text).swap(scratch.result);
        text = scratch.result;
        changed = true;
    }
    return changed;
}

}  // namespace QRNClasses
