#pragma once

// The Qt objects behind the desktop's classes, for the sources of this folder only.

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRegion>

#include "platform/desktop/Canvas.h"
#include "platform/desktop/Font.h"
#include "platform/desktop/Image.h"
#include "platform/desktop/Region.h"

namespace platform::desktop {

struct RegionAccess {
    static QRegion& qt(Region& region) { return *std::launder(reinterpret_cast<QRegion*>(region.m_storage)); }
    static const QRegion& qt(const Region& region) {
        return *std::launder(reinterpret_cast<const QRegion*>(region.m_storage));
    }
    static Region from(const QRegion& qtRegion) {
        Region region;
        qt(region) = qtRegion;
        return region;
    }
};

struct Image::Data {
    QImage image;
};

struct ImageAccess {
    static QImage& qt(Image& image) { return image.m_data->image; }
    static const QImage& qt(const Image& image) { return image.m_data->image; }
};

struct FontAccess {
    static const QFont& qt(const Font& font);
    static const QFontMetrics& metrics(const Font& font);
};

inline QRect toQt(const Rect& rect) {
    return QRect(rect.left, rect.top, rect.width(), rect.height());
}
inline Rect fromQt(const QRect& rect) {
    return rect.isEmpty() ? Rect{}
                          : Rect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

constexpr uint32_t kOpaque = 0xFF000000;

/// The Qt brush that fills as the brush does, its pattern's pixels one pixel each.
QBrush qtBrush(const Brush& brush);

}  // namespace platform::desktop
