/*
 * Covers font records, the table of default fonts and the cache that turns a record, a style byte
 * and a device context into a platform font. The cache is a single shared instance, so the fixture
 * empties it and sets its limit again before each of its tests. How long an entry lasts depends on
 * that limit and on the context that asked: display fonts stay up to the limit, printer fonts go
 * when their context is released, and a limit of 0 ties display fonts to their contexts too.
 */
#include <gtest/gtest.h>

#include "DrawingTesting.h"
#include "runtime/desktop/drawing/FontCache.h"
#include "runtime/desktop/drawing/FontSpec.h"

namespace pardo {
namespace {

FontSpec spec(std::string_view face, int size, int pitch = kVariableSwiss) {
    FontSpec made;
    setFontSpec(made, face, size, pitch, 0, 0);
    return made;
}

TEST(FontSpec, FaceIsCutToTheRecord) {
    const FontSpec long_ = spec(std::string(40, 'x'), 8);
    EXPECT_EQ(long_.faceName().size(), FontSpec::kMaxFaceLength);
    EXPECT_EQ(long_.face.back(), '\0');
    EXPECT_EQ(long_.size, 8);

    FontSpec leading = spec("Helv", 8);
    setExtraLeading(leading, 3);
    // The comparison passes over extra leading but minds upper and lower case in the face.
    EXPECT_FALSE(fontSpecDiffers(leading, spec("Helv", 8)));
    EXPECT_TRUE(fontSpecDiffers(spec("helv", 8), spec("Helv", 8)));
}

TEST(FontSpec, SizeSteps) {
    struct Case {
        int size;
        bool up;
        bool moves;
        int after;
    };
    // Sizes move by one up to 60, and 72 is the single step above, so 71 goes up to 72 and 72
    // comes down to 60. A step that cannot be taken returns false and leaves the size alone.
    const Case cases[] = {
        {8, true, true, 9},    {59, true, true, 60}, {60, true, true, 72}, {71, true, true, 72}, {72, true, false, 72},
        {72, false, true, 60}, {9, false, true, 8},  {1, false, false, 1}, {0, false, false, 0},
    };
    for (const Case& c : cases) {
        FontSpec font = spec("Helv", c.size);
        EXPECT_EQ(stepFontSize(font, c.up), c.moves) << c.size << (c.up ? " up" : " down");
        EXPECT_EQ(font.size, c.after) << c.size;
    }
}

TEST(FontSpec, NewLookSetsTheSystemRows) {
    initDefaultFonts(false);
    EXPECT_EQ(defaultFont(1).faceName(), "System");
    EXPECT_EQ(defaultFont(17).pitchAndFamily, kFixedModern);
    initDefaultFonts(true);
    EXPECT_EQ(defaultFont(1).faceName(), "Helv");
    EXPECT_EQ(defaultFont(1).size, 8);
    EXPECT_EQ(defaultFont(6).faceName(), "MS Sans Serif");
    EXPECT_EQ(defaultFont(3).size, 6);
}

class FontCacheTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::openOffscreenDisplay(); }
    void SetUp() override {
        FontCache::instance().clear();
        FontCache::instance().setLimit(FontCache::kDefaultLimit);
    }
    // The cache is emptied while m_screen still exists, because the members are destroyed after
    // TearDown.
    void TearDown() override { FontCache::instance().clear(); }

    platform::desktop::Image m_image{4, 4};
    DeviceContext m_screen{m_image, DeviceContext::Kind::Display};
};

TEST_F(FontCacheTest, SharesOneFontPerRecordAndStyle) {
    FontCache& cache = FontCache::instance();
    const auto first = cache.fontFor(spec("Helv", 10), 0, m_screen);
    const auto second = cache.fontFor(spec("Helv", 10), 0, m_screen);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.entryCount(), 1u);
    EXPECT_EQ(first.request().pixelHeight, 13);  // (96 x 10 + 36) / 72

    const auto plain = cache.fontFor(spec("Helv", 10), kPlainStyle, m_screen);
    EXPECT_FALSE(plain.request().bold || plain.request().italic || plain.request().underline);
    EXPECT_EQ(cache.entryCount(), 2u);  // 255 is its own style byte

    const auto fixed = cache.fontFor(spec("System Fixed", 10, kFixedModern), 0, m_screen);
    EXPECT_EQ(fixed.request().face, "System");
    EXPECT_EQ(fixed.family(), "Liberation Mono");

    // The variant starts from a finished font rather than a record. Asking twice gives the same
    // font, and a null font stays null.
    const auto underlined = cache.styledVariant(first, kUnderline, m_screen);
    EXPECT_TRUE(underlined.request().underline);
    EXPECT_EQ(cache.styledVariant(first, kUnderline, m_screen), underlined);
    EXPECT_TRUE(cache.styledVariant(platform::desktop::Font(), kUnderline, m_screen).isNull());
}

TEST_F(FontCacheTest, EvictsFromTheNewestSideOfTheFourteenth) {
    FontCache& cache = FontCache::instance();
    cache.setLimit(5);
    EXPECT_EQ(cache.limit(), FontCache::kSmallestLimit);
    std::vector<platform::desktop::Font> made;
    // Sizes run from 3 to 48 in steps of 3 and fill the sixteen places exactly. The handles are
    // kept to tell a font that is still cached from one made again.
    for (int size = 1; size <= 16; ++size) made.push_back(cache.fontFor(spec("Helv", size * 3), 0, m_screen));
    EXPECT_EQ(cache.entryCount(), 16u);
    cache.fontFor(spec("Helv", 200), 0, m_screen);
    EXPECT_EQ(cache.entryCount(), 16u);
    // The 14th is gone (asking again makes a new font); the oldest is still the same.
    EXPECT_EQ(cache.fontFor(spec("Helv", 3), 0, m_screen), made[0]);
    // Size 42 is 14 x 3, the fourteenth made. This request comes last because it adds a font to a
    // full cache and so pushes out another.
    EXPECT_NE(cache.fontFor(spec("Helv", 42), 0, m_screen), made[13]);
}

TEST_F(FontCacheTest, PrinterFontsAndUncountedFontsGoWithTheirContext) {
    FontCache& cache = FontCache::instance();
    platform::desktop::Image page(4, 4);
    DeviceContext printer(page, DeviceContext::Kind::Printer, 300);
    cache.fontFor(spec("Helv", 10), 0, printer);
    // At 300 pixels to the inch the height is (300 x 10 + 36) / 72 = 42, so the same record needs
    // separate entries for printer and display.
    EXPECT_EQ(cache.fontFor(spec("Helv", 10), 0, printer).request().pixelHeight, 42);
    cache.fontFor(spec("Helv", 10), 0, m_screen);
    EXPECT_EQ(cache.entryCount(), 2u);
    cache.releaseFor(printer);
    cache.releaseFor(m_screen);  // a display keeps its fonts while there is a limit
    EXPECT_EQ(cache.entryCount(), 1u);

    cache.setLimit(0);
    platform::desktop::Image other(4, 4);
    DeviceContext second(other, DeviceContext::Kind::Display);
    cache.fontFor(spec("Courier", 9), 0, m_screen);
    cache.fontFor(spec("Courier", 9), 0, m_screen);
    cache.fontFor(spec("Courier", 9), 0, second);
    // One release gives up both requests of m_screen: what counts is which contexts hold the font,
    // not how often they asked.
    cache.releaseFor(m_screen);
    EXPECT_EQ(cache.entryCount(), 2u);  // the second context still holds it
    cache.releaseFor(second);
    EXPECT_EQ(cache.entryCount(), 1u);
    {
        platform::desktop::Image scratch(4, 4);
        DeviceContext passing(scratch, DeviceContext::Kind::Display);
        cache.fontFor(spec("Courier", 11), 0, passing);
        EXPECT_EQ(cache.entryCount(), 2u);
    }
    EXPECT_EQ(cache.entryCount(), 1u);  // a context that goes is done
}

TEST(FontCacheLimit, SettingsRaiseSmallLimits) {
    // With no setting the registry gives 128 and the ini file 32. Small values rise to 16 in both,
    // but a 0 from the ini file stays 0, which switches the limit off.
    EXPECT_EQ(FontCache::limitFromRegistry(std::nullopt), 128);
    EXPECT_EQ(FontCache::limitFromRegistry(0), 16);
    EXPECT_EQ(FontCache::limitFromRegistry(3), 16);
    EXPECT_EQ(FontCache::limitFromRegistry(40), 40);
    EXPECT_EQ(FontCache::limitFromIniFile(std::nullopt), 32);
    EXPECT_EQ(FontCache::limitFromIniFile(0), 0);
    EXPECT_EQ(FontCache::limitFromIniFile(15), 16);
}

}  // namespace
}  // namespace pardo
