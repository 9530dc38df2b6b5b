#pragma once

#include <memory>

#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/output/jobs/PrintJob.h"
#include "runtime/output/printer/Printers.h"
#include "runtime/output/printer/TextMeasuring.h"

namespace pardo {

/// Pages of print jobs on the current printer: one document per job, or the held one, drawn page by page; texts
/// are measured at the printer's resolution.
class PrinterDevice final : public PageDevice {
public:
    explicit PrinterDevice(Printers& printers, DestinationHost& host) : m_printers(printers), m_host(host) {}

    OutputError open(PrintJob& job) override { return startPrinterJob(job); }
    void outputPage(PrintJob& job, const Page& page) override { printPage(job, page); }
    bool close(PrintJob& job) override { return endPrinterJob(job); }
    int32_t fontHeight(const FontSpec& font) override;
    int32_t textWidth(std::string_view text, const FontSpec& font, uint8_t style) override;

    /// Gives a printer job the current printer's resolution and page before its pages are laid out; a job of another
    /// destination keeps its units. With `showDialog` the set-up dialog runs first: 1 when it is cancelled. 1113
    /// without a printer.
    OutputError preparePrinterMetrics(PrintJob& job, bool showDialog);
    /// Takes the printer's metrics for the job and opens its document, or goes on in the held one. 9117 while
    /// another job prints; 1113 without a printer or when the document does not start. The pages of a job of
    /// another destination keep their units and are scaled onto the sheets.
    OutputError startPrinterJob(PrintJob& job);
    /// One sheet for each panel of the page.
    void printPage(PrintJob& job, const Page& page);
    /// A cancelled job's document prints nothing. False, after the message, when the document could not be
    /// finished.
    [[nodiscard]] bool endPrinterJob(PrintJob& job);
    bool isPrinterBusy() const { return m_printing != nullptr; }
    /// The job whose pages the printer prints now; null for none.
    const PrintJob* printingJob() const { return m_printing; }

private:
    /// Draws the page's texts; false when the user breaks off.
    bool drawTexts(PrintJob& job, const Page& page, int32_t panel, platform::desktop::PageSurface& surface);
    /// The printing job's resolution, else the screen's.
    int resolution() const;

    Printers& m_printers;
    DestinationHost& m_host;
    PrintJob* m_printing = nullptr;
    platform::desktop::PrintDocument* m_document = nullptr;
    int m_sheetResolution = 0;  ///< of the document that is open
    TextMeasuring m_measuring;
};

}  // namespace pardo
