#include "platform/desktop/Font.h"

#include "platform/desktop/QtAccess.h"

#include <strings.h>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>
#include <array>

namespace platform::desktop {
namespace {

constexpr const char* kSans = "Liberation Sans";
constexpr const char* kMono = "Liberation Mono";

struct Substitute {
    const char* face;
    const char* family;
};
constexpr std::array kSubstitutes{
    Substitute{"Helv", kSans},        Substitute{"MS Sans Serif", kSans}, Substitute{"System", kSans},
    Substitute{"Small Fonts", kSans}, Substitute{"Courier", kMono},       Substitute{"System Fixed", kMono},
};

bool sameName(std::string_view a, const char* b) {
    return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

}  // namespace

struct Font::Data {
    FontRequest request;
    QFont font;
    QFontMetrics qtMetrics;
    FontMetrics metrics;

    explicit Data(const FontRequest& asked) : request(asked), font(makeFont(asked)), qtMetrics(font) {
        metrics.ascent = qtMetrics.ascent();
        metrics.descent = qtMetrics.descent();
        metrics.height = metrics.ascent + metrics.descent;
        metrics.internalLeading = std::max(0, metrics.height - asked.pixelHeight);
        metrics.averageCharWidth = qtMetrics.averageCharWidth();
    }

    static QFont makeFont(const FontRequest& asked) {
        QFont font(QString::fromStdString(Font::familyFor(asked.face, asked.fixedPitch)));
        font.setPixelSize(std::max(1, asked.pixelHeight));
        font.setBold(asked.bold);
        font.setItalic(asked.italic);
        font.setUnderline(asked.underline);
        font.setFixedPitch(asked.fixedPitch);
        font.setStyleHint(asked.fixedPitch ? QFont::TypeWriter : QFont::SansSerif,
                          QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
        font.setKerning(false);
        // Full hinting keeps the advances whole pixels, so that unsmoothed text is evenly spaced.
        font.setHintingPreference(QFont::PreferFullHinting);
        return font;
    }
};

const QFont& FontAccess::qt(const Font& font) {
    return font.m_data->font;
}
const QFontMetrics& FontAccess::metrics(const Font& font) {
    return font.m_data->qtMetrics;
}

Font::Font() = default;
Font::Font(const FontRequest& request) : m_data(std::make_shared<const Data>(request)) {}
Font::Font(const Font&) = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(const Font&) = default;
Font& Font::operator=(Font&&) noexcept = default;
Font::~Font() = default;

const FontRequest& Font::request() const {
    static const FontRequest kNone;
    return m_data ? m_data->request : kNone;
}

std::string Font::family() const {
    return m_data ? m_data->font.family().toStdString() : std::string();
}

const FontMetrics& Font::metrics() const {
    static const FontMetrics kNone;
    return m_data ? m_data->metrics : kNone;
}

int Font::textWidth(std::u16string_view text) const {
    if (!m_data || text.empty()) return 0;
    return m_data->qtMetrics.horizontalAdvance(
        QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
}

std::string Font::familyFor(std::string_view face, bool fixedPitch) {
    if (fixedPitch && sameName(face, "System")) return kMono;
    for (const Substitute& substitute : kSubstitutes)
        if (sameName(face, substitute.face)) return substitute.family;
    if (face.empty()) return fixedPitch ? kMono : kSans;
    return std::string(face);
}

std::vector<FontFamily> Font::families() {
    std::vector<FontFamily> found;
    if (!QGuiApplication::instance()) return found;
    for (const QString& family : QFontDatabase::families())
        found.push_back({family.toStdString(), QFontDatabase::isFixedPitch(family)});
    return found;
}

}  // namespace platform::desktop
