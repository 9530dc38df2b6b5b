#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/Canvas.h"
#include "platform/desktop/Font.h"
#include "platform/desktop/Geometry.h"
#include "platform/desktop/Image.h"

namespace platform::desktop {

/// The queues of the system's print service; empty when it has none or does not run.
std::vector<std::string> printQueues();
/// The queue that the print service prints on by default; empty without one.
std::string defaultPrintQueue();

/// How a document's pages are laid out: what the stored printer settings can say. Zero and empty fields leave the
/// printer's own choice.
struct PageOptions {
    enum class Orientation { Default, Portrait, Landscape };
    enum class Duplex { Default, Off, LongEdge, ShortEdge };

    Orientation orientation = Orientation::Default;
    int paperWidthMm = 0;  ///< with paperHeightMm, a paper of that size
    int paperHeightMm = 0;
    std::string paperName;  ///< a standard paper by its name ("A4", "Letter"), when no size is given
    int copies = 0;
    int resolution = 0;    ///< dots per inch
    int scalePercent = 0;  ///< pages are drawn this much of their size
    bool monochrome = false;
    Duplex duplex = Duplex::Default;
    bool collate = false;
};

/// The device units of a document: its resolution, the whole sheet, and the part of it that the printer can reach,
/// all in dots of the sheet with (0, 0) at its top left. A scaled document has dots of that scale.
struct PageMetrics {
    int dotsPerInchX = 0;
    int dotsPerInchY = 0;
    Size sheet;
    Rect printable;
    bool colour = true;
};

/// One page of a document: shapes, texts and images in dots of the printable area, whose top left is (0, 0).
class PageSurface {
public:
    virtual ~PageSurface() = default;

    /// Outlines use the pen colour and width; a negative width draws no outline.
    virtual void setPen(Rgb colour, int width) = 0;
    /// Shapes are filled with it, or left hollow without one.
    virtual void setFill(std::optional<Rgb> colour) = 0;
    /// Shapes are filled with the brush, each pixel of its pattern `tileScale` dots across.
    virtual void setBrush(const Brush& brush, int tileScale) = 0;
    virtual void setFont(const Font& font) = 0;
    virtual void setTextColour(Rgb colour) = 0;
    virtual void setClip(const Rect& rect) = 0;
    virtual void clearClip() = 0;

    virtual void line(Point from, Point to) = 0;
    virtual void rectangle(const Rect& rect) = 0;
    virtual void roundRect(const Rect& rect, int cornerWidth, int cornerHeight) = 0;
    virtual void ellipse(const Rect& rect) = 0;
    /// The top left of the text's cell is at point.
    virtual void text(Point point, std::u16string_view text) = 0;
    virtual void image(const Rect& to, const Image& image) = 0;
};

/// A document on a print queue or in a PDF file, page by page. A document that is aborted, or destroyed before it
/// finishes, prints nothing. Needs an open display; main thread only.
class PrintDocument {
public:
    virtual ~PrintDocument() = default;

    /// Null when the queue is unknown or cannot take a document.
    static std::unique_ptr<PrintDocument> onQueue(std::string_view queue, std::string_view title,
                                                  const PageOptions& options);
    /// A PDF file written at path; null when the file cannot be made.
    static std::unique_ptr<PrintDocument> toPdf(const std::string& path, std::string_view title,
                                                const PageOptions& options);
    /// The metrics that a queue's documents take, without starting one; nothing for an unknown queue.
    static std::optional<PageMetrics> queueMetrics(std::string_view queue, const PageOptions& options);
    /// The metrics of a PDF document with these options.
    static PageMetrics pdfMetrics(const PageOptions& options);

    [[nodiscard]] virtual PageMetrics metrics() const = 0;
    /// The surface of the next page; the one before it is done.
    virtual PageSurface& newPage() = 0;
    /// Hands the pages over; false when they could not be written or sent.
    virtual bool finish() = 0;
    virtual void abort() = 0;
};

}  // namespace platform::desktop
