#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/ShapeSurface.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/output/destinations/DestinationCode.h"
#include "runtime/output/destinations/OutputDestinations.h"
#include "runtime/output/jobs/Page.h"
#include "runtime/output/jobs/PageSpool.h"
#include "runtime/output/jobs/TextPageSettings.h"

namespace pardo {

class PrintJob;

/// The printer or the screen, which draw pages instead of writing lines; given by the layers that own them.
class PageDevice {
public:
    virtual ~PageDevice() = default;
    virtual OutputError open(PrintJob& job) = 0;
    virtual void outputPage(PrintJob& job, const Page& page) = 0;
    /// False when the job's output could not be finished, on a full disk say; the device has said why.
    [[nodiscard]] virtual bool close(PrintJob& job) = 0;
    /// In the device's units.
    virtual int32_t fontHeight(const FontSpec& font) = 0;
    virtual int32_t textWidth(std::string_view text, const FontSpec& font, uint8_t style) = 0;
    /// Whether the job outlives its report for the device's windows; such a job is closed without being deleted.
    virtual bool keepsJob(const PrintJob& /*job*/) const { return false; }
    /// The job is going: the device's windows let it go, and nothing may refer to it any more.
    virtual void detachWindows(PrintJob& /*job*/) {}
    /// A finished report holds its method while its windows want it; other devices return at once.
    virtual void waitForWindows(const PrintJob& /*job*/) {}
};

/// A drawn object of a page, as the job that laid it out draws it.
class PageObject {
public:
    virtual ~PageObject() = default;
    /// Into `rect` of the surface; pens, corners and patterns are grown by `scale`, for surfaces finer than the
    /// screen.
    virtual void draw(ShapeSurface& surface, const Rect16& rect, int scale) const = 0;
};

/// What a page is drawn on: a printer's sheet, a report window, or the picture of a selection. Positions are in
/// the units of the surface.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;
    virtual void drawText(int32_t x, int32_t y, std::string_view text, const FontSpec& font, uint8_t style,
                          uint32_t colour) = 0;
    virtual void drawObject(const PageObject& object, int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
};

/// Where a page lands on a canvas: its left offset, the shift of the whole page, the part to draw and the sheet
/// across (from 1).
struct PagePlacement {
    int32_t leftOffset = 0;
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t clipLeft = -32767;
    int32_t clipTop = -32767;
    int32_t clipRight = 32767;
    int32_t clipBottom = 32767;
    int32_t panel = 1;
};

/// The texts that a drawing of pages put inside its clip, as lines of tab-separated texts.
class PageTextSink {
public:
    void add(int32_t top, std::string_view text);
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    int32_t m_lastTop = 0;
};

/// Pixels per inch of a device; characters and lines per inch of a text destination.
struct Resolution {
    int16_t horizontal = 0;
    int16_t vertical = 0;
};

/// Where the next item goes: a page slot (0 is the oldest page not yet handed on) and the place in its body.
struct JobPosition {
    int32_t slot = 0;
    int32_t top = 0;
};

/// One report or listing on its way to a destination. Items are laid out on pages of device units (lines and
/// columns on text destinations); complete pages are handed to the destination and leave memory. Pages are kept
/// as long as items are placed on them, however far ahead of the oldest one they lie.
class PrintJob {
public:
    enum class Kind : int32_t { Report = 0, Listing = 1 };

    /// The body height of a destination without page length.
    static constexpr int16_t kEndlessBody = 30000;

    /// `device` draws the pages of the printer and the screen; text destinations do without it.
    PrintJob(Kind kind, DestinationCode code, OutputDestinations& destinations, PageDevice* device = nullptr);
    virtual ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    /// `textSettings` is the page settings word of the file or the port. EndOfData for the import file and for no
    /// output, which take no jobs.
    OutputError open(TextPageSettings textSettings = {});

    /// Ends the output. Hand on the last page (endPage(), flushPages()) before. `deleteJob` is set for every
    /// destination but the screen, whose windows keep the job. False when the device could not finish the output, or
    /// the print file did not take its last lines: what was printed is lost, as when the job is cancelled.
    virtual bool close(bool& deleteJob);
    /// A drawn object of the page by its item's number; null for an item that is not one.
    virtual const PageObject* pageObject(int16_t /*itemNumber*/) const { return nullptr; }

    void addItem(PageItem item, std::string_view data);
    /// Reserves a page's header and footer; items that continue onto it from the page before move below the
    /// header, and what then passes its footer continues on the next page.
    void setPageBands(int32_t slot, int16_t headerHeight, int16_t footerHeight);
    /// Items that wait for their height (a negative kind), of `section` on the pages from `from` to `to`, reach down
    /// to the current position; what then passes a page's body continues on the next page.
    void stretchPendingItems(JobPosition from, JobPosition to, int16_t section);
    /// Draws the page's texts; on the printer (`printing`) the user may break off between items, which cancels the
    /// job and gives false. With a sink, the texts that lie inside the clip are collected too.
    bool renderPage(PageCanvas& canvas, const Page& page, const PagePlacement& place, PageTextSink* sink = nullptr,
                    bool printing = false);
    /// The finished pages of a screen job; null for other jobs.
    PageSpool* spool() const { return m_spool.get(); }
    /// A line in the job's font below the last, on a new page when this one is full.
    void printLine(std::string_view text);
    void endPage();
    /// Hands every page before the current one to the destination.
    void flushPages();
    void cancel() {
        m_cancelled = true;
        m_complete = false;
    }
    /// Printing a job's pages again goes on whether the job was cancelled or not; the state is put back after.
    void setCancelled(bool cancelled) { m_cancelled = cancelled; }

    /// Thousandths of an inch in device units of `code`: the printer's, the screen's, or those of text.
    int32_t toDeviceX(DestinationCode code, int32_t thousandths) const {
        return (resolutionOf(code).horizontal * thousandths + kHalfThousandth) / kThousandths;
    }
    int32_t toDeviceY(DestinationCode code, int32_t thousandths) const {
        return (resolutionOf(code).vertical * thousandths + kHalfThousandth) / kThousandths;
    }
    /// Points in vertical device units of `code`.
    int32_t pointsToDevice(DestinationCode code, int32_t points) const;
    /// The display's until a printer is opened; text's from the port settings.
    void setResolutions(Resolution screen, Resolution device, Resolution text);

    /// One line or one column per character on text destinations; measured by the device on the others.
    int32_t fontHeight(const FontSpec& font) const;
    int32_t textWidth(std::string_view text, const FontSpec& font, uint8_t style) const;
    /// The device's page in its units. The body is what the margins leave of it, at least an inch each way.
    void setPageMetrics(int16_t pageWidth, int16_t pageHeight);
    void setDeviceResolution(Resolution device) { m_deviceResolution = device; }
    Resolution deviceResolution() const { return m_deviceResolution; }
    /// Characters and lines per inch of text destinations, from the port settings when the job was made.
    Resolution textResolution() const { return m_textResolution; }
    int16_t leftOffset() const { return m_leftOffset; }
    int16_t topMargin() const { return m_topMargin; }
    int16_t pageWidth() const { return m_pageWidth; }
    int16_t pageHeight() const { return m_pageHeight; }
    const FontSpec& font() const { return m_font; }
    bool isOemText() const { return m_oemText; }

    DestinationCode code() const { return m_code; }
    bool isPreview() const { return m_preview; }
    bool isCancelled() const { return m_cancelled; }
    bool isComplete() const { return m_complete; }
    void setComplete(bool complete) { m_complete = complete; }
    bool isClosed() const { return m_closed; }
    Kind kind() const { return m_kind; }
    bool isContinuous() const { return m_continuous; }
    JobPosition position() const { return m_position; }
    int32_t pagesBegun() const { return m_pagesBegun; }
    int16_t bodyHeight() const { return m_bodyHeight; }
    int16_t bodyWidth() const { return m_bodyWidth; }
    size_t pagesHeld() const { return m_pages.size(); }
    int32_t recordsPrinted() const { return m_recordsPrinted; }
    void setRecordsPrinted(int32_t count) { m_recordsPrinted = count; }
    /// The class that the job prints for; its item list draws the job's objects.
    const ClassRef& owner() const { return m_owner; }
    void setOwner(const ClassRef& owner) { m_owner = owner; }

    /// Set before open().
    void setMargins(int16_t leftOffset, int16_t topMargin, int16_t bottomMargin);
    void setExport(bool exportRows) { m_export = exportRows; }
    void setFont(const FontSpec& font) { m_font = font; }
    void setPageSplit(bool split) { m_pageSplit = split; }
    /// The runtime's OEM option: lines for the file and the port are written in code page 850.
    void setOemText(bool oem) { m_oemText = oem; }
    /// Screen jobs keep their finished pages; SpoolFailed when they cannot.
    OutputError startSpool();
    /// Adds a finished page to the spool; a write that fails is shown and cancels the job, and the answer is false.
    bool spoolPage(const Page& page);

protected:
    Page& pageAt(int32_t slot) {
        return slot < static_cast<int32_t>(m_pages.size()) ? m_pages[static_cast<size_t>(slot)] : addPagesTo(slot);
    }
    Page& addPagesTo(int32_t slot);
    /// Where the next item goes, as the report engine lays out its sections.
    void setPosition(JobPosition position) { m_position = position; }
    bool isPageEnded() const { return m_pageEnded; }
    /// The next item opens a page, which counts.
    void startNewPage() {
        m_pageEnded = false;
        ++m_pagesBegun;
    }
    void setPagesBegun(int32_t count) { m_pagesBegun = count; }
    OutputDestinations& destinations() { return m_destinations; }
    /// The height of a page less both margins.
    int32_t usableHeight() const;

private:
    static constexpr int32_t kThousandths = 1000;
    static constexpr int32_t kHalfThousandth = kThousandths / 2;

    const Resolution& resolutionOf(DestinationCode code) const {
        if (code == DestinationCode::Printer) return m_deviceResolution;
        if (code == DestinationCode::Screen) return m_screenResolution;
        return m_textResolution;
    }
    OutputError openTextDestination(TextPageSettings settings);
    void addOverflow(const PageItem& item, const Page& page, std::string_view data, int32_t slot);
    /// The height from the top of `to` down to the current position, across the bodies of the pages between.
    int32_t distanceTo(JobPosition to);
    /// A grown item's part below the body of its page goes to the top of the next page's body.
    void continueGrownItem(const PageItem& item, std::string_view data, int32_t slot);
    OutputError renderTextPage(const Page& page);
    /// Moves an endless page's position back by the lines written, or ends a page with a form feed or blank lines.
    OutputError endTextPage(int32_t written);
    OutputError writeTextLine(std::string_view line);
    /// A failed write is shown when it has a message and cancels the job.
    OutputError writeText(std::string_view text, bool lineEnd);
    void countPanels(Page& page, const PageItem& item) const;
    /// The page's boxes, lines and ellipses, below its texts.
    void renderObjects(PageCanvas& canvas, const Page& page, const PagePlacement& place, int32_t shift);

    Kind m_kind;
    DestinationCode m_code;
    bool m_preview = false;
    OutputDestinations& m_destinations;
    PageDevice* m_device;

    bool m_closed = false;
    bool m_pageEnded = true;
    bool m_complete = false;
    bool m_cancelled = false;
    bool m_export = false;
    bool m_pageSplit = false;
    bool m_continuous = false;
    bool m_oemText = false;

    int16_t m_leftOffset = 0;
    int16_t m_topMargin = 0;
    int16_t m_bottomMargin = 0;
    int16_t m_pageWidth = 0;
    int16_t m_pageHeight = 0;
    int16_t m_bodyWidth = 0;
    int16_t m_bodyHeight = 0;
    TextPageSettings m_text;
    Resolution m_screenResolution;
    Resolution m_deviceResolution;
    Resolution m_textResolution;

    JobPosition m_position;
    int32_t m_lastSectionTop = 0;
    int32_t m_pagesBegun = 0;
    int32_t m_recordsPrinted = 0;
    ClassRef m_owner;
    FontSpec m_font;
    std::deque<Page> m_pages;
    Page m_sparePage;
    /// The text line being put together from a page's items, kept so that a page allocates nothing for it.
    std::string m_lineBuffer;
    std::unique_ptr<PageSpool> m_spool;
};

}  // namespace pardo
