#include "runtime/output/printer/PrinterDevice.h"

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/WindowsText.h"
#include "runtime/foundation/text/CodePage850.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {

namespace {

constexpr TextId kDocumentName{1};
constexpr size_t kLongestDocumentName = 80;
/// The user may break off after this many items of a page.
constexpr int kItemsBetweenBreakChecks = 10;

OutputError fromCode(int16_t code) {
    return static_cast<OutputError>(code);
}

}  // namespace

DeviceContext& PrinterDevice::measuring(int pixelsPerInch) {
    if (!m_measuring || m_measuring->pixelsPerInch() != pixelsPerInch) {
        m_measuring.reset();
        m_measuring = std::make_unique<DeviceContext>(m_measuringImage, DeviceContext::Kind::Printer, pixelsPerInch);
    }
    return *m_measuring;
}

OutputError PrinterDevice::startPrinterJob(PrintJob& job) {
    if (m_printing != nullptr && m_printing != &job) return fromCode(printer_error::kAnotherJobPrints);
    const auto metrics = m_printers.currentMetrics();
    if (!metrics) return fromCode(printer_error::kNoPrinter);
    const std::string_view name = resourceText(kDocumentName).substr(0, kLongestDocumentName);
    if (const int16_t error = m_printers.openDocument(name, m_document); error != 0) return fromCode(error);
    job.setDeviceResolution({static_cast<int16_t>(metrics->dotsPerInchX), static_cast<int16_t>(metrics->dotsPerInchY)});
    job.setPageMetrics(static_cast<int16_t>(metrics->printable.width()),
                       static_cast<int16_t>(metrics->printable.height()));
    m_printing = &job;
    return OutputError::None;
}

void PrinterDevice::printPage(PrintJob& job, const Page& page) {
    if (m_printing != &job || m_document == nullptr) return;
    for (int32_t panel = 0; panel < page.panels && !job.isCancelled(); ++panel) {
        platform::desktop::PageSurface& surface = m_document->newPage();
        if (!drawTexts(job, page, panel, surface)) job.cancel();
    }
}

bool PrinterDevice::drawTexts(PrintJob& job, const Page& page, int32_t panel, platform::desktop::PageSurface& surface) {
    DeviceContext& context = measuring(job.deviceResolution().vertical);
    // Sheets across show the page shifted left by the width of each sheet before.
    const int32_t shift = (job.pageWidth() - job.leftOffset()) * panel;
    int counted = 0;
    for (const PageItem& item : page.placedItems()) {
        if (++counted % kItemsBetweenBreakChecks == 0 && m_host.checkUserBreak()) return false;
        if (!item.isText() || item.dataLength == 0) continue;
        std::string text(page.dataOf(item));
        if (job.isOemText()) ansiToOem(std::span<char>(text));
        surface.setFont(FontCache::instance().fontFor(item.font, item.style, context));
        surface.setTextColour(pixelOf(static_cast<ColourValue>(item.colour)));
        const int32_t left = job.leftOffset() + item.left - shift;
        surface.text({left, job.topMargin() + item.top}, toUtf16(text));
    }
    return true;
}

void PrinterDevice::endPrinterJob(PrintJob& job) {
    if (m_printing != &job) return;
    m_printers.closeDocument(job.isCancelled());
    m_document = nullptr;
    m_printing = nullptr;
}

int32_t PrinterDevice::fontHeight(const FontSpec& font) {
    const int dots = m_printing != nullptr ? m_printing->deviceResolution().vertical : 0;
    DeviceContext& context = measuring(dots > 0 ? dots : DeviceContext::kScreenPixelsPerInch);
    int32_t height = FontCache::instance().fontFor(font, kAllStyles, context).metrics().height;
    if (font.extraLeading != 0) height += FontCache::pixelHeight(font.extraLeading, context.pixelsPerInch());
    return height;
}

int32_t PrinterDevice::textWidth(std::string_view text, const FontSpec& font, uint8_t style) {
    const int dots = m_printing != nullptr ? m_printing->deviceResolution().vertical : 0;
    DeviceContext& context = measuring(dots > 0 ? dots : DeviceContext::kScreenPixelsPerInch);
    return FontCache::instance().fontFor(font, style, context).textWidth(toUtf16(text));
}

}  // namespace pardo
