/*
 * Gives scrolling tests a window with one field of numbered lines, so that the text on screen
 * tells how far the field is scrolled. LinesWindow builds the object tree, opens a native window
 * on it and adds the scroll bars last. The field then paints from the position in each pane's
 * view, counted in lines downwards and in pixels across.
 */
#pragma once

#include <memory>
#include <string>

#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/scrolling/ObjectScrollBars.h"

namespace pardo::scrolling {

/// A field of numbered text lines, one row a line, with a vertical scroll bar (and a horizontal one when asked).
class LinesField : public ScreenObject {
public:
    LinesField(const ScreenRect& rect, int32_t lines, ObjectScrollBars::Directions bars)
        : ScreenObject(kKind, 0, nullptr, rect), m_bars(bars) {
        setFrame(true);
        setBackground(kWhiteColour, 0);
        setScrollSteps(1, kLineHeight, 1, 1);
        // Without a horizontal bar the column range is 0; with one it is kColumns, whatever the
        // width of the text.
        setScrollRange(0, 0, bars.horizontal ? kColumns : 0, lines);
    }
    ScreenRect contentRectOf(const ScreenRect& rect) const override {
        // Takes the room of the bars off the base class's content, so the content lies beside
        // them.
        return ObjectScrollBars::contentBeside(ScreenObject::contentRectOf(rect), m_bars);
    }
    bool canEnter() const override { return true; }
    void paintPane(const PaneView& view, const ScreenRect& clip) override {
        NativeDrawing* record = drawing();
        if (!record) return;
        DrawingPass pass(*record, clip);
        record->fillRect(rect16(clip), kWhiteColour, kWhiteColour, 0, 0);
        const ScreenRect pane = view.path.own->rect.translated(view.offset);
        // Only rows touched by the clip are drawn, and the end is rounded up to keep a row cut by
        // its lower edge. With the pane's top at 11 and a clip from 40 to 60, first is 2 and last
        // is 4, so rows 2 and 3 are drawn.
        const int first = (clip.top - pane.top) / kLineHeight;
        const int last = (clip.bottom - pane.top + kLineHeight - 1) / kLineHeight;
        for (int line = first; line < last; ++line) {
            const int y = pane.top + line * kLineHeight;
            record->drawText(pane.left + 2 - view.position.x, y, lineText(view.position.y + line), attributes().font, 0,
                             kBlackColour);
        }
    }
    /// Lines as wide as the pane, as in a listing, or only their numbers.
    std::string lineText(int32_t line) const {
        std::string text = "Line " + std::to_string(line + 1);
        if (m_wide) text += ": the quick brown fox jumps over the lazy dog";
        return text;
    }
    // Sets the flag and asks for no repaint; the new text appears when the lines are next painted.
    void setWideLines(bool on) { m_wide = on; }
    void addBars() { setScrollBars(std::make_unique<ObjectScrollBars>(*this, m_bars)); }
    // Call this only after addBars, since it dereferences the bars and casts them unchecked.
    ObjectScrollBars& bars() const { return static_cast<ObjectScrollBars&>(*scrollBars()); }

    static constexpr int32_t kKind = 1100;
    static constexpr int kLineHeight = 14;
    static constexpr int32_t kColumns = 2000;

private:
    ObjectScrollBars::Directions m_bars;
    bool m_wide = false;
};

/// A window instance that shows one lines field.
struct LinesWindow {
    /// The field's pane shows `paneLines` whole lines.
    LinesWindow(int32_t lines, ObjectScrollBars::Directions bars, int paneLines = kPaneLines) {
        initDefaultFonts(false);
        auto root = std::make_unique<WindowObject>(0, kRootKind);
        // The bare pointer is taken now because ownership of the root moves into openNativeWindow
        // below.
        window = root.get();
        window->setBackground(0xE0E0E0, 0);
        field = &static_cast<LinesField&>(window->insertChild(std::make_unique<LinesField>(
            ScreenRect{10, 10, 330, 10 + paneLines * LinesField::kLineHeight + 2}, lines, bars)));
        // With 21 lines this is 10 + 294 + 2 = 306, and the window's frame then ends at 20 + 306 +
        // 70 = 396. Keep it in step with the field's rectangle above.
        const int fieldBottom = 10 + paneLines * LinesField::kLineHeight + 2;
        const ScreenRect frame{20, 20, 420, 20 + fieldBottom + kFrameBelowField};
        native = &openNativeWindow(std::move(root), frame, kDocumentType, true);
        native->setOwnerObject(window, false);
        native->setCurrentField(field);
        native->bringToFront(true);
        window->open();
        field->addBars();
    }

    WindowId handle() const { return native->handle(); }
    ScreenPoint inMain(ScreenPoint client) const { return native->toMainClient(client); }

    static constexpr int32_t kRootKind = 1102;
    static constexpr int kPaneLines = 21;
    /// Room for the caption and a margin under the field.
    static constexpr int kFrameBelowField = 70;
    static constexpr uint16_t kDocumentType = static_cast<uint16_t>(WindowKind::Document);

    // None of these pointers owns its object, and the struct has no destructor that closes the
    // window.
    WindowObject* window = nullptr;
    LinesField* field = nullptr;
    NativeWindow* native = nullptr;
};

}  // namespace pardo::scrolling
