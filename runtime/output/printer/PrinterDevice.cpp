#include "runtime/output/printer/PrinterDevice.h"

#include <cmath>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/WindowsText.h"
#include "runtime/foundation/text/CodePage850.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {

namespace {

constexpr TextId kDocumentName{1};
constexpr size_t kLongestDocumentName = 80;
/// Outlines of drawn objects are a point wide.
constexpr int kPointsPerInch = 72;
/// A rounded box's corners are an eighth of an inch across, as its layout's 12 pixels are on the screen.
constexpr int kCornersPerInch = 8;

OutputError fromCode(int16_t code) {
    return static_cast<OutputError>(code);
}

}  // namespace

OutputError PrinterDevice::preparePrinterMetrics(PrintJob& job, bool showDialog) {
    if (showDialog) {
        if (const int16_t error = m_printers.openPrinterDc(true); error != 0) return fromCode(error);
    }
    const auto metrics = m_printers.currentMetrics();
    if (!metrics) return fromCode(printer_error::kNoPrinter);
    // A job laid out for another device keeps its pages as they are; they are scaled onto the sheets.
    if (job.code() == DestinationCode::Printer) {
        job.setDeviceResolution(
            {static_cast<int16_t>(metrics->dotsPerInchX), static_cast<int16_t>(metrics->dotsPerInchY)});
        job.setPageMetrics(static_cast<int16_t>(metrics->printable.width()),
                           static_cast<int16_t>(metrics->printable.height()));
    }
    return OutputError::None;
}

OutputError PrinterDevice::startPrinterJob(PrintJob& job) {
    if (m_printing != nullptr && m_printing != &job) return fromCode(printer_error::kAnotherJobPrints);
    if (const OutputError error = preparePrinterMetrics(job, false); error != OutputError::None) return error;
    const std::string_view name = resourceText(kDocumentName).substr(0, kLongestDocumentName);
    if (const int16_t error = m_printers.startPrinterDocument(name, m_document); error != 0) return fromCode(error);
    if (job.code() == DestinationCode::Printer) {
        m_sheetResolution = job.deviceResolution().vertical;
    } else if (const auto metrics = m_printers.currentMetrics()) {
        m_sheetResolution = metrics->dotsPerInchY;
    }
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

namespace {

/// A printer's sheet as pages are drawn on it, in fonts at the printer's resolution.
class SheetCanvas final : public PageCanvas {
public:
    /// Positions of the page are multiplied by `scale`: its device's resolution to the sheet's.
    SheetCanvas(platform::desktop::PageSurface& surface, DeviceContext& context, int resolution, double scale)
        : m_surface(surface),
          m_context(context),
          m_penWidth(std::max(1, resolution / kPointsPerInch)),
          m_corner(resolution / kCornersPerInch),
          m_scale(scale) {}

    void drawText(int32_t x, int32_t y, std::string_view text, const FontSpec& font, uint8_t style,
                  uint32_t colour) override {
        m_surface.setFont(FontCache::instance().fontFor(font, style, m_context));
        m_surface.setTextColour(pixelOf(static_cast<ColourValue>(colour)));
        m_surface.text({scaled(x), scaled(y)}, toUtf16(text));
    }

    void drawShape(Shape shape, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   const ShapeColours& colours) override {
        m_surface.setPen(pixelOf(static_cast<ColourValue>(colours.outline)), m_penWidth);
        m_surface.setFill(colours.fill ? std::optional(pixelOf(static_cast<ColourValue>(*colours.fill)))
                                       : std::nullopt);
        const platform::desktop::Rect rect{scaled(left), scaled(top), scaled(right), scaled(bottom)};
        switch (shape) {
            case Shape::Line: m_surface.line({scaled(left), scaled(top)}, {scaled(right), scaled(bottom)}); break;
            case Shape::Ellipse: m_surface.ellipse(rect); break;
            case Shape::Box: m_surface.rectangle(rect); break;
            case Shape::RoundBox: m_surface.roundRect(rect, m_corner, m_corner); break;
        }
    }

private:
    platform::desktop::PageSurface& m_surface;
    int scaled(int32_t value) const { return static_cast<int>(std::lround(value * m_scale)); }

    DeviceContext& m_context;
    int m_penWidth;
    int m_corner;  ///< a rounded box's corners, in the sheet's dots
    double m_scale;
};

}  // namespace

bool PrinterDevice::drawTexts(PrintJob& job, const Page& page, int32_t panel, platform::desktop::PageSurface& surface) {
    const int resolution = m_sheetResolution > 0 ? m_sheetResolution : job.deviceResolution().vertical;
    const int laidOut = job.code() == DestinationCode::Printer ? resolution : job.deviceResolution().vertical;
    const double scale = laidOut > 0 ? static_cast<double>(resolution) / laidOut : 1.0;
    SheetCanvas canvas(surface, m_measuring.context(resolution), resolution, scale);
    return job.renderPage(canvas, page, {.leftOffset = job.leftOffset(), .panel = panel + 1}, nullptr, true);
}

void PrinterDevice::endPrinterJob(PrintJob& job) {
    if (m_printing != &job) return;
    if (!m_printers.endPrinterDocument(job.isCancelled())) m_host.showError(OutputError::DocumentNotFinished);
    m_document = nullptr;
    m_printing = nullptr;
    m_sheetResolution = 0;
}

int PrinterDevice::resolution() const {
    const int dots = m_printing != nullptr ? m_printing->deviceResolution().vertical : 0;
    return dots > 0 ? dots : DeviceContext::kScreenPixelsPerInch;
}

int32_t PrinterDevice::fontHeight(const FontSpec& font) {
    return m_measuring.fontHeight(font, resolution());
}

int32_t PrinterDevice::textWidth(std::string_view text, const FontSpec& font, uint8_t style) {
    return m_measuring.textWidth(text, font, style, resolution());
}

}  // namespace pardo
