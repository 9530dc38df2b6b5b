/*
 * Measures and draws the menu bar and the pop-up menus from the records of the menu table, and
 * changes none of them. The two layout functions measure texts against a one-pixel scratch image,
 * so they need no window. paintBar calls layoutBar itself, while paintPopup takes a layout from
 * its caller and reads its lines by item index, so that layout must come from the same menu with
 * the same items. Measuring and drawing share one font and drop the "&" marks by the same rule,
 * which keeps the text inside the room reserved for it.
 */
#include "runtime/widgets/menus/MenuPainting.h"

#include <algorithm>

#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/WindowsText.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

namespace {

namespace pd = platform::desktop;

constexpr std::string_view kMenuFace = "MS Sans Serif";
constexpr int kMenuPoints = 8;

/// The menu font, for the context's life.
pd::Font menuFont(DeviceContext& context) {
    // Layout and painting both take their font from here; a different face or size in one of them
    // would make the measured widths wrong for the drawn text.
    FontSpec spec;
    setFontSpec(spec, kMenuFace, kMenuPoints, kVariableSwiss, 0, 0);
    return FontCache::instance().fontFor(spec, 0, context);
}

pd::Rgb colourOf(SystemColour colour) {
    return pixelOf(systemColourValue(colour));
}

pd::Rect rectOf(const ScreenRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

/// A text with "&" marks: the marks go, the character after the first is underlined when `cues`.
void drawMnemonicText(pd::Canvas& canvas, ScreenPoint at, std::string_view text, bool cues) {
    // The underline is an index into the text without its marks. "Save && E&xit" is shown as "Save
    // & Exit" with index 8, the "x": the doubled mark gives a plain ampersand and sets no
    // underline. An "&" at the very end has no character after it and is shown as it stands.
    std::string shown;
    int underline = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && underline < 0) underline = static_cast<int>(shown.size());
        }
        shown += text[i];
    }
    if (cues && underline >= 0) {
        canvas.textUnderlined({at.x, at.y}, toUtf16(shown), underline);
    } else {
        canvas.text({at.x, at.y}, toUtf16(shown));
    }
}

int textWidth(const pd::Font& font, std::string_view text) {
    // Drops the marks exactly as drawMnemonicText does, so "&File" is measured as the four letters
    // that are drawn. Change the two together.
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return font.textWidth(toUtf16(shown));
}

/// The part of an item text before its shortcut, and the shortcut.
std::pair<std::string_view, std::string_view> splitShortcut(std::string_view text) {
    // Only the first tab divides the text; without one the shortcut is empty, and layoutPopup then
    // reserves no column for it.
    const size_t tab = text.find('\t');
    if (tab == std::string_view::npos) return {text, {}};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

bool showsCues(bool keyboard) {
    return keyboard || !screenMetrics().hideKeyboardCues;
}

void drawCheckMark(pd::Canvas& canvas, const ScreenRect& line, pd::Rgb colour) {
    // A short stroke falls over two columns and a long one rises over five, each two pixels thick.
    // The mark covers 5 to 11 pixels from the line's left, inside the 20 of kTextIndent, so it
    // does not touch the text.
    const int x = line.left + 5, y = line.top + line.height() / 2;
    for (int i = 0; i < 2; ++i) {
        canvas.setPixel({x + i, y + i}, colour);
        canvas.setPixel({x + i, y + i - 1}, colour);
    }
    for (int i = 0; i < 5; ++i) {
        canvas.setPixel({x + 2 + i, y + 1 - i}, colour);
        canvas.setPixel({x + 2 + i, y - i}, colour);
    }
}

void drawArrow(pd::Canvas& canvas, const ScreenRect& line, pd::Rgb colour) {
    // The columns are 7, 5, 3 and 1 pixels high, which makes a triangle pointing right. It begins
    // 10 pixels from the right edge, inside the 16 that kArrowRoom keeps free of shortcuts.
    const int x = line.right - 10, y = line.top + line.height() / 2;
    constexpr int kHalf = 3;
    for (int i = 0; i <= kHalf; ++i)
        for (int j = -kHalf + i; j <= kHalf - i; ++j) canvas.setPixel({x + i, y + j}, colour);
}

}  // namespace

std::vector<BarTitle> layoutBar(const ScreenRect& bar) {
    // The font cache needs a context to supply a font; the image behind this one is only there for
    // measuring and is not drawn on.
    pd::Image scratch(1, 1);
    DeviceContext context(scratch, DeviceContext::Kind::Display);
    const pd::Font font = menuFont(context);
    std::vector<BarTitle> titles;
    int x = bar.left + 2;
    MenuTable& table = menuTable();
    for (uint16_t at = table.barHead(); at != 0; at = table.record(at)->nextInBar) {
        // A title whose text is 30 pixels wide takes 44, and the next title starts right where it
        // ends, with no gap between the two rectangles.
        const int width = textWidth(font, table.record(at)->title) + 2 * MenuMetrics::kTitlePadding;
        // The rectangle stops one pixel above the bar's bottom, so the highlight of an open title
        // leaves the shadow line of paintBar intact.
        titles.push_back({at, {x, bar.top + 1, x + width, bar.bottom - 1}});
        x += width;
    }
    return titles;
}

PopupLayout layoutPopup(const MenuRecord& menu) {
    pd::Image scratch(1, 1);
    DeviceContext context(scratch, DeviceContext::Kind::Display);
    const pd::Font font = menuFont(context);
    // Texts and shortcuts are measured as two columns, each as wide as its widest entry, so that
    // the shortcuts of all items line up.
    int textPart = 0, shortcutPart = 0;
    for (const MenuItem& item : menu.items) {
        const auto [text, shortcut] = splitShortcut(item.text);
        textPart = std::max(textPart, textWidth(font, text));
        if (!shortcut.empty()) shortcutPart = std::max(shortcutPart, font.textWidth(toUtf16(shortcut)));
    }
    PopupLayout layout;
    // With a widest text of 60 and a widest shortcut of 30 the width is 4 + 20 + 60 + 24 + 30 + 16
    // = 154; without shortcuts the gap goes too, and it is 100.
    layout.width = 2 * MenuMetrics::kBorder + MenuMetrics::kTextIndent + textPart +
                   (shortcutPart ? MenuMetrics::kShortcutGap + shortcutPart : 0) + MenuMetrics::kArrowRoom;
    int y = MenuMetrics::kBorder;
    for (const MenuItem& item : menu.items) {
        const int height = item.separator ? MenuMetrics::kSeparatorHeight : MenuMetrics::kItemHeight;
        // Separators get a line as well, which keeps the line index equal to the item index that
        // paintPopup relies on.
        layout.lines.push_back({MenuMetrics::kBorder, y, layout.width - MenuMetrics::kBorder, y + height});
        y += height;
    }
    // One item and one separator give 2 + 18 + 8 + 2 + 1 = 31.
    layout.height = y + MenuMetrics::kBorder + 1;
    return layout;
}

void paintBar(Image& image, const ScreenRect& bar, uint16_t open, bool keyboard) {
    DeviceContext context(image, DeviceContext::Kind::Display);
    pd::Canvas& canvas = context.canvas();
    canvas.clearClip();
    canvas.fillRect(rectOf(bar), pd::Brush::solid(colourOf(SystemColour::Menu)));
    canvas.fillRect(rectOf({bar.left, bar.bottom - 1, bar.right, bar.bottom}),
                    pd::Brush::solid(colourOf(SystemColour::ButtonShadow)));
    canvas.setFont(menuFont(context));
    // Letters are drawn without a background of their own, so the highlight filled beneath them
    // stays visible.
    canvas.setOpaqueBackground(false);
    const int textTop = bar.top + (bar.height() - canvas.font().metrics().height) / 2;
    for (const BarTitle& title : layoutBar(bar)) {
        const MenuRecord& menu = *menuTable().record(title.menu);
        const bool highlighted = title.menu == open;
        if (highlighted) canvas.fillRect(rectOf(title.rect), pd::Brush::solid(colourOf(SystemColour::Highlight)));
        // Grey wins over the highlight colour: an open title that is greyed or disabled keeps its
        // highlighted background but has grey text.
        const SystemColour text = menu.barState != BarState::Enabled ? SystemColour::GreyText
                                  : highlighted                      ? SystemColour::HighlightText
                                                                     : SystemColour::MenuText;
        canvas.setTextColour(colourOf(text));
        drawMnemonicText(canvas, {title.rect.left + MenuMetrics::kTitlePadding, textTop}, menu.title,
                         showsCues(keyboard));
    }
}

void paintPopup(Image& image, const MenuRecord& menu, const PopupLayout& layout, int highlighted, bool keyboard) {
    DeviceContext context(image, DeviceContext::Kind::Display);
    pd::Canvas& canvas = context.canvas();
    canvas.clearClip();
    const ScreenRect all{0, 0, layout.width, layout.height};
    canvas.fillRect(rectOf(all), pd::Brush::solid(colourOf(SystemColour::Menu)));
    canvas.setPen(pd::Pen{.colour = colourOf(SystemColour::ButtonShadow)});
    canvas.setBrush(pd::Brush::hollow());
    canvas.rectangle(rectOf(all));
    canvas.setFont(menuFont(context));
    canvas.setOpaqueBackground(false);
    // Read after setFont, since it is the menu font's height that centres the text in each line.
    const int fontHeight = canvas.font().metrics().height;
    for (size_t at = 0; at < menu.items.size(); ++at) {
        const MenuItem& item = menu.items[at];
        const ScreenRect& line = layout.lines[at];
        if (item.separator) {
            // A dark row above a light one, at the middle of the line, gives the separator an
            // engraved look.
            const int y = line.top + line.height() / 2;
            canvas.fillRect(rectOf({line.left + 1, y, line.right - 1, y + 1}),
                            pd::Brush::solid(colourOf(SystemColour::ButtonShadow)));
            canvas.fillRect(rectOf({line.left + 1, y + 1, line.right - 1, y + 2}),
                            pd::Brush::solid(colourOf(SystemColour::ButtonHighlight)));
            continue;
        }
        const bool lit = static_cast<int>(at) == highlighted;
        if (lit) canvas.fillRect(rectOf(line), pd::Brush::solid(colourOf(SystemColour::Highlight)));
        // Whether an item is enabled is asked at the time of painting, so an item that needs a
        // record turns grey without a new layout. The check mark and the arrow take this colour
        // too.
        const pd::Rgb colour = colourOf(!isItemEnabledNow(item) ? SystemColour::GreyText
                                        : lit                   ? SystemColour::HighlightText
                                                                : SystemColour::MenuText);
        canvas.setTextColour(colour);
        const int textTop = line.top + (line.height() - fontHeight) / 2;
        const auto [text, shortcut] = splitShortcut(item.text);
        drawMnemonicText(canvas, {line.left + MenuMetrics::kTextIndent, textTop}, text, showsCues(keyboard));
        if (!shortcut.empty()) {
            const int width = canvas.font().textWidth(toUtf16(shortcut));
            // Shortcuts are aligned to the right, ending where the room for the arrow begins.
            canvas.text({line.right - MenuMetrics::kArrowRoom - width, textTop}, toUtf16(shortcut));
        }
        if (item.checked) drawCheckMark(canvas, line, colour);
        if (item.submenu != 0) drawArrow(canvas, line, colour);
    }
}

}  // namespace pardo
