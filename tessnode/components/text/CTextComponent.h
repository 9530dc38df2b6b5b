#pragma once

#include <memory>
#include <vector>

#include "kesbase/parse/split/CKesFileSplitter.h"
#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// TEXTDATAPROVIDER, TEXTDATASINK, FFDATAPROVIDER and FFDATASINK: reads a file of delimited or fixed-width records when
/// its class is SOURCE, and writes one when it is DESTINATION. The record-file splitter does all work on the file.
/// Where the records can be found in the file's bytes, a reader decodes and splits several blocks at once, and a writer
/// formats several at once, writing them in their order.
class CTextComponent final : public CComponent {
public:
    CTextComponent();

    bool prepare() override;
    bool step() override;
    bool finish() override;

private:
    struct ColumnDefinition {
        KesString name;
        KesString from;
        KesString to;
    };

    void readColumnDefinitions();
    bool hasFixedColumns() const;
    void configureRows();
    void configureColumns();
    void configure(const char* option, const KesString& value, const char* traceText);

    bool read(CKesMemTable& block);
    bool cutPiece(BlockFilling& filling);
    bool write(CKesTableView& block);
    BlockDelivery format(size_t worker, CKesTableView& block);
    bool writeFormatted(CKesTableView& block, const CKesFileSplitter::FormattedRows& rows);
    void nameColumns(CKesTableView& block);
    void endOutput();
    bool moveBlock();
    void closeAfterFailure() noexcept;

    CKesFileSplitter m_splitter;
    std::vector<CKesFileSplitter::PieceScratch> m_scratch;  ///< one for each worker
    std::vector<CKesFileSplitter::FormatScratch> m_formatScratch;
    std::vector<ColumnDefinition> m_columns;
    bool m_hasWritten = false;
    /// For reading in pieces, or formatting blocks. Declared last, so that its threads have ended before anything
    /// that they use goes, also when the component is destroyed in the middle of a run.
    std::unique_ptr<BlockWorkers> m_workers;
};

}  // namespace QRNClasses
