/*
 * Turns page options into Qt page layouts and draws documents on a print queue or into a PDF file
 * through a single QPainter. A factory builds the document, sets up its device and starts the
 * painter; callers then ask for pages, draw on the surface they get, and finish or abort. The same
 * surface object serves the whole document, so pen, brush and font carry over from one page to the
 * next. Metrics come from the same layout and option helpers that configure the devices, so they
 * can be computed without starting a document.
 */
#include "platform/desktop/Printing.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/desktop/QtAccess.h"

namespace platform::desktop {

namespace {

constexpr int kPdfResolution = 600;

QColor toColour(Rgb rgb) {
    return QColor::fromRgb(kOpaque | rgb);
}

// The length is passed on because a string_view need not end in a null character.
QString toQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An explicit size wins over a name, but only when both sides are above zero. A name is matched
// without regard to case, so "letter" finds Letter; an unknown or empty one falls through to A4.
QPageSize pageSizeOf(const PageOptions& options) {
    if (options.paperWidthMm > 0 && options.paperHeightMm > 0)
        return QPageSize(QSizeF(options.paperWidthMm, options.paperHeightMm), QPageSize::Millimeter);
    if (!options.paperName.empty()) {
        const QString name = toQt(options.paperName);
        for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
            const auto size = static_cast<QPageSize::PageSizeId>(id);
            if (QPageSize::name(size).compare(name, Qt::CaseInsensitive) == 0) return QPageSize(size);
        }
    }
    return QPageSize(QPageSize::A4);
}

// Default counts as portrait here, so a caller that wants to keep a printer's own orientation must
// test for Default first, as applyOptions does.
QPageLayout::Orientation orientationOf(const PageOptions& options) {
    return options.orientation == PageOptions::Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

constexpr int kFullScale = 100;

/// A PDF document reaches its sheet as a printer does: up to a quarter of an inch from each edge, where a printer's
/// own margin lies, so that what prints at the printable area's edge does not print at the sheet's.
constexpr double kPdfPrintingOffsetPoints = 18.0;

// The margins are in points, 72 to the inch: 18 points are 150 dots at 600 dots per inch, whatever
// resolution the writer is given.
QPageLayout pdfLayout(const PageOptions& options) {
    const QMarginsF offset(kPdfPrintingOffsetPoints, kPdfPrintingOffsetPoints, kPdfPrintingOffsetPoints,
                           kPdfPrintingOffsetPoints);
    return QPageLayout(pageSizeOf(options), orientationOf(options), offset, QPageLayout::Point);
}

// The factor by which the painter enlarges drawing: 50 percent gives 0.5, while zero or a negative
// value means full size.
double scaleOf(const PageOptions& options) {
    return options.scalePercent > 0 ? options.scalePercent / double(kFullScale) : 1.0;
}

/// The sheet and its printable part in dots, from a device's layout and resolution.
PageMetrics metricsOf(const QPageLayout& layout, int dotsX, int dotsY, bool colour, double scale) {
    // Both rectangles are taken at the horizontal resolution, so the vertical values still need
    // converting when the two resolutions differ.
    const QRect full = layout.fullRectPixels(dotsX);
    const QRect paint = layout.paintRectPixels(dotsX);
    // At 600 by 300 dots per inch a height of 6600 becomes 6600 * 300 / 600 = 3300. A resolution
    // of zero leaves the value alone rather than divide by it.
    const auto scaleY = [&](int value) { return dotsX == 0 ? value : value * dotsY / dotsX; };
    PageMetrics metrics;
    metrics.dotsPerInchX = dotsX;
    metrics.dotsPerInchY = dotsY;
    metrics.sheet = {full.width(), scaleY(full.height())};
    // Right and bottom are exclusive, hence left plus width: QRect::right() would give one dot
    // less.
    metrics.printable = {paint.left(), scaleY(paint.top()), paint.left() + paint.width(),
                         scaleY(paint.top() + paint.height())};
    metrics.colour = colour;
    // The painter multiplies coordinates by the scale, so the page holds correspondingly more or
    // fewer units: at 0.5, a sheet of 5000 dots measures 10000. Fractions are cut off, and the
    // dots per inch stay those of the device.
    if (scale != 1.0) {
        const auto scaled = [scale](int value) { return static_cast<int>(value / scale); };
        metrics.sheet = {scaled(metrics.sheet.width), scaled(metrics.sheet.height)};
        metrics.printable = {scaled(metrics.printable.left), scaled(metrics.printable.top),
                             scaled(metrics.printable.right), scaled(metrics.printable.bottom)};
    }
    return metrics;
}

/// Drawing on the painter of a document, in dots of its printable area.
class PainterSurface final : public PageSurface {
public:
    // The surface only refers to the painter, which must outlive it and be active before anything
    // is drawn.
    explicit PainterSurface(QPainter& painter) : m_painter(painter) {}

    void setPen(Rgb colour, int width) override {
        // A width of 0 is raised to 1 because Qt draws a zero-width pen one device pixel wide
        // whatever the scale, whereas a width of 1 scales with the page.
        m_painter.setPen(width < 0 ? QPen(Qt::NoPen) : QPen(toColour(colour), std::max(1, width)));
    }
    void setFill(std::optional<Rgb> colour) override {
        m_painter.setBrush(colour ? QBrush(toColour(*colour)) : QBrush(Qt::NoBrush));
    }
    void setBrush(const Brush& brush, int tileScale) override {
        QBrush filling = qtBrush(brush);
        // The tile is grown pixel by pixel: a scaled brush would leave the pattern's edges to be smoothed.
        if (tileScale > 1 && filling.style() == Qt::TexturePattern) {
            // An 8 by 8 tile with a tileScale of 4 grows to 32 by 32. Solid and other untextured
            // brushes skip this step.
            const QImage tile = filling.textureImage();
            filling.setTextureImage(
                tile.scaled(tile.size() * tileScale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
        m_painter.setBrush(filling);
    }
    void setFont(const Font& font) override {
        m_painter.setFont(FontAccess::qt(font));
        // Measured against the painter's device, since the same font has a different ascent in
        // printer dots than on a screen. The value is kept for text(), so it has to be renewed
        // with every font change.
        m_ascent = QFontMetrics(m_painter.font(), m_painter.device()).ascent();
    }
    void setTextColour(Rgb colour) override { m_textColour = toColour(colour); }
    void setClip(const Rect& rect) override { m_painter.setClipRect(desktop::toQt(rect)); }
    void clearClip() override { m_painter.setClipping(false); }

    void line(Point from, Point to) override { m_painter.drawLine(from.x, from.y, to.x, to.y); }
    void rectangle(const Rect& rect) override { m_painter.drawRect(inside(rect)); }
    void roundRect(const Rect& rect, int cornerWidth, int cornerHeight) override {
        // Qt takes radii while the parameters are the full width and height of the corner ellipse:
        // 20 becomes a radius of 10.
        m_painter.drawRoundedRect(inside(rect), cornerWidth / 2.0, cornerHeight / 2.0);
    }
    void ellipse(const Rect& rect) override { m_painter.drawEllipse(inside(rect)); }
    // Qt places text by its baseline, so the ascent is added to the top: y 100 with an ascent of
    // 40 draws at 140. Text is drawn with the painter's pen, which is therefore swapped for the
    // text colour and put back for the outlines that follow.
    void text(Point point, std::u16string_view text) override {
        const QPen pen = m_painter.pen();
        m_painter.setPen(m_textColour);
        m_painter.drawText(point.x, point.y + m_ascent,
                           QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
        m_painter.setPen(pen);
    }
    void image(const Rect& to, const Image& image) override {
        m_painter.drawImage(desktop::toQt(to), ImageAccess::qt(image));
    }

private:
    /// The outline lies inside the rectangle, as on the screen.
    QRectF inside(const Rect& rect) const {
        // Qt centres an outline on the rectangle's edge. With a pen 4 wide, a rectangle from 0 to
        // 100 shrinks to 2 to 98, and its stroke covers 0 to 100 again. Without a pen nothing is
        // taken off, so the fill reaches the edges; the style is tested because a NoPen pen still
        // reports a width.
        const double half = m_painter.pen().style() == Qt::NoPen ? 0 : m_painter.pen().widthF() / 2;
        return QRectF(rect.left + half, rect.top + half, rect.width() - 2 * half, rect.height() - 2 * half);
    }

    QPainter& m_painter;
    QColor m_textColour = Qt::black;
    int m_ascent = 0;
};

/// A document on a paged device that one painter draws from the first page to the end.
class PainterDocument : public PrintDocument {
public:
    // Starting the painter already opens the first page, so the device is asked for a new one from
    // the second call on; otherwise each document would begin with a blank sheet.
    PageSurface& newPage() override {
        if (m_pages++ > 0) newDevicePage();
        // scale() multiplies the current transform, so without the reset a document at 0.5 would
        // draw its second page at 0.25. A clip left from the previous page is dropped as well.
        m_painter.resetTransform();
        m_painter.scale(m_scale, m_scale);
        m_painter.setClipping(false);
        return m_surface;
    }
    // The painter must end first, since that completes the device's output; finished() then judges
    // the result and is not reached when ending fails.
    bool finish() override { return m_painter.end() && finished(); }

protected:
    explicit PainterDocument(const PageOptions& options) : m_scale(scaleOf(options)) {}
    // Starting is a separate step because the device is a member of the derived class and does not
    // exist yet while this base is constructed.
    bool beginOn(QPaintDevice& device) { return m_painter.begin(&device); }
    double scale() const { return m_scale; }
    virtual void newDevicePage() = 0;
    virtual bool finished() { return true; }
    QPainter& painter() { return m_painter; }

private:
    QPainter m_painter;
    // Declared after m_painter, which it binds to.
    PainterSurface m_surface{m_painter};
    double m_scale;
    int m_pages = 0;
};

class PdfDocument final : public PainterDocument {
public:
    // The writer keeps a pointer to the file, so m_file has to stay declared before m_writer: it
    // is then constructed first and destroyed last.
    PdfDocument(const std::string& path, std::string_view title, const PageOptions& options)
        : PainterDocument(options), m_file(QString::fromStdString(path)), m_writer(&m_file) {
        m_writer.setTitle(toQt(title));
        m_writer.setCreator(toQt(title));
        m_writer.setResolution(options.resolution > 0 ? options.resolution : kPdfResolution);
        m_writer.setPageLayout(pdfLayout(options));
    }
    // An existing file at the path is emptied. A path that cannot be opened stops here, before the
    // painter starts, and makes toPdf return null.
    bool begin() { return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate) && beginOn(m_writer); }

    PageMetrics metrics() const override {
        const int dots = m_writer.resolution();
        return metricsOf(m_writer.pageLayout(), dots, dots, true, scale());
    }
    void abort() override {
        // Ending the painter still writes the tail of the PDF, so it comes before the file is
        // closed and deleted.
        painter().end();
        m_file.close();
        m_file.remove();
    }

private:
    void newDevicePage() override { m_writer.newPage(); }
    /// The writer hands its bytes to the file as it goes: a write that failed on the way or at the end, on a full
    /// disk say, leaves the file's error, which closing it would clear.
    bool finished() override {
        const bool written = m_file.flush() && m_file.error() == QFileDevice::NoError;
        m_file.close();
        return written;
    }

    QFile m_file;
    QPdfWriter m_writer;
};

// Zero, empty and Default values leave the printer's setting untouched; collation has no such
// value and is set each time.
void applyOptions(QPrinter& printer, const PageOptions& options) {
    if (options.resolution > 0) printer.setResolution(options.resolution);
    if (options.orientation != PageOptions::Orientation::Default) printer.setPageOrientation(orientationOf(options));
    if (options.paperWidthMm > 0 || !options.paperName.empty()) printer.setPageSize(pageSizeOf(options));
    if (options.copies > 0) printer.setCopyCount(options.copies);
    if (options.monochrome) printer.setColorMode(QPrinter::GrayScale);
    printer.setCollateCopies(options.collate);
    switch (options.duplex) {
        case PageOptions::Duplex::Off: printer.setDuplex(QPrinter::DuplexNone); break;
        case PageOptions::Duplex::LongEdge: printer.setDuplex(QPrinter::DuplexLongSide); break;
        case PageOptions::Duplex::ShortEdge: printer.setDuplex(QPrinter::DuplexShortSide); break;
        case PageOptions::Duplex::Default: break;
    }
}

// Shared by real documents and queueMetrics, so both see the same settings. The queue is chosen
// before the options, which are meant for that printer; an unknown name returns false with the
// printer unchanged.
bool configureQueue(QPrinter& printer, std::string_view queue, const PageOptions& options) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(toQt(queue));
    if (info.isNull()) return false;
    printer.setPrinterName(info.printerName());
    printer.setOutputFormat(QPrinter::NativeFormat);
    applyOptions(printer, options);
    return printer.isValid();
}

// The colour flag follows the printer's mode after the options were applied, so a monochrome
// request reports false.
PageMetrics printerMetrics(const QPrinter& printer, const PageOptions& options) {
    return metricsOf(printer.pageLayout(), printer.logicalDpiX(), printer.logicalDpiY(),
                     printer.colorMode() == QPrinter::Color, scaleOf(options));
}

class QueueDocument final : public PainterDocument {
public:
    // The options are copied because metrics() needs their scale long after the caller's object
    // may be gone.
    explicit QueueDocument(const PageOptions& options)
        : PainterDocument(options), m_options(options), m_printer(QPrinter::HighResolution) {}

    bool begin(std::string_view queue, std::string_view title, const PageOptions& options) {
        if (!configureQueue(m_printer, queue, options)) return false;
        m_printer.setDocName(toQt(title));
        // Queue, options and title are all in place by now, as a QPrinter does not take such
        // changes reliably once a job is active.
        return beginOn(m_printer);
    }
    PageMetrics metrics() const override { return printerMetrics(m_printer, m_options); }
    void abort() override { m_printer.abort(); }

private:
    void newDevicePage() override { m_printer.newPage(); }
    // Asked after the painter has ended, when an error from handing over the job can show in the
    // state.
    bool finished() override { return m_printer.printerState() != QPrinter::Error; }

    PageOptions m_options;
    QPrinter m_printer;
};

}  // namespace

std::vector<std::string> printQueues() {
    std::vector<std::string> queues;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) queues.push_back(name.toStdString());
    return queues;
}

std::string defaultPrintQueue() {
    return QPrinterInfo::defaultPrinterName().toStdString();
}

std::unique_ptr<PrintDocument> PrintDocument::onQueue(std::string_view queue, std::string_view title,
                                                      const PageOptions& options) {
    auto document = std::make_unique<QueueDocument>(options);
    if (!document->begin(queue, title, options)) return nullptr;
    return document;
}

std::unique_ptr<PrintDocument> PrintDocument::toPdf(const std::string& path, std::string_view title,
                                                    const PageOptions& options) {
    auto document = std::make_unique<PdfDocument>(path, title, options);
    if (!document->begin()) return nullptr;
    return document;
}

std::optional<PageMetrics> PrintDocument::queueMetrics(std::string_view queue, const PageOptions& options) {
    // This printer is configured but never painted on, so no job reaches the queue.
    QPrinter printer(QPrinter::HighResolution);
    if (!configureQueue(printer, queue, options)) return std::nullopt;
    return printerMetrics(printer, options);
}

PageMetrics PrintDocument::pdfMetrics(const PageOptions& options) {
    // Uses the same fallback and layout as the PdfDocument constructor; change them together, or
    // pages laid out beforehand will not fit the document.
    const int dots = options.resolution > 0 ? options.resolution : kPdfResolution;
    return metricsOf(pdfLayout(options), dots, dots, true, scaleOf(options));
}

}  // namespace platform::desktop
