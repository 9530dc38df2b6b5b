#pragma once

#include <vector>

#include "kesbase/parse/split/CKesFileSplitter.h"
#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// TEXTDATAPROVIDER, TEXTDATASINK, FFDATAPROVIDER and FFDATASINK: reads a file of delimited or fixed-width records when
/// its class is SOURCE, and writes one when it is DESTINATION. The record-file splitter does all work on the file.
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
    bool write(CKesTableView& block);
    void endOutput();

    CKesFileSplitter m_splitter;
    std::vector<ColumnDefinition> m_columns;
    bool m_hasWritten = false;
};

}  // namespace QRNClasses
