#include "platform/desktop/Font.h"

#include "platform/desktop/QtAccess.h"

#include <dlfcn.h>
#include <strings.h>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>
#include <array>
#include <memory>
#include <string>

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

/// Drawn in one colour at up to 13 pixels (10 points), the sans-serif substitute's own hints round each advance down
/// to whole pixels while its characters keep their unfitted breadth, so that neighbours share a column ("00", "oo").
/// At those sizes the font library's own hinter fits each character and its advance to the pixels together:
/// neighbours keep a clear column, heights and the average character width stay as they are, and some texts grow by
/// a pixel or two. Larger sizes, where the face's own hints keep neighbours apart, keep its widths. Qt offers no
/// setting for that hinter, so the rule goes to the font configuration that Qt's font database has loaded; where
/// none is loaded, nothing changes.
constexpr int kLargestFittedPixels = 13;
constexpr const char* kFontConfigLibrary = "libfontconfig.so.1";
constexpr int kComplainOfErrors = 1;

std::string fitToPixelsRule(std::string_view family) {
    return std::string(R"(<fontconfig><match target="font"><test name="family"><string>)")
        .append(family)
        .append(R"(</string></test><test name="pixelsize" compare="less_eq"><double>)")
        .append(std::to_string(kLargestFittedPixels))
        .append(R"(</double></test><edit name="autohint" mode="assign"><bool>true</bool></edit></match></fontconfig>)");
}

struct LibraryCloser {
    void operator()(void* library) const { dlclose(library); }
};

void fitToPixelsByTheFontLibrary(std::string_view family) {
    const std::unique_ptr<void, LibraryCloser> library(dlopen(kFontConfigLibrary, RTLD_LAZY | RTLD_NOLOAD));
    if (!library) return;
    using CurrentConfig = void* (*)();
    using LoadFromMemory = int (*)(void* config, const unsigned char* text, int complain);
    auto current = reinterpret_cast<CurrentConfig>(dlsym(library.get(), "FcConfigGetCurrent"));
    auto load = reinterpret_cast<LoadFromMemory>(dlsym(library.get(), "FcConfigParseAndLoadFromMemory"));
    void* config = current != nullptr ? current() : nullptr;
    if (config == nullptr || load == nullptr) return;
    const std::string rule = fitToPixelsRule(family);
    load(config, reinterpret_cast<const unsigned char*>(rule.c_str()), kComplainOfErrors);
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
        [[maybe_unused]] static const bool fitted = (fitToPixelsByTheFontLibrary(kSans), true);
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
