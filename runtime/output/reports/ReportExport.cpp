// A report in export mode: the record section's fields as the columns of an exchange format's rows.
#include "runtime/output/reports/ReportInstance.h"

#include "runtime/exchange/ExchangeFormats.h"
#include "runtime/exchange/engine/ExchangeEngine.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/output/jobs/PrintJobs.h"
#include "runtime/output/reports/ReportItemCodes.h"

namespace pardo {

namespace {

namespace rs = report_section;
namespace ro = report_option;
using namespace report_detail;

/// Errors of an export from this number on have a message for the user.
constexpr int32_t kFirstExportMessage = 100;
constexpr int32_t kExportUserBreak = 3;

/// Numbers are written with the exchange decimal separator while a row goes out.
class ExchangeDecimalSeparator {
public:
    // Swaps the separator in the shared settings, so all number formatting sees it until this
    // object is destroyed.
    explicit ExchangeDecimalSeparator(char separator)
        : m_display(std::exchange(settings().decimalSeparator, separator)) {}
    // A copy would put the display separator back as soon as the first of the two was destroyed.
    ExchangeDecimalSeparator(const ExchangeDecimalSeparator&) = delete;
    ExchangeDecimalSeparator& operator=(const ExchangeDecimalSeparator&) = delete;
    ~ExchangeDecimalSeparator() { settings().decimalSeparator = m_display; }

private:
    char m_display;
};

}  // namespace

// The format is made at the first record, so a report without records writes no header. Any error
// cancels the job.
int32_t ReportInstance::exportRecord() {
    if (!m_format) {
        if (const int32_t error = beginExport(); error != 0) return exportFailed(error);
    }
    const int32_t error = writeExportRow();
    if (error != 0) return exportFailed(error);
    if (code() == DestinationCode::Dde)
        (void)destinations().sendDdeDestination(code(), std::to_string(m_settings.exportFormat));
    // Asked after the row is complete, so a break never leaves half a row behind.
    if (destinations().host().checkUserBreak()) {
        cancel();
        return kExportUserBreak;
    }
    return 0;
}

int32_t ReportInstance::beginExport() {
    // endReport returns at once while no page has begun, so without this the export would never be
    // ended.
    if (pagesBegun() == 0) setPagesBegun(1);
    ExchangeSettings exchange = currentExchangeSettings();
    if (const ExchangeResult made = makeExchangeFormat(m_format, m_settings.exportFormat, destinations(), exchange);
        made != ExchangeResult::Done)
        return static_cast<int32_t>(made);
    ExchangeSpec spec;
    spec.format = m_settings.exportFormat;
    m_exportColumns.clear();
    const auto [first, last] = m_layout.itemRange(rs::kRecord);
    for (size_t at = first; at < last; ++at) {
        const ReportItem& item = m_layout.items()[at];
        // Texts, graphics and fields marked as not output take no column.
        if (!(item.isField() || item.isPicture()) || item.has(ro::kNotOutput)) continue;
        if (m_exportColumns.size() == ExchangeSpec::kMaxColumns) break;
        m_exportColumns.push_back(&item);
        // Columns count from 1: the size is read after the push, so the first item goes to
        // columns[1].
        spec.columns[m_exportColumns.size()] = item.dataName;
    }
    spec.columnCount = static_cast<int16_t>(m_exportColumns.size());
    m_format->setSpec(ExchangeFormat::Direction::Write, &spec);
    FileObject* file = &destinations().destinationFile(code());
    if (const ExchangeResult attached = m_format->attach(code(), file, false); attached != ExchangeResult::Done)
        return static_cast<int32_t>(attached);
    return static_cast<int32_t>(m_format->writeHeader());
}

int32_t ReportInstance::writeExportRow() {
    // Lives until the method returns, so the early return on a failed write restores the display
    // separator too.
    const ExchangeDecimalSeparator separator(m_format->settings().exchangeSeparator);
    for (size_t column = 0; column < m_exportColumns.size(); ++column) {
        // A field's value is calculated or mapped as for printing; a picture goes as it is.
        const ReportItem& item = *m_exportColumns[column];
        Value value = item.isField() ? fieldValue(item) : recordValue(item.dataName);
        // The value may still borrow its text from the record or from a buffer that the next
        // column reuses.
        value.makeOwned();
        const ExchangeResult written = m_format->writeValue(static_cast<int>(column + 1), value);
        if (written != ExchangeResult::Done) return static_cast<int32_t>(written);
    }
    return static_cast<int32_t>(m_format->endRow());
}

// Errors below kFirstExportMessage cancel the job without a message; the number is handed back
// unchanged for the caller to return.
int32_t ReportInstance::exportFailed(int32_t error) {
    if (error >= kFirstExportMessage) destinations().host().showError(static_cast<OutputError>(error));
    cancel();
    return error;
}

// Does nothing if no record was exported. An error of the closing write cancels the job, which
// endReport then sees when it sets the completion state.
void ReportInstance::endExport() {
    if (!m_format) return;
    const auto ended = static_cast<int32_t>(m_format->writeEnd());
    if (ended >= kFirstExportMessage) exportFailed(ended);
    m_format.reset();
}

}  // namespace pardo
