/*
 * Measures font heights and text widths through the shared font cache, on one printer-type device
 * context that all calls share and that is rebuilt whenever the resolution asked for changes.
 */
#include "runtime/output/printer/TextMeasuring.h"

#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/WindowsText.h"

namespace pardo {

DeviceContext& TextMeasuring::context(int pixelsPerInch) {
    if (!m_context || m_context->pixelsPerInch() != pixelsPerInch) {
        // The old context goes first: make_unique runs before the assignment, so without this two
        // contexts would exist on m_image at once.
        m_context.reset();
        m_context = std::make_unique<DeviceContext>(m_image, DeviceContext::Kind::Printer, pixelsPerInch);
    }
    return *m_context;
}

int32_t TextMeasuring::fontHeight(const FontSpec& font, int pixelsPerInch) {
    DeviceContext& measuring = context(pixelsPerInch);
    int32_t height = FontCache::instance().fontFor(font, kAllStyles, measuring).metrics().height;
    if (font.extraLeading != 0) height += FontCache::pixelHeight(font.extraLeading, measuring.pixelsPerInch());
    return height;
}

int32_t TextMeasuring::textWidth(std::string_view text, const FontSpec& font, uint8_t style, int pixelsPerInch) {
    return FontCache::instance().fontFor(font, style, context(pixelsPerInch)).textWidth(toUtf16(text));
}

}  // namespace pardo
