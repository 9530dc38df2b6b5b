#pragma once

#include <memory>

#include "platform/desktop/Image.h"
#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/output/jobs/PrintJob.h"
#include "runtime/output/printer/Printers.h"

namespace pardo {

/// Pages of print jobs on the current printer: one document per job, or the held one, drawn page by page; texts
/// are measured at the printer's resolution.
class PrinterDevice final : public PageDevice {
public:
    explicit PrinterDevice(Printers& printers, DestinationHost& host) : m_printers(printers), m_host(host) {}

    /// 9117 while another job prints; 1113 without a printer or when the document does not start.
    OutputError open(PrintJob& job) override;
    void outputPage(PrintJob& job, const Page& page) override;
    void close(PrintJob& job) override;
    int32_t fontHeight(const FontSpec& font) override;
    int32_t textWidth(std::string_view text, const FontSpec& font, uint8_t style) override;

    bool isPrinterBusy() const { return m_printing != nullptr; }

private:
    /// Draws the page's texts; false when the user breaks off.
    bool drawTexts(PrintJob& job, const Page& page, int32_t panel, platform::desktop::PageSurface& surface);
    DeviceContext& measuring(int pixelsPerInch);

    Printers& m_printers;
    DestinationHost& m_host;
    PrintJob* m_printing = nullptr;
    platform::desktop::PrintDocument* m_document = nullptr;
    platform::desktop::Image m_measuringImage{1, 1};
    std::unique_ptr<DeviceContext> m_measuring;
};

}  // namespace pardo
