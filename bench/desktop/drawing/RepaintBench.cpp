// Repainting a 1000 x 700 window of 400 fields (a fill, a frame and a text in one of three fonts) through the
// runtime's drawing passes, font cache and composition, against the same calls made straight on one image of the
// raster engine. Prints the seconds of each and their ratio.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/Display.h"
#include "platform/desktop/bench/DirectPainting.h"
#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/WindowSurface.h"

namespace bench {
namespace {

using pardo::ColourValue;
using pardo::FontSpec;
using pardo::NativeDrawing;
using pardo::Rect16;
using platform::desktop::PaintedField;

// The grid divides evenly: a field is 1000 / 20 = 50 wide and 700 / 20 = 35 high, so 400 fields
// cover the window with no strip left over. Other sizes must divide as well, since the integer
// division drops any remainder.
constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kColumns = 20;
constexpr int kRows = 20;
constexpr int kTextInset = 2;
constexpr int kRepaints = 100;
/// The two take turns, so that a change in the machine's load meets both.
constexpr int kTurns = 5;

struct Font {
    const char* face;
    int points;
    uint8_t pitch;
    uint8_t style;
};
// PaintedField::font is an index into this table, and layout() picks it with a literal % 3, so a
// font added or removed here needs that number changed too.
constexpr Font kFonts[] = {{"MS Sans Serif", 8, pardo::kVariableSwiss, 0},
                           {"MS Sans Serif", 10, pardo::kVariableSwiss, pardo::kBold},
                           {"Courier", 10, pardo::kFixedModern, 0}};

// Fields come row by row, and the index in the vector is also the number in the text. Row 1,
// column 1 gives field 21: the rectangle {50, 35, 100, 70}, the fill 0xE0E0E4, the text "F21" and
// font 2. Both sides paint from this one list.
std::vector<PaintedField> layout() {
    std::vector<PaintedField> fields;
    const int width = kWidth / kColumns;
    const int height = kHeight / kRows;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            PaintedField field;
            field.rect = {column * width, row * height, (column + 1) * width, (row + 1) * height};
            field.fill = static_cast<uint32_t>(0xE0E0E0 + row * 3 + column);
            field.frame = 0x000080;
            const std::string text = fmt::format("F{}", row * kColumns + column);
            field.text.assign(text.begin(), text.end());
            field.font = (row + column) % 3;
            fields.push_back(field);
        }
    return fields;
}

// Splits 0xRRGGBB into its three parts: 0x000080 becomes 0, 0, 128. Red is shifted but not masked,
// so the top byte of the pixel has to be zero.
ColourValue colourOf(uint32_t pixel) {
    return pardo::rgbColour(static_cast<int>(pixel >> 16), static_cast<int>((pixel >> 8) & 0xFF),
                            static_cast<int>(pixel & 0xFF));
}

/// The runtime's road: a window with a drawing record per field, painted in one pass, then composed.
class RuntimeWindow {
public:
    // The layout is kept by reference, so it must outlive this object; main() declares it first.
    // The window has to exist before the surface, and the surface before the drawings that are
    // pointed at it.
    explicit RuntimeWindow(const std::vector<PaintedField>& layout) : m_layout(layout) {
        m_manager.reset(kWidth, kHeight);
        m_window = m_manager.create(pardo::WindowStyle{}, pardo::ScreenRect{0, 0, kWidth, kHeight});
        m_manager.show(m_window, true);
        m_surface = std::make_unique<pardo::WindowSurface>(m_manager, m_window);
        m_drawing.setSurface(m_surface.get());
        for (const Font& font : kFonts) {
            FontSpec spec;
            // The style does not go into the spec. It stays in kFonts and is passed beside the
            // spec, under the same index, when text is drawn or a font is looked up.
            pardo::setFontSpec(spec, font.face, font.points, font.pitch, 0, 0);
            m_fonts.push_back(spec);
        }
        for (std::size_t i = 0; i < layout.size(); ++i) {
            auto field = std::make_unique<NativeDrawing>();
            field->setSurface(m_surface.get());
            // All fields share the window's one surface and have the window's drawing as their
            // owner.
            field->setOwnerView(&m_drawing);
            m_fields.push_back(std::move(field));
            const std::u16string& wide = layout[i].text;
            // Narrowing character by character loses nothing here, because the texts are "F" and
            // digits. It is done once, outside the timed repaints.
            m_texts.emplace_back(wide.begin(), wide.end());
        }
    }

    // Each round opens the window's pass, paints the 400 fields inside it, closes it and has the
    // manager update the screen. The middle pixel is returned so that the caller holds a value
    // that depends on the painting.
    uint64_t repaint(int rounds) {
        pardo::PenSpec pen;
        pen.setWidth(1);
        for (int round = 0; round < rounds; ++round) {
            m_drawing.beginDraw(Rect16::of(0, 0, kWidth, kHeight));
            for (std::size_t i = 0; i < m_layout.size(); ++i) paintField(*m_fields[i], m_layout[i], m_texts[i], pen);
            m_drawing.endDraw();
            m_manager.updateScreen();
        }
        return m_manager.mainImage().pixel(kWidth / 2, kHeight / 2);
    }

    // Resolves the three fonts through the runtime's own cache, so that the direct painting is
    // given the same requests. The 1 x 1 image serves only to make a display context. The results
    // keep the order of kFonts, which PaintedField::font relies on.
    std::vector<platform::desktop::FontRequest> fontRequests() const {
        std::vector<platform::desktop::FontRequest> requests;
        platform::desktop::Image sample(1, 1);
        pardo::DeviceContext screen(sample, pardo::DeviceContext::Kind::Display);
        for (std::size_t i = 0; i < m_fonts.size(); ++i)
            requests.push_back(pardo::FontCache::instance().fontFor(m_fonts[i], kFonts[i].style, screen).request());
        return requests;
    }

private:
    void paintField(NativeDrawing& field, const PaintedField& spec, const std::string& text,
                    const pardo::PenSpec& pen) {
        const Rect16 rect = Rect16::of(spec.rect.left, spec.rect.top, spec.rect.right, spec.rect.bottom);
        field.beginDraw(rect);
        const ColourValue fill = colourOf(spec.fill);
        // The fill comes first, as it covers the whole rectangle and would hide a frame or text
        // drawn earlier.
        field.fillRect(rect, fill, fill, 0, 0);
        field.drawRectangle(rect, colourOf(spec.frame), pen, 0);
        const auto font = static_cast<std::size_t>(spec.font);
        field.drawText(rect.left + kTextInset, rect.top + kTextInset, text, m_fonts[font], kFonts[font].style,
                       pardo::kBlackColour);
        field.endDraw();
    }

    // Members are destroyed from the last to the first: the field drawings go before the window's
    // drawing, that before the surface, and the surface before the manager it was made from.
    const std::vector<PaintedField>& m_layout;
    pardo::WindowManager m_manager;
    pardo::WindowId m_window = 0;
    std::unique_ptr<pardo::WindowSurface> m_surface;
    NativeDrawing m_drawing;
    std::vector<std::unique_ptr<NativeDrawing>> m_fields;
    std::vector<std::string> m_texts;
    std::vector<FontSpec> m_fonts;
};

template <class Work>
double seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace
}  // namespace bench

int main() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!platform::desktop::Display::open("repaint-bench", "offscreen")) return 1;
    const auto fields = bench::layout();
    bench::RuntimeWindow window(fields);
    const auto fonts = window.fontRequests();
    // One untimed repaint on each side keeps first-use work, such as filling the font cache, out
    // of the measured turns.
    uint64_t sink =
        window.repaint(1) + platform::desktop::paintDirectly(bench::kWidth, bench::kHeight, fields, fonts, 1);
    double runtime = 0;
    double direct = 0;
    for (int turn = 0; turn < bench::kTurns; ++turn) {
        // Times are summed over the turns, not reduced to the best one: 5 turns of 100 make 500
        // repaints a side.
        runtime += bench::seconds([&] { sink += window.repaint(bench::kRepaints); });
        direct += bench::seconds([&] {
            sink += platform::desktop::paintDirectly(bench::kWidth, bench::kHeight, fields, fonts, bench::kRepaints);
        });
    }
    const int repaints = bench::kTurns * bench::kRepaints;
    fmt::print(
        "repaint of {} fields, {} times: runtime {:.3f} s, straight on the raster {:.3f} s, ratio {:.2f} "
        "(at most 1.3)\n",
        fields.size(), repaints, runtime, direct, runtime / direct);
    // Keeps the pixels gathered in sink in use, so that the painting cannot be dropped as having
    // no effect.
    benchmark::DoNotOptimize(sink);
    return 0;
}
