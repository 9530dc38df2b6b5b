#pragma once

#include "runtime/design/layout/LayoutView.h"

namespace pardo {

/// The layout view of a window class (open code 400): the window's fields and background objects at their pixel
/// places over the designed window's frame and the grid, with the commands of the window view.
class WindowLayoutView final : public LayoutView {
public:
    static constexpr int32_t kOpenCode = 400;
    static constexpr int32_t kWindowId = 400;
    /// Menu commands of the view are this base plus the design command.
    static constexpr int32_t kCommandBase = 2400;

    WindowLayoutView(Library& library, ClassNumber number);
    ~WindowLayoutView() override;

    /// The open view of the class, or null.
    static WindowLayoutView* findFor(const Library& library, ClassNumber number);
    friend int16_t openWindowLayout(Library& library, ClassNumber number, int item);

    /// Reads the grid settings from the class; the region editors follow its grids afresh.
    void loadSettings() override;
    /// Notice 31: the running application changed the class's grids; 39: the class's bars changed.
    void notify(int32_t code, int32_t a, int32_t b) override;
    /// Writes the grid settings into the class; with `write` the library writes the class.
    void storeSettings(bool write) override;
    /// A design command c (c + 2400 from the menus is taken as c).
    void runCommand(int32_t command) override;
    DesignPropertiesWindow* makePropertiesWindow() override;

    /// Real-frame mode: the view's window is the designed window, at its place and size; the designed window's frame
    /// and size box show only while the view's window is maximised.
    bool sizeBoxNeedsZoom() const { return m_sizeBoxNeedsZoom; }
    /// In real-frame mode the view's window gives the class its bounds: its client area in the main window's, the
    /// top counted from the top of the work area. A maximised window gives the bounds it had before, once; restored,
    /// it takes the class's bounds, which the size box may have changed meanwhile.
    void storeBounds();
    /// The size of the window changed: the class takes the bounds.
    void resize(int width, int height) override;
    /// In real-frame mode the designed window's own bars stand along the view's edges as its window will have them:
    /// a menu bar, the class's toolbar band and a status line, samples that take no input. Outside it, none.
    void attachWindowPartSamples();
    /// Real-frame mode: the scroll bars of the designed window; otherwise both.
    ScrollBarChoice scrollBarsWanted() override;
    bool showsItemTexts() const override { return !m_repaintAfterDelete; }
    /// The items show their numbers (command 13), which a deletion changes.
    bool repaintAfterDelete() const override { return m_repaintAfterDelete; }
    /// The items show their numbers rather than their texts (command 13).
    void showItemNumbers();

    /// Command 2499 sets the scroll range to its two values; every other goes to runCommand().
    void doCommand(int32_t command, int32_t first, int32_t second) override;

protected:
    void itemsReach(Point16 reach) override;
    void paintSurface(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) override;
    /// The designed window's frame and size box lie over the items.
    void paintOverItems(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& /*clip*/) override {
        paintClassFrame(drawing, origin);
    }
    std::optional<layout::ClassFrame> designedFrame() override;
    void refreshOptionChecks() override;

private:
    void paintGrid(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) const;
    void paintClassFrame(NativeDrawing& drawing, ScreenPoint origin);
    /// The designed window takes its stored place again, too.
    void revert() override;
    /// The view's colour values become the designed window's (command 19).
    void takeWindowColours();
    /// The method editor of the class, at the method of the selected field.
    void openMethods();
    /// Where the view's window goes: the class's bounds in real-frame mode, else a place of its own.
    ScreenRect windowPlace();
    /// The window's bars and scroll bars as the mode and the class have them.
    void showWindowParts();
    /// What the bars and the scroll bars of the window take of its client area, across and down.
    ScreenPoint windowPartsRoom();
    void placeWindow();
    /// The class's bounds from the view's client area, in the main window's client coordinates, less the rulers and
    /// the window's bars; the floating items follow a change of size.
    void storeClientBounds(const ScreenRect& client);

    bool m_sizeBoxNeedsZoom = true;
    bool m_repaintAfterDelete = false;
    /// The window is maximised and the class has kept the bounds that it had before.
    bool m_zoomedBoundsKept = false;
};

/// The application's design command (49): the window layout view of the first open window instance's class. 0, or
/// 1 when no window instance is open.
int16_t designCurrentWindow();

/// Opens the view of the class, or brings the open one to the front; selects the item (-1 for none). 0, or 101
/// when the class is protected, which a message has said.
int16_t openWindowLayout(Library& library, ClassNumber number, int item);

/// Makes open code 400 of the class operations open the window layout view.
void registerWindowLayoutOpening();

}  // namespace pardo
