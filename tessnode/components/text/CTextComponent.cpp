/*
 * Reads a text file into blocks of rows, or writes incoming blocks to one; CKesFileSplitter does
 * the work on the file. prepare() picks the direction, turns the options into splitter settings
 * and, where the splitter allows it, sets up workers. step() then moves blocks until none is left
 * and closes the file. With workers, cutPiece() and writeFormatted() deal with the file while
 * parsing and formatting run in the workers, each with its own scratch space. Errors of the
 * splitter reach the component through fail().
 */
#include "tessnode/components/text/CTextComponent.h"

#include <algorithm>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/util/Dump.h"

namespace QRNClasses {
namespace {

const char* flagText(bool flag) {
    return flag ? "1" : "0";
}

KesString withoutLeadingBlanks(KesString text) {
    text.ltrim();
    return text;
}

}  // namespace

CTextComponent::CTextComponent() {
    for (const char* name : {"Source", "Destination", "RowDelimiter", "ColDelimiter", "ColQuote", "Header",
                             "Byte0Subst", "RowSkip", "Encoding", "ColDefinition"}) {
        declareOption(name);
    }
    for (const char* name : {"RowLength", "ColHeader", "UNICODE"}) declareOption(name, "0");
    // A destination extends an existing file unless this is turned off.
    declareOption("Append", "1");
}

bool CTextComponent::prepare() {
    if (!isSource() && !isDestination())
        return fail(KES_LOG_ERROR("Invalid component type: '%s'", getOption("Component")));
    const KesString fileName = getOption(isSource() ? "Source" : "Destination");
    if (fileName.isEmpty()) return fail(KES_LOG_ERROR("Missing filename."));
    if (!checkConnected()) return fail(KES_LOG_ERROR("Not all ports have been connected."));
    if (!(isSource() ? checkPorts(0, kAnyNumber, 1, 1) : checkPorts(1, 1, 0, kAnyNumber))) return false;

    // Must come before configureColumns(), which reads m_columns.
    readColumnDefinitions();
    configureRows();
    configureColumns();
    m_splitter.setOption("UNICODE", flagText(getOptions()->isTrue("UNICODE")));
    m_splitter.setOption("append", flagText(getOptions()->isTrue("Append")));
    m_splitter.setFile(fileName);
    KES_TRACE(3, "FileSplitter: File: %s", kes::maskSecrets(fileName));
    if (const size_t workers = BlockWorkers::configuredCount(); workers > 1) {
        // If the splitter declines, m_workers stays empty and moveBlock() works without workers.
        if (isSource() ? m_splitter.canCutRecords() : m_splitter.startFormatting()) {
            KES_TRACE(3, "FileSplitter: working with %d workers", workers);
            m_workers = std::make_unique<BlockWorkers>(workers);
            (isSource() ? m_scratch.resize(workers) : m_formatScratch.resize(workers));
        }
    }
    KES_TRACE(3, "FileSplitter: successfully prepared");
    return true;
}

void CTextComponent::readColumnDefinitions() {
    CKesMemTable table = getOptionTable("ColDefinition");
    KES_TRACE(3, "ColDefinition: %s", dumpTable(table));
    m_columns.clear();
    for (size_t row = 0; row < table.getRowCount(); ++row) {
        const auto cell = [&](const char* name) {
            return table.getKesStringValue(table.getColNumberByName(name, false), row);
        };
        const auto& column = m_columns.emplace_back(ColumnDefinition{cell("NAME"), cell("FROM"), cell("TO")});
        KES_TRACE(3, "Column %d: '%s' [%s] -> [%s]", row, column.name, column.from, column.to);
    }
}

// Fixed columns need an empty ColDelimiter and a FROM and TO in each definition; one column that
// lacks them makes the whole file delimited. A FROM that repeats the name is no position: name A
// with FROM 1 and TO 5 counts as fixed, name A with FROM A does not. With no definitions the
// delimiter alone decides.
bool CTextComponent::hasFixedColumns() const {
    return getOption("ColDelimiter").isEmpty() &&
           std::all_of(m_columns.begin(), m_columns.end(), [](const ColumnDefinition& column) {
               const KesString from = withoutLeadingBlanks(column.from);
               return !from.isEmpty() && from != column.name && !withoutLeadingBlanks(column.to).isEmpty();
           });
}

void CTextComponent::configureRows() {
    const KesString length = getOption("RowLength");
    KES_TRACE(3, length.isEmpty() ? "Splitter: Row mode: Delimited" : "Splitter: Row mode: Fixed");
    // The mode depends on whether RowLength is empty, not on its number.
    if (length.isEmpty()) {
        configure("rowmode", "delimited", "FileSplitter: Row Mode: Delimited");
        configure("rowdelim", getOption("RowDelimiter"), "FileSplitter: Row Delimiter: %s");
    } else {
        configure("rowmode", "fixed", "FileSplitter: Row Mode: Fixed");
        configure("rowdef", length, "FileSplitter: Row Length: %s");
    }
    const bool hasHeader = getOptions()->isTrue("ColHeader");
    configure("header", flagText(hasHeader), hasHeader ? "FileSplitter: Header: true" : "FileSplitter: Header: false");
    if (const KesString encoding = getOption("Encoding"); !encoding.isEmpty())
        configure("encoding", encoding, "FileSplitter: Encoding: %s");
    // Zero or a negative number leaves lineskip unset.
    if (const int64_t skip = kes::leadingInteger(getOption("RowSkip").toUtf8()); skip > 0) {
        configure("lineskip", kes::format("{}", skip), "FileSplitter: Row Skip: %d");
    }
    configure("writeheader", getOption("Header"), "Splitter: File Header: %s");
}

void CTextComponent::configureColumns() {
    KesString names;
    KesString positions;
    for (const ColumnDefinition& column : m_columns) {
        // Compares addresses to find the first column, so the loop must keep a reference and not a
        // copy. Columns A from 1 to 5 and B from 6 to 9 give the names "A;B" and the positions
        // "1-5;6-9".
        const char* separator = &column == &m_columns.front() ? "" : ";";
        names << separator << column.name;
        positions << separator << column.from << '-' << column.to;
    }
    if (hasFixedColumns()) {
        configure("colmode", "fixed", "FileSplitter: Column Mode: Fixed");
        configure("coldef", positions, "FileSplitter: Column Definition: %s");
    } else {
        configure("colmode", "delimited", "FileSplitter: Column Mode: Delimited");
        configure("coldelim", getOption("ColDelimiter"), "FileSplitter: Column Delimiter: %s");
        // ColQuote counts only for delimited columns.
        if (const KesString quote = getOption("ColQuote"); !quote.isEmpty()) {
            m_splitter.setOption("usecolquote", flagText(true));
            configure("colquote", quote, "FileSplitter: Column Quote: %s");
        }
    }
    configure("colnames", names, "FileSplitter: Column Names: %s");
}

void CTextComponent::configure(const char* option, const KesString& value, const char* traceText) {
    m_splitter.setOption(option, value);
    KES_TRACE(3, traceText, value);
}

bool CTextComponent::step() {
    bool more = false;
    try {
        more = moveBlock();
    } catch (const kes::Exception& error) {
        fail(KES_LOG_ERROR("%s", error.text()));
    }
    // moveBlock() answers false both at the end of the data and on a failure, and more also stays
    // false after an exception; hasError() below tells the cases apart.
    if (more) return true;
    // endOutput() may empty the file, so it is kept for a run that ended by itself, without a
    // cancel or an error.
    if (isDestination() && !isCancelled() && !hasError()) endOutput();
    if (hasError()) {
        closeAfterFailure();
    } else {
        m_splitter.close();
    }
    return false;
}

bool CTextComponent::moveBlock() {
    if (isDestination()) {
        return m_workers ? consumeBlocks(*m_workers,
                                         [this](size_t worker, CKesTableView& block) { return format(worker, block); })
                         : consumeBlock([this](CKesTableView& block) { return write(block); });
    }
    return m_workers ? produceBlocks(*m_workers, [this](BlockFilling& filling) { return cutPiece(filling); })
                     : produceBlock([this](CKesMemTable& block) { return read(block); });
}

/// The rows written before the failure reach the file now, not only when the project goes.
void CTextComponent::closeAfterFailure() noexcept {
    try {
        m_splitter.close();
    } catch (const std::exception& error) {
        // Only logged, as the component already carries the error that led here; an exception
        // leaving this noexcept method would end the program.
        KES_LOG_ERROR("%s", error.what());
    }
}

bool CTextComponent::read(CKesMemTable& block) {
    if (m_splitter.read(block, blockSize())) return true;
    // At the end of the file there is no error, and false just means that no block follows.
    return m_splitter.hasError() && fail(m_splitter.getLastErrorText());
}

bool CTextComponent::cutPiece(BlockFilling& filling) {
    // Shared, because the filling still needs the piece after this method has returned.
    auto piece = std::make_shared<CKesFileSplitter::RecordPiece>();
    if (!m_splitter.cutRecords(*piece, blockSize()))
        return m_splitter.hasError() && fail(m_splitter.getLastErrorText());
    filling = [this, piece](size_t worker, CKesMemTable& block) {
        return m_splitter.readPiece(*piece, block, m_scratch[worker]);
    };
    return true;
}

bool CTextComponent::write(CKesTableView& block) {
    nameColumns(block);
    return m_splitter.write(block, 0) || fail(m_splitter.getLastErrorText());
}

/// The first block's names are those of the header row.
void CTextComponent::nameColumns(CKesTableView& block) {
    // With 3 definitions and 5 columns the first 3 are renamed; surplus definitions are ignored.
    const size_t named = std::min(m_columns.size(), block.getColumnCount());
    for (size_t column = 0; column < named && !m_hasWritten; ++column)
        block.setColPhysName(column, m_columns[column].name);
    // Also tells endOutput() that a block has come, and is set before the block is written.
    m_hasWritten = true;
}

CComponent::BlockDelivery CTextComponent::format(size_t worker, CKesTableView& block) {
    auto rows = std::make_shared<CKesFileSplitter::FormattedRows>();
    m_splitter.formatRows(block, 0, *rows, m_formatScratch[worker]);
    // The delivery holds the block by reference, so the block must live until it has run, while
    // the rows are shared. Columns are named in the delivery and not in the worker, as
    // m_hasWritten has no lock; deliveries must therefore run one at a time.
    return [this, &block, rows] { return writeFormatted(block, *rows); };
}

bool CTextComponent::writeFormatted(CKesTableView& block, const CKesFileSplitter::FormattedRows& rows) {
    nameColumns(block);
    return m_splitter.writeFormatted(block, rows) || fail(m_splitter.getLastErrorText());
}

/// The first row would have replaced the old content; without one it must go all the same.
void CTextComponent::endOutput() {
    if (m_hasWritten || getOptions()->isTrue("Append")) return;
    CKesFile file;
    file.setLevel(kes::kSequentialAccess);  // a cache that nobody has written to is not sent
    // Opening in Write mode and closing at once leaves an empty file.
    file.open(m_splitter.getFile(), eFileMode::Write);
    file.close();
}

bool CTextComponent::finish() {
    // step() has closed the splitter before if it ran to its end, so close() must bear a second
    // call.
    return m_splitter.close();
}

}  // namespace QRNClasses
