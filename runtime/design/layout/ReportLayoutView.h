#pragma once

#include <array>

#include "runtime/design/layout/LayoutView.h"

namespace pardo {

/// The layout view of a report class (open code 500): the report's items on 240 text lines, each line as high as
/// the tallest text on it, the lines that start a section drawn across the page with their markers. Items keep
/// their places in thousandths of an inch across and in lines down; the view shows them in pixels.
class ReportLayoutView final : public LayoutView {
public:
    static constexpr int32_t kOpenCode = 500;
    static constexpr int32_t kWindowId = 500;
    static constexpr int32_t kCommandBase = 2500;
    /// The commands that open the report's settings editor and its sort editor, for the class.
    static constexpr int32_t kSettingsEditorCommand = 11, kSortEditorCommand = 12;
    /// The width of the page that a section marker spans, in thousandths of an inch.
    static constexpr int kPageThousandths = 30000;

    ReportLayoutView(Library& library, ClassNumber number);
    ~ReportLayoutView() override;

    static ReportLayoutView* findFor(const Library& library, ClassNumber number);
    friend int16_t openReportLayout(Library& library, ClassNumber number, int item);

    /// Fields show their names; the report view has no mode that shows their numbers.
    bool showsItemTexts() const override { return true; }
    /// New items take item option 22 (command 15).
    bool newItemOption22() const { return m_newItemOption22; }
    /// Section lines are drawn thin and take no height (command 18).
    bool tallSectionMarks() const { return m_tallSectionMarks; }
    int lineTop(int line) const override { return m_lines.top(line); }
    int lineAt(int y) const override { return m_lines.at(y); }
    bool lineStartsSection(int line) const { return m_lineStartsSection.at(static_cast<size_t>(line)); }
    /// Lays the lines out again from the items.
    void recomputeLines();
    /// The page's printable width in view pixels, as the printer of the class's settings gives it and its left
    /// margin leaves it; 0 while none has been measured.
    int16_t pageWidth() const { return m_pageWidth; }
    bool pageWidthGuide() const { return m_pageWidthGuide; }
    /// Measures the page anew; true when its width changed. Without a printer the width stays as it was.
    bool updatePageWidth();

    void loadSettings() override;
    void storeSettings(bool write) override;
    /// Notice 36: the printer's settings changed, and the page-width guide follows the page.
    void notify(int32_t code, int32_t a, int32_t b) override;
    void runCommand(int32_t command) override;
    DesignPropertiesWindow* makePropertiesWindow() override;
    /// The section check: 0 when the markers are in order, else the error (shown), 5064 said when they are.
    int16_t checkSections();
    /// Adds the standard section markers that the report lacks, each two lines below the one before; they become
    /// the selection. An empty report gets them on lines 0, 2, 4, 6, 8 and 10.
    void ensureStandardSections();
    /// A new line at the insertion point: the items on it and below move down one line; those pushed past the last
    /// line go.
    void insertLine();
    /// The lines of the kept band go with their items, and the items below move up; a beep without a band.
    void deleteBandLines();

protected:
    void paintSurface(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) override;
    /// Beyond the page and below the last line lies no layout: it is greyed over whatever items reach there, except
    /// on the section lines, which their markers span.
    void paintOverItems(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) override;
    void redisplayFromLine(int line) override;
    Rect16 itemViewRect(ItemList& items) override;
    void storeItemRect(ItemList& items, const Rect16& rect) override;
    bool hitsItem(ItemList& items, Point16 point, int& distance) override;
    /// Across in thousandths of an inch; down in thousandths below the top of the section that holds the point.
    Point16 shownPosition(Point16 point) const override;
    Point16 shownSize(const Rect16& rect) const override;
    std::array<Rect16, 4> itemHandles(ItemList& items) override;
    void newItemMade(ItemList& items) override;
    void refreshOptionChecks() override;

private:
    /// Commands 11 and 12: editing ends, nothing stays selected, and the editor of the open code opens for the class.
    void openEditor(int openCode);
    /// Moves the items from a line on down by `lines` (up when negative); items that land past the last line go.
    void shiftLinesFrom(int line, int lines);
    void paintGrid(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) const;
    void paintSections(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) const;
    /// Dotted lines down the layout at every multiple of the page's width.
    void paintPageWidthGuide(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) const;
    /// Command 32: the guide shows or goes, and the class keeps the choice.
    void togglePageWidthGuide();

    layout::LineTable m_lines;
    std::array<bool, layout::LineTable::kLines> m_lineStartsSection{};
    bool m_newItemOption22 = false;
    bool m_tallSectionMarks = false;
    bool m_pageWidthGuide = true;
    int16_t m_pageWidth = 0;
};

/// Opens the view of the class, or brings the open one to the front; selects the item (-1 for none). 0, or 101
/// when the class is protected, which a message has said.
int16_t openReportLayout(Library& library, ClassNumber number, int item);

/// Makes open code 500 of the class operations open the report layout view.
void registerReportLayoutOpening();

}  // namespace pardo
