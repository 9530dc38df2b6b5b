#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/desktop/Image.h"
#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/drawing/FontSpec.h"

namespace pardo {

/// Measures texts as a device of a given resolution draws them, on a context of its own that follows the
/// resolution asked last.
class TextMeasuring {
public:
    /// The line height of the font, with its extra leading.
    int32_t fontHeight(const FontSpec& font, int pixelsPerInch);
    int32_t textWidth(std::string_view text, const FontSpec& font, uint8_t style, int pixelsPerInch);
    DeviceContext& context(int pixelsPerInch);

private:
    platform::desktop::Image m_image{1, 1};
    std::unique_ptr<DeviceContext> m_context;
};

}  // namespace pardo
