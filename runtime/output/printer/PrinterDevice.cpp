/*
 * Prints a job's pages, one sheet for each panel of a page, and measures text for the layout.
 * startPrinterJob claims the device for one job and opens the document, printPage draws the sheets
 * through SheetCanvas, and endPrinterJob closes the document and frees the device. A job for the
 * printer takes over its resolution and page size; another keeps its own layout, and its positions
 * are scaled to the sheet. The device holds a plain pointer to the job, which must stay alive
 * until it is ended.
 */
#include "runtime/output/printer/PrinterDevice.h"

#include <cmath>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/drawing/Patterns.h"
#include "runtime/desktop/drawing/WindowsText.h"
#include "runtime/foundation/text/CodePage850.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {

namespace {

constexpr TextId kDocumentName{1};
constexpr size_t kLongestDocumentName = 80;

OutputError fromCode(int16_t code) {
    // Codes go over by number, so both sets must keep the same values for the same errors.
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
        // The sheet's dots come from the printer here, as this job's own resolution is that of its
        // layout.
        m_sheetResolution = metrics->dotsPerInchY;
    }
    // Set only after the document has opened, so a failed start does not claim the device.
    m_printing = &job;
    return OutputError::None;
}

void PrinterDevice::printPage(PrintJob& job, const Page& page) {
    if (m_printing != &job || m_document == nullptr) return;
    // Each panel takes a new sheet. A drawing that fails cancels the job, and the loop's test then
    // ends the page.
    for (int32_t panel = 0; panel < page.panels && !job.isCancelled(); ++panel) {
        platform::desktop::PageSurface& surface = m_document->newPage();
        if (!drawTexts(job, page, panel, surface)) job.cancel();
    }
}

namespace {

/// A printer's sheet as a surface for drawn objects, in its dots; a pattern's pixels are `patternScale` dots wide.
class SheetShapes final : public ShapeSurface {
public:
    SheetShapes(platform::desktop::PageSurface& surface, int patternScale)
        : m_surface(surface), m_patternScale(patternScale) {}

    void fill(Outline outline, const Rect16& rect, int corner, ColourValue fore, ColourValue back,
              int pattern) override {
        if (pattern == static_cast<int>(BrushPattern::None)) return;
        NativeDrawing::resolveColours(fore, back, pattern);
        // The pen is switched off so that a fill has no edge of its own; frame draws the outline.
        m_surface.setPen({}, kNoOutline);
        m_surface.setBrush(brushForPattern(pattern, fore, back), m_patternScale);
        draw(outline, rect, corner);
    }
    void frame(Outline outline, const Rect16& rect, int corner, ColourValue colour, const PenSpec& pen) override {
        // A pen of width 0 still draws one dot wide. Only the horizontal width is used, as the
        // surface's pen takes a single one.
        m_surface.setPen(pixelOf(colour), std::max<int>(1, pen.horizontalWidth));
        m_surface.setFill(std::nullopt);
        draw(outline, rect, corner);
    }
    void line(int x1, int y1, int x2, int y2, ColourValue colour, const PenSpec& pen) override {
        m_surface.setPen(pixelOf(colour), std::max<int>(1, pen.horizontalWidth));
        m_surface.line({x1, y1}, {x2, y2});
    }

private:
    static constexpr int kNoOutline = -1;

    void draw(Outline outline, const Rect16& rect, int corner) {
        const platform::desktop::Rect sheet{rect.left, rect.top, rect.right, rect.bottom};
        switch (outline) {
            case Outline::Rectangle: return m_surface.rectangle(sheet);
            case Outline::RoundRect: return m_surface.roundRect(sheet, corner, corner);
            case Outline::Ellipse: return m_surface.ellipse(sheet);
        }
    }

    platform::desktop::PageSurface& m_surface;
    int m_patternScale;
};

/// A printer's sheet as pages are drawn on it, in fonts at the printer's resolution. Drawn objects are drawn as on
/// the screen, their pens and patterns grown to the sheet's dots.
class SheetCanvas final : public PageCanvas {
public:
    /// Positions of the page are multiplied by `scale`: its device's resolution to the sheet's.
    SheetCanvas(platform::desktop::PageSurface& surface, DeviceContext& context, int resolution, double scale)
        : m_surface(surface),
          m_context(context),
          m_objectScale(std::max(1, resolution / DeviceContext::kScreenPixelsPerInch)),
          m_scale(scale) {}

    void drawText(int32_t x, int32_t y, std::string_view text, const FontSpec& font, uint8_t style,
                  uint32_t colour) override {
        // The font is already made for the sheet's resolution, so only the position is scaled.
        m_surface.setFont(FontCache::instance().fontFor(font, style, m_context));
        m_surface.setTextColour(pixelOf(static_cast<ColourValue>(colour)));
        m_surface.text({scaled(x), scaled(y)}, toUtf16(text));
    }

    void drawObject(const PageObject& object, int32_t left, int32_t top, int32_t right, int32_t bottom) override {
        SheetShapes shapes(m_surface, m_objectScale);
        // Each edge is scaled by itself, so two objects that share an edge on the page share it on
        // the sheet.
        object.draw(shapes, Rect16::of(scaled(left), scaled(top), scaled(right), scaled(bottom)), m_objectScale);
    }

private:
    // Halves round away from zero: at a scale of 2.5, position 101 becomes 252.5 and then 253.
    int scaled(int32_t value) const { return static_cast<int>(std::lround(value * m_scale)); }

    platform::desktop::PageSurface& m_surface;
    DeviceContext& m_context;
    int m_objectScale;  ///< the sheet's dots to a screen pixel
    double m_scale;
};

}  // namespace

bool PrinterDevice::drawTexts(PrintJob& job, const Page& page, int32_t panel, platform::desktop::PageSurface& surface) {
    const int resolution = m_sheetResolution > 0 ? m_sheetResolution : job.deviceResolution().vertical;
    const int laidOut = job.code() == DestinationCode::Printer ? resolution : job.deviceResolution().vertical;
    // A job for the printer has both resolutions equal, so the scale is 1. One laid out at 96 dots
    // to the inch for a sheet of 600 gets 6.25, which puts position 100 at 625. Without a layout
    // resolution positions stay as they are.
    const double scale = laidOut > 0 ? static_cast<double>(resolution) / laidOut : 1.0;
    SheetCanvas canvas(surface, m_measuring.context(resolution), resolution, scale);
    // Panels count from 0 in the loop of printPage and from 1 for renderPage.
    return job.renderPage(canvas, page, {.leftOffset = job.leftOffset(), .panel = panel + 1}, nullptr, true);
}

bool PrinterDevice::endPrinterJob(PrintJob& job) {
    // A job that is not printing has nothing to end, which counts as success.
    if (m_printing != &job) return true;
    const bool finished = m_printers.endPrinterDocument(job.isCancelled());
    if (!finished) m_host.showError(OutputError::DocumentNotFinished);
    // Cleared after a failure too, or the device would refuse every other job.
    m_document = nullptr;
    m_printing = nullptr;
    m_sheetResolution = 0;
    return finished;
}

int PrinterDevice::resolution() const {
    // Until startPrinterJob has set m_printing, text is measured at the screen's resolution; after
    // that, at the one the job is laid out for.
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
