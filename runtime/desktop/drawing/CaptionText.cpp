#include "runtime/desktop/drawing/CaptionText.h"

#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/WindowsText.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr int kCaptionPoints = 8;
constexpr int kToolCaptionPoints = 7;
constexpr int kTitleInset = 2;
/// The face of the old look's own caption of tool windows.
constexpr TextId kCustomCaptionFace{480};

}  // namespace

void CaptionText::drawCaptionText(Image& image, const ScreenRect& area, std::string_view title, uint32_t colour,
                                  CaptionStyle style) {
    if (title.empty() || area.isEmpty()) return;
    const bool custom = style == CaptionStyle::Custom;
    FontSpec spec;
    if (custom)
        setFontSpec(spec, resourceText(kCustomCaptionFace), kToolCaptionPoints, kVariableSwiss, 0, 0);
    else if (style == CaptionStyle::Tool)
        setFontSpec(spec, "Small Fonts", kToolCaptionPoints, kVariableSwiss, 0, 0);
    else
        setFontSpec(spec, "MS Sans Serif", kCaptionPoints, kVariableSwiss, 0, 0);
    DeviceContext context(image, DeviceContext::Kind::Display);
    platform::desktop::Canvas& canvas = context.canvas();
    const platform::desktop::Font font = FontCache::instance().fontFor(spec, custom ? 0 : kBold, context);
    canvas.setClip(platform::desktop::Region({area.left, area.top, area.right, area.bottom}));
    canvas.setFont(font);
    canvas.setTextColour(colour);
    const std::u16string text = toUtf16(title);
    const int top = area.top + (area.height() - font.metrics().height) / 2;
    const int left = custom ? area.left + (area.width() - font.textWidth(text)) / 2 : area.left + kTitleInset;
    canvas.text({left, top}, text);
}

void installCaptionText(WindowManager& manager) {
    static CaptionText painter;
    manager.setCaptionTextPainter(&painter);
}

}  // namespace pardo
