#include "runtime/desktop/drawing/CaptionText.h"

#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/WindowsText.h"

namespace pardo {
namespace {

constexpr int kCaptionPoints = 8;
constexpr int kToolCaptionPoints = 7;
constexpr int kTitleInset = 2;

}  // namespace

void CaptionText::drawCaptionText(Image& image, const ScreenRect& area, std::string_view title, uint32_t colour,
                                  bool toolCaption) {
    if (title.empty() || area.isEmpty()) return;
    FontSpec spec;
    setFontSpec(spec, toolCaption ? "Small Fonts" : "MS Sans Serif", toolCaption ? kToolCaptionPoints : kCaptionPoints,
                kVariableSwiss, 0, 0);
    DeviceContext context(image, DeviceContext::Kind::Display);
    platform::desktop::Canvas& canvas = context.canvas();
    const platform::desktop::Font font = FontCache::instance().fontFor(spec, kBold, context);
    canvas.setClip(platform::desktop::Region({area.left, area.top, area.right, area.bottom}));
    canvas.setFont(font);
    canvas.setTextColour(colour);
    const int top = area.top + (area.height() - font.metrics().height) / 2;
    canvas.text({area.left + kTitleInset, top}, toUtf16(title));
}

void installCaptionText(WindowManager& manager) {
    static CaptionText painter;
    manager.setCaptionTextPainter(&painter);
}

}  // namespace pardo
