/*
 * Measures plain QPainter work: fonts are prepared once, then each round paints all fields over
 * the same image, so setup stays out of the repeated part.
 */
#include "platform/desktop/bench/DirectPainting.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace platform::desktop {

uint64_t paintDirectly(int width, int height, const std::vector<PaintedField>& fields,
                       const std::vector<FontRequest>& fonts, int rounds) {
    QImage image(width, height, QImage::Format_RGB32);
    std::vector<QFont> qtFonts;
    std::vector<int> ascents;
    for (const FontRequest& request : fonts) {
        QFont font(QString::fromStdString(Font::familyFor(request.face, request.fixedPitch)));
        font.setPixelSize(request.pixelHeight);
        font.setBold(request.bold);
        // Smoothing is off, so glyph pixels are either set or not.
        font.setStyleStrategy(QFont::NoAntialias);
        font.setHintingPreference(QFont::PreferFullHinting);
        qtFonts.push_back(font);
        ascents.push_back(QFontMetrics(font).ascent());
    }
    uint64_t sum = 0;
    for (int round = 0; round < rounds; ++round) {
        QPainter painter(&image);
        for (const PaintedField& field : fields) {
            const QRect rect(field.rect.left, field.rect.top, field.rect.width(), field.rect.height());
            painter.fillRect(rect, QColor::fromRgb(0xFF000000 | field.fill));
            painter.setPen(QColor::fromRgb(0xFF000000 | field.frame));
            painter.setBrush(Qt::NoBrush);
            // A one-pixel pen reaches one pixel past the right and bottom: a field 10 wide is
            // drawn as 9 so that its frame stays inside.
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
            painter.setFont(qtFonts[static_cast<std::size_t>(field.font)]);
            // Text starts two pixels in from the corner, with the ascent added because drawText
            // expects the baseline. The field's font must be a valid index.
            painter.drawText(
                QPoint(rect.left() + 2, rect.top() + 2 + ascents[static_cast<std::size_t>(field.font)]),
                QString(reinterpret_cast<const QChar*>(field.text.data()), static_cast<qsizetype>(field.text.size())));
        }
        painter.end();
        // One pixel from the middle is read after painting ends, which needs an image of at least
        // one pixel.
        sum += image.pixel(width / 2, height / 2);
    }
    return sum;
}

}  // namespace platform::desktop
